#pragma once
// Base of the analytics trackers, one per back end. Init starts the back end; readiness is
// reported once, through SetAsInitialized, whether the back end started or failed. Every Track
// operation does nothing here; each tracker overrides those it sends, under its own guards.
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/Decimal.h"
#include "engine/Delegate.h"
#include "engine/ValueMap.h"
#include "framework/IInitializable.h"
#include "framework/KorvMono.h"
#include "services/tracking/AdKinds.h"
#include "services/tracking/EnergySpentType.h"
#include "services/tracking/TrackerType.h"

// Event parameters: text keys to values, in the order the caller added them.
using TrackingParameters = engine::ValueMap;

// Thrown by a tracker's Init on a device its back end does not run on; the service stops
// starting trackers there.
class NotSupportedException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Tracker : public KorvMono, public IInitializable {
public:
    bool _isInit = false;
    bool _consent = true;

    ::TrackerType GetTrackerType() const { return _trackerType; }
    bool Consent() const { return _consent; }
    void SetConsentFlag(bool consent) { _consent = consent; }

    // The virtual operations, in slot order.
    virtual bool IsLoggedIn() const { return false; }
    virtual std::optional<std::string> ClientToken() const { return std::nullopt; }
    virtual std::optional<std::string> ProfileID() const { return std::nullopt; }
    bool IsInit() const override { return _isInit; }
    void Init() override = 0;
    virtual void SetConsent(bool consent) { _consent = consent; }
    virtual void Login() {}
    virtual void Logout() {}
    virtual void TrackCustomEvent(const std::string& /*eventName*/,
                                  const TrackingParameters& /*eventParameters*/, bool /*trackCurrentEnergy*/,
                                  bool /*trackCurrentProgress*/) {}
    virtual void TrackAd(TrackingAdPurpose /*purpose*/, TrackingAdFormat /*format*/,
                         const std::string& /*sender*/, bool /*adAvailable*/) {}
    virtual void TrackAdFinished(TrackingAdPurpose /*purpose*/, TrackingAdFormat /*format*/,
                                 const std::string& /*sender*/, bool /*isLoaded*/, int /*watchTime*/,
                                 int /*rewardValue*/) {}
    virtual void TrackFirstPurchase(const std::string& /*productID*/, const engine::Decimal& /*amount*/,
                                    const std::string& /*currency*/, const std::string& /*transactionID*/,
                                    const std::string& /*description*/) {}
    virtual void TrackPurchase(const std::string& /*productID*/, const engine::Decimal& /*amount*/,
                               const std::string& /*currency*/, const std::string& /*transactionID*/,
                               const std::string& /*description*/) {}
    virtual void TrackPurchaseIntended(const engine::Decimal& /*amount*/, const std::string& /*currency*/) {}
    virtual void TrackTutorialCompleted() {}
    // A category, a colon and a subcategory.
    virtual void TrackProgress(const std::string& /*eventName*/) {}
    // One story step.
    virtual void TrackProgress(int /*story*/, int /*season*/, int /*chapter*/, int /*scene*/, int /*phrase*/,
                               EnergySpentType /*energySpentType*/) {}
    // A chapter just completed.
    virtual void TrackProgress(int /*levelID*/) {}
    virtual void TrackProgressChoice(int /*season*/, int /*chapter*/, int /*scene*/, int /*phrase*/,
                                     int /*choice*/) {}
    virtual void TrackSecretSceneOpen(int /*season*/, int /*chapter*/, int /*scene*/, int /*phrase*/) {}
    virtual void TrackRated(float /*stars*/) {}
    virtual void TrackRewardingVideoWatched() {}
    virtual void TrackConsentPopupDisplay(bool /*fromSettingsMenu*/) {}

    engine::Event<IInitializable*>& OnInitializedEvent() override { return _initializedEvent; }

    // Marks the tracker ready and raises OnInitializedEvent; later calls do nothing.
    void SetAsInitialized();

protected:
    ::TrackerType _trackerType = ::TrackerType::NOT_DEFINED;

private:
    engine::Event<IInitializable*> _initializedEvent;
};
