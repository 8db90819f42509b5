#pragma once
// Base of a rewarded-video linker. The result callback of the video being played answers
// exactly once: true when the network grants the reward, false when the video cannot start,
// fails or closes without it; once answered it is cleared, so a duplicate reward grants nothing.
// OnVideoReadyEvent follows the network's availability (true: a video can be played).
#include "engine/Delegate.h"
#include "framework/IInitializable.h"
#include "framework/KorvMono.h"

class RewardingVideoAds : public KorvMono, public IInitializable {
public:
    using ResultCallback = engine::Delegate<void(bool)>;
    using OnVideoReadyEvent = engine::Event<bool>;

    bool IsInit() const override { return _isInit; }
    engine::Event<IInitializable*>& OnInitializedEvent() override { return _initializedEvent; }
    void Init() override {}
    virtual void SetConsent(bool consent) { _consent = consent; }
    virtual bool IsVideoAvailable() { return false; }
    // Keeps the callback for the video about to play; a callback still waiting is answered
    // false first (its video is not the one that plays).
    virtual void PlayRewardingVideo(ResultCallback resultCallback);

    bool Consent() const { return _consent; }
    void SetConsentValue(bool consent) { _consent = consent; }
    OnVideoReadyEvent& VideoReadyEvent() { return _onVideoReadyCallback; }
    bool HasPendingCallback() const { return static_cast<bool>(_onVideoWatchedCallback); }

protected:
    void SetAsInitialized();
    // Answers the waiting callback once with the result and clears it; nothing when none waits.
    void TriggerOnVideoWatchedCallbackEvent(bool result);
    void TriggerOnVideoReady(bool isReady);

    ResultCallback _onVideoWatchedCallback;
    OnVideoReadyEvent _onVideoReadyCallback;
    bool _consent = true;
    bool _isInit = false;

private:
    engine::Event<IInitializable*> _initializedEvent;
};
