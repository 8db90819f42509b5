#pragma once
// A per-frame countdown on the shared routine host: counts the engine's frame time and raises
// OnTimerFinishedEvent when the duration is reached, once or looping. Main thread only.
//
// Hold it through std::make_shared, as its running count keeps it alive (a timer held any
// other way simply stops counting when it is destroyed). A scene change that destroys the
// routine host stops the count without an event and leaves the timer marked counting, so
// StartTimer does nothing until StopTimer.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Delegate.h"
#include "engine/Routine.h"

class Timer : public std::enable_shared_from_this<Timer> {
public:
    struct TimerParameters {
        float duration = 0;
        bool loop = false;
    };

    explicit Timer(float duration) : _parameters{duration, false} {}
    Timer(float duration, bool loop) : _parameters{duration, loop} {}
    explicit Timer(TimerParameters parameters) : _parameters(parameters) {}
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Seconds counted since the last start or reset.
    float ElapsedTime = 0;
    engine::Event<> OnTimerFinishedEvent;

    float Duration() const { return _parameters.duration; }
    void SetDuration(float duration) { _parameters.duration = duration; }
    bool Loop() const { return _parameters.loop; }
    void SetLoop(bool loop) { _parameters.loop = loop; }
    // Not clamped: above 1 after a finish, not finite for a duration of 0.
    float Percent() const { return ElapsedTime / _parameters.duration; }
    bool IsCounting() const { return _counting; }

    // Nothing while counting; otherwise counts from 0, the first step within this call.
    void StartTimer();
    // The count ends at its next step; ElapsedTime keeps its value.
    void StopTimer() { _counting = false; }
    // Counting from 0 again, without an event.
    void ResetTimer() { ElapsedTime = 0; }
    // ElapsedTime with `numberDigit` decimals (0 to 99) in the process's culture.
    std::string GetElapsedFormatted(int numberDigit) const;

private:
    engine::Routine Count(std::weak_ptr<const bool> alive, uint64_t run, bool waitFirst);
    void Begin(bool waitFirst);

    TimerParameters _parameters;
    bool _counting = false;
    uint64_t _run = 0;  // which start the running count belongs to
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};
