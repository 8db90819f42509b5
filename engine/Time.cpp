/*
 * Turns one clock reading per frame into the static time values the engine reads. Reset has to run
 * first with a reading of the same clock: BeginFrame measures its step from the last reading and
 * unscaled time from the origin stored there.
 */
#include "engine/Time.h"

namespace engine {

float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
float Time::time = 0;
float Time::unscaledTime = 0;
double Time::timeAsDouble = 0;
double Time::unscaledTimeAsDouble = 0;
float Time::timeScale = 1;
int64_t Time::frameCount = 0;
float Time::smoothDeltaTime = 0;
float Time::_recentDeltas[Time::SmoothFrames] = {};
int Time::_recentCount = 0;
int Time::_recentNext = 0;
double Time::_lastClock = 0;
double Time::_originClock = 0;

double RealClock::Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _origin).count();
}

void Time::Reset(double clockNow) {
    deltaTime = unscaledDeltaTime = 0;
    time = unscaledTime = 0;
    timeAsDouble = unscaledTimeAsDouble = 0;
    timeScale = 1;
    frameCount = 0;
    smoothDeltaTime = 0;
    _recentCount = _recentNext = 0;
    _lastClock = _originClock = clockNow;
}

void Time::BeginFrame(double clockNow) {
    double dt = clockNow - _lastClock;
    // A reading below the last one counts as a step of 0, yet becomes the base for the next step.
    if (dt < 0) dt = 0;
    _lastClock = clockNow;
    unscaledDeltaTime = static_cast<float>(dt);
    deltaTime = static_cast<float>(dt * timeScale);
    unscaledTimeAsDouble = clockNow - _originClock;
    // Each step is scaled by the timeScale in force now, so changing it leaves time already
    // counted alone.
    timeAsDouble += dt * timeScale;
    unscaledTime = static_cast<float>(unscaledTimeAsDouble);
    time = static_cast<float>(timeAsDouble);
    ++frameCount;

    _recentDeltas[_recentNext] = deltaTime;
    _recentNext = (_recentNext + 1) % SmoothFrames;
    // Until the buffer fills, the mean covers only frames seen: after 3 frames the sum is divided
    // by 3.
    if (_recentCount < SmoothFrames) ++_recentCount;
    // Summed afresh each frame: a running total would drift with rounding over a long run.
    double sum = 0;
    for (int i = 0; i < _recentCount; ++i) sum += _recentDeltas[i];
    smoothDeltaTime = static_cast<float>(sum / _recentCount);
}

}  // namespace engine
