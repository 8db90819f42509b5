/*
 * Builds an ads service on its own game object, with the interstitial and rewarded components on
 * child objects, and can start it and step frames until a rewarded video is available. A separate
 * tracker turns ad reports into strings that tests can compare.
 */
#include "AdsSupport.h"

#include "economy/IronSourceInterstitialAds.h"
#include "economy/IronSourceRewardingVideoAds.h"
#include "engine/Engine.h"
#include "platform/ads/AdMediation.h"
#include "services/tracking/TrackingService.h"

namespace testsupport {

AdsService* BuildLinkedAdsService() {
    auto* go = engine::GameObject::Create("AdsService");
    auto* ads = go->AddComponent<AdsService>();
    // Both components hold this one settings object, so a later edit to it shows in both.
    auto settings = std::make_shared<IronSourceAsset>();
    settings->_key._androidKey = "test-app-key";
    auto* interstitial = engine::GameObject::Create("IronSourceInterstitialAds", go->transform())
                             ->AddComponent<IronSourceInterstitialAds>();
    interstitial->_settings = settings;
    auto* rewarded = engine::GameObject::Create("IronSourceRewardingVideoAds", go->transform())
                         ->AddComponent<IronSourceRewardingVideoAds>();
    rewarded->_settings = settings;
    ads->_interstitialAdsComponent = interstitial;
    ads->_rewardingVideoAdsComponent = rewarded;
    return ads;
}

AdsService* StartLinkedAdsService() {
    AdsService* ads = BuildLinkedAdsService();
    ads->Init();
    // Gives up after 600 steps and still returns the service, so a test that needs a video must
    // check availability itself.
    for (int i = 0; i < 600 && !ads->IsRewardingVideoAvailable(); ++i) engine::Engine::Step();
    return ads;
}

void AdTracker::TrackAd(TrackingAdPurpose, TrackingAdFormat, const std::string& sender, bool adAvailable) {
    reports.push_back("ad " + sender + " " + (adAvailable ? "true" : "false"));
}

void AdTracker::TrackAdFinished(TrackingAdPurpose, TrackingAdFormat, const std::string& sender, bool isLoaded,
                                int watchTime, int rewardValue) {
    // Purpose and format are dropped; sender "shop", loaded, watch time 30 and reward 5 give
    // "finished shop true 30 5".
    reports.push_back("finished " + sender + " " + (isLoaded ? "true" : "false") + " " +
                      std::to_string(watchTime) + " " + std::to_string(rewardValue));
}

void AdTracker::TrackCustomEvent(const std::string& eventName, const TrackingParameters& eventParameters,
                                 bool, bool) {
    customEvents.emplace_back(eventName, eventParameters);
}

AdTracker* AttachAdTracker() {
    auto* tracker = engine::GameObject::Create("AdTracker")->AddComponent<AdTracker>();
    TrackingService::Instance()->_trackersList.emplace_back(tracker);
    return tracker;
}

}  // namespace testsupport
