#pragma once
// Advertisement helpers for tests: the service with both ad-mediation linkers on one object
// (as the scenes build it), and a tracker that records the ad reports.
#include <string>
#include <vector>

#include "economy/AdsService.h"
#include "services/tracking/Tracker.h"

namespace testsupport {

// A new "AdsService" object with both linkers linked, not started.
AdsService* BuildLinkedAdsService();
// The same, started (Init), with stepped frames until a rewarded video has filled.
AdsService* StartLinkedAdsService();

// Records "ad <sender> <available>" and "finished <sender> <result> <watch> <reward>", and the
// custom events with their parameters.
class AdTracker : public Tracker {
public:
    void Init() override { SetAsInitialized(); }
    void TrackAd(TrackingAdPurpose purpose, TrackingAdFormat format, const std::string& sender,
                 bool adAvailable) override;
    void TrackAdFinished(TrackingAdPurpose purpose, TrackingAdFormat format, const std::string& sender,
                         bool isLoaded, int watchTime, int rewardValue) override;
    void TrackCustomEvent(const std::string& eventName, const TrackingParameters& eventParameters,
                          bool trackCurrentEnergy, bool trackCurrentProgress) override;
    std::vector<std::string> reports;
    std::vector<std::pair<std::string, TrackingParameters>> customEvents;
};
// Adds one to the fan-out in use (made when none).
AdTracker* AttachAdTracker();

}  // namespace testsupport
