#pragma once
// The graphics quality level and the frame rate it is measured from. The level is stored under
// "performance" across runs; the stage follows OnPerformanceQualityChangedEvent to lower its
// cost on weak devices. The frame rate is sampled every _refreshTime while the component is
// enabled; StartFPSCheck turns _queueSize samples into a level. Main thread only.
#include <vector>

#include "engine/Delegate.h"
#include "engine/Routine.h"
#include "framework/KorvMono.h"
#include "framework/PerformanceQuality.h"

class Performance : public KorvMono {
public:
    using FPSCheckCallback = engine::Delegate<void(PerformanceQuality)>;

    static constexpr const char* ObjectName = "Performance";
    static constexpr const char* SamplingRoutineName = "FPSSampling";

    static engine::Ref<Performance> _instance;
    float _refreshTime = 0.1f;
    int _queueSize = 25;
    int _averageFps = 0;
    PerformanceQuality _currentQuality = PerformanceQuality::AUTO;
    int _fps = 0;
    std::vector<int> _fpsStatsList;
    bool _enabled = true;
    engine::Event<PerformanceQuality> OnPerformanceQualityChangedEvent;

    // Made on first use on a kept object, so it outlives scene loads.
    static Performance* Instance();

    PerformanceQuality Quality() const { return _currentQuality; }
    // A change is stored and raised; setting the current level again does nothing.
    void SetQuality(PerformanceQuality value);
    int CurrentFPS() const { return _fps; }
    int LastAverageFPS() const { return _averageFps; }

    // Runs the benchmark on the shared routine host (about _queueSize * _refreshTime seconds);
    // the callback, which may be absent, gets the level found. The handle tells whether it still
    // runs: it ends without a report when the host goes at a scene change.
    engine::Coroutine StartFPSCheck(FPSCheckCallback callback);

    // The stored level; AUTO when none (or no valid one) is stored.
    static PerformanceQuality GetSavedQualityOnPlayerPrefs();
    static PerformanceQuality GetPerformanceQualityBasedOnInt(int value);
    // The stored form of a level: -1 for anything that is not one.
    static int GetPerformanceQualityBasedOnEnum(PerformanceQuality value);
    void SendEventPerformanceQuality();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The level an average frame rate earns.
    static PerformanceQuality QualityForAverageFps(int averageFps);
    engine::Routine SampleFps();
    engine::Routine FPSCheck(FPSCheckCallback callback);
};
