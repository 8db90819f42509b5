#include "scenes/AdScreens.h"

#include <memory>

#include "economy/AdsService.h"
#include "economy/IronSourceInterstitialAds.h"
#include "economy/IronSourceRewardingVideoAds.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace scenes {

using engine::GameObject;

namespace {
// The ad network's application key, an editor setting.
std::shared_ptr<IronSourceAsset> AdNetworkSettings() {
    auto settings = std::make_shared<IronSourceAsset>();
    settings->_key._androidKey = "quendal-local-ads";
    return settings;
}
}  // namespace

AdsService* KeptAdsService() {
    // A service made on demand has no linkers; only one built here is reused.
    if (AdsService::Instance && AdsService::Instance->_rewardingVideoAdsComponent)
        return AdsService::Instance.get();
    auto* go = GameObject::Create(AdsService::ObjectName);
    auto* ads = go->AddComponent<AdsService>();
    auto settings = AdNetworkSettings();
    auto* interstitial = GameObject::Create("IronSourceInterstitialAds", go->transform())
                             ->AddComponent<IronSourceInterstitialAds>();
    interstitial->_settings = settings;
    auto* rewarded = GameObject::Create("IronSourceRewardingVideoAds", go->transform())
                         ->AddComponent<IronSourceRewardingVideoAds>();
    rewarded->_settings = settings;
    ads->_interstitialAdsComponent = interstitial;
    ads->_rewardingVideoAdsComponent = rewarded;
    GameObject::DontDestroyOnLoad(go);
    return ads;
}

}  // namespace scenes
