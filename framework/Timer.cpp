#include "framework/Timer.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>

#include <algorithm>

#include "engine/Time.h"
#include "framework/KorvCoroutine.h"

void Timer::StartTimer() {
    if (_counting) return;
    Begin(false);
}

void Timer::Begin(bool waitFirst) {
    _counting = true;
    ElapsedTime = 0;
    KorvCoroutine::Start(Count(_alive, ++_run, waitFirst));
}

// One step a frame. `alive` is read before anything of the timer is touched, since a handler
// may drop the last owner of a timer not held by a shared pointer. A count superseded by a
// later start ends, so a stop and a start in one frame never leave two counts running.
engine::Routine Timer::Count(std::weak_ptr<const bool> alive, uint64_t run, bool waitFirst) {
    if (waitFirst) co_await engine::NextFrame{};
    for (;;) {
        if (alive.expired() || !_counting || _run != run) co_return;
        ElapsedTime += engine::Time::deltaTime;
        if (ElapsedTime >= Duration()) {
            _counting = false;
            OnTimerFinishedEvent.Invoke();
            if (alive.expired()) co_return;
            if (Loop() && !_counting) {
                // A period no longer than this frame would finish again at once, over and over
                // within the frame: such a restart takes its first step on the next frame.
                Begin(!(engine::Time::deltaTime < Duration()));
                co_return;
            }
        }
        co_await engine::NextFrame{};
    }
}

std::string Timer::GetElapsedFormatted(int numberDigit) const {
    const int digits = std::clamp(numberDigit, 0, 99);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status) || !format) return {};
    format->setGroupingUsed(false);
    format->setMinimumFractionDigits(digits);
    format->setMaximumFractionDigits(digits);
    format->setRoundingMode(icu::NumberFormat::kRoundHalfUp);
    icu::UnicodeString text;
    format->format(static_cast<double>(ElapsedTime), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}
