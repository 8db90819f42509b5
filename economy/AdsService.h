#pragma once
// The advertisement facade. Least form for now: whether a rewarded video is ready and the
// videos asked for, so the video-of-the-day offer can be driven; the ad networks come later.
#include "engine/Delegate.h"
#include "framework/KorvMono.h"

class AdsService : public KorvMono {
public:
    static constexpr const char* ObjectName = "AdsService";
    static engine::Ref<AdsService> Instance;

    // The live service; a bare one (no video ready) on a new object when there is none.
    static AdsService* GetInstance();

    bool rewardedVideoReady = false;
    int rewardedVideosPlayed = 0;

    bool IsRewardingVideoAvailable() const { return rewardedVideoReady; }
    // Without an ad network no video plays: the result is false at once.
    void PlayRewardingVideo(engine::Delegate<void(bool)> resultCallback);

    void Awake() override;
};
