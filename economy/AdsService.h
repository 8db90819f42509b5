#pragma once
// The advertisement facade. Least form for now: whether it is initialised, whether a rewarded
// video is ready and what a played one reports, and every video and interstitial asked for; the
// ad networks come later.
#include "engine/Delegate.h"
#include "framework/KorvMono.h"

class AdsService : public KorvMono {
public:
    static constexpr const char* ObjectName = "AdsService";
    static engine::Ref<AdsService> Instance;

    // The live service; a bare one (no video ready) on a new object when there is none.
    static AdsService* GetInstance();

    bool initialized = true;
    bool rewardedVideoReady = false;
    bool rewardedVideoResult = true;  // what a played video reports
    int rewardedVideosPlayed = 0;
    int interstitialsDisplayed = 0;

    bool IsRewardingVideoAvailable() const { return rewardedVideoReady; }
    // Not initialised: a warning and no answer ever. No video ready: a warning and false at once.
    // Otherwise the video plays and reports its result.
    void PlayRewardingVideo(engine::Delegate<void(bool)> resultCallback);
    void DisplayInterstitial();

    void Awake() override;
};
