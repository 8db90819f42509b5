#pragma once
// The install-attribution tracker. Its SDK is started only on the first launch of an
// installation or with the player's stored tracking consent, and stopped whenever consent is
// withdrawn; its four events go out only while it is ready and its own consent flag is set.
// Amounts are sent as invariant text ("3.49") whatever the device's culture: the service reads
// them that way.
#include <string>

#include "services/tracking/Tracker.h"

#ifndef QUENDAL_ATTRIBUTION_DEV_KEY
#define QUENDAL_ATTRIBUTION_DEV_KEY ""
#endif

class AppsFlyerTracker : public Tracker {
public:
#ifdef NDEBUG
    static constexpr bool DebugBuild = false;
#else
    static constexpr bool DebugBuild = true;
#endif

    // The game's developer key at the attribution service: a build setting (the compile
    // definition QUENDAL_ATTRIBUTION_DEV_KEY), never kept in the sources.
    std::string DEV_KEY = QUENDAL_ATTRIBUTION_DEV_KEY;
    bool _trackingConsent = true;

    void Init() override;
    void SetConsent(bool consent) override;
    void Login() override {}
    void Logout() override {}
    void TrackFirstPurchase(const std::string& productID, const engine::Decimal& amount,
                            const std::string& currency, const std::string& transactionID,
                            const std::string& description) override;
    void TrackPurchase(const std::string& productID, const engine::Decimal& amount,
                       const std::string& currency, const std::string& transactionID,
                       const std::string& description) override;
    void TrackProgress(int levelID) override;
    void TrackTutorialCompleted() override;
    using Tracker::TrackProgress;

private:
    bool MaySend() const {
        return _isInit && _trackingConsent;
    }
    void VerboseLog(const std::string& label, const std::string& value = {}) const;
};
