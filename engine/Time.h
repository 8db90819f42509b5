#pragma once
// Engine time, sampled once at the start of every frame from the engine's clock, so every
// routine resumed in a frame sees the same time. Tests drive a ManualClock by hand; the app
// runs on a RealClock.
#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() = 0;  // seconds since an arbitrary origin
};

class RealClock : public Clock {
public:
    double Now() override;

private:
    std::chrono::steady_clock::time_point _origin = std::chrono::steady_clock::now();
};

class ManualClock : public Clock {
public:
    double Now() override { return _now; }
    void Advance(double seconds) { _now += seconds; }

private:
    double _now = 0;
};

class Time {
public:
    static float deltaTime;          // scaled seconds since the previous frame
    static float unscaledDeltaTime;  // real seconds since the previous frame
    static float time;               // scaled seconds since start
    static float unscaledTime;       // real seconds since start
    static double timeAsDouble;
    static double unscaledTimeAsDouble;
    static float timeScale;
    static int64_t frameCount;
    // deltaTime smoothed over the last SmoothFrames frames (their mean), so a single slow or
    // fast frame barely moves it; 0 before the first frame.
    static float smoothDeltaTime;
    static constexpr int SmoothFrames = 10;
    static float realtimeSinceStartup() { return unscaledTime; }

    // Engine internals: start a new frame from a clock reading.
    static void BeginFrame(double clockNow);
    static void Reset(double clockNow);

private:
    static double _lastClock;
    static double _originClock;
    static float _recentDeltas[SmoothFrames];
    static int _recentCount;
    static int _recentNext;
};

}  // namespace engine
