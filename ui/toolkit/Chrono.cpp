#include "ui/toolkit/Chrono.h"

#include <cmath>
#include <cstdio>

#include "engine/Time.h"

void Chrono::SetCallback(bool disableAfterEnd, CallbackEventHandler callback) {
    _disableAfterEnd = disableAfterEnd;
    _onTimerEndedCallback = std::move(callback);
}

void Chrono::Go() {
    _endTime = engine::Time::realtimeSinceStartup() + _duration;
    if (!_label) _label = GetComponent<engine::RichText>();
    if (_duration > 0) {
        // Until the first refresh the label would still hold what an earlier run left (its
        // "00:00"): it stays blank instead, showing no time it was not given.
        if (_label) _label->text.clear();
        (_label ? _label->gameObject() : gameObject())->SetActive(true);
    }
    _isStarted = true;
    if (_endTime <= engine::Time::realtimeSinceStartup()) Display();
}

std::string Chrono::Format(float seconds) {
    long long ms = std::llround(static_cast<double>(seconds) * 1000.0);
    if (ms < 0) ms = 0;
    long long totalSeconds = ms / 1000;
    int hours = static_cast<int>((totalSeconds / 3600) % 24);
    int minutes = static_cast<int>((totalSeconds / 60) % 60);
    int secs = static_cast<int>(totalSeconds % 60);
    char buf[16];
    if (hours > 0)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hours, minutes, secs);
    else
        std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, secs);
    return buf;
}

void Chrono::Display() {
    float remaining = _endTime - engine::Time::realtimeSinceStartup();
    if (remaining <= 0) {
        _isEnded = true;
        _isStarted = false;
        if (_onTimerEndedCallback) _onTimerEndedCallback();
        if (_disableAfterEnd) gameObject()->SetActive(false);
        remaining = 0;
    }
    if (_label) _label->text = Format(remaining);
}

void Chrono::Update() {
    KorvUI::Update();
    // The refresh runs at the engine's fixed rate, on real time.
    for (int steps = _fixedStep.Advance(engine::Time::unscaledDeltaTime); steps > 0 && _isStarted; --steps)
        Display();
}
