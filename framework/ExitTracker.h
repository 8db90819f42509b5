#pragma once
// Measures how long the player plays and reports each stop (pause, quit) and resume of the
// application to analytics. Play time is frame time, so time in the background is not counted.
//
// The tracker keeps its object across scene loads, so pauses in every scene are reported and
// the session is not cut at a scene change; one that wakes while another is alive removes
// itself. Put it on a root object.
#include <memory>

#include "framework/KorvCoroutine.h"
#include "framework/KorvMono.h"
#include "framework/Timer.h"

class ExitTracker : public KorvMono {
public:
    static constexpr float SessionTimerSeconds = 2147483648.0f;  // never runs out in practice

    // The current session's count, made at wake-up.
    static std::shared_ptr<Timer> _timer;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    // Sends "mobile.stop"; `sessionPlayTime` in whole seconds, `timeOut` selects the cause.
    static void TrackMobileStopEvent(int sessionPlayTime, bool timeOut);

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void StopSession();
    static void StartCount();

    static engine::Ref<ExitTracker> _kept;
    // The shared routine host the count runs on; it ends with its scene.
    static engine::Ref<KorvCoroutine> _countHost;
};
