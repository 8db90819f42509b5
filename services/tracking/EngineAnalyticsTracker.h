#pragma once
// The tracker over the engine's own analytics service: purchases as transactions and
// "category:subcategory" progress texts as the custom event "Progress", both only with the
// player's tracking consent. Ready as soon as it is started.
#include <string>

#include "services/tracking/Tracker.h"

class EngineAnalyticsTracker : public Tracker {
public:
    EngineAnalyticsTracker() { _trackerType = ::TrackerType::ENGINE_ANALYTICS; }

    void Init() override { SetAsInitialized(); }
    void Login() override {}
    void Logout() override {}
    void TrackPurchase(const std::string& productID, const engine::Decimal& amount,
                       const std::string& currency, const std::string& transactionID,
                       const std::string& description) override;
    void TrackProgress(const std::string& eventName) override;
    using Tracker::TrackProgress;
};
