#pragma once
// The rewarded-video linker of the ad-mediation SDK. Initialised once; forwards the
// application's pauses to the SDK. The result callback answers true on the reward, false when
// no video is available, the video fails to show or closes without the reward.
#include <memory>

#include "economy/IronSourceAsset.h"
#include "economy/RewardingVideoAds.h"

class IronSourceRewardingVideoAds : public RewardingVideoAds {
public:
    std::shared_ptr<IronSourceAsset> _settings;

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void Init() override;
    void SetConsent(bool consent) override;
    bool IsVideoAvailable() override;
    void PlayRewardingVideo(ResultCallback resultCallback) override;

private:
    void OnAdOpened();
    void OnAdClosed();
    void OnAvailabilityChanged(bool available);
    void OnAdStarted();
    void OnAdEnded();
    void OnAdRewarded(const std::string& placement);
    void OnAdShowFailed(const std::string& error);
};
