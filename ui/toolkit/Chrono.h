#pragma once
// A label counting down to zero in real time, as "MM:SS" or, from an hour up, "HH:MM:SS"
// (days are not shown). At zero it calls back once, and optionally hides its object.
#include "engine/Delegate.h"
#include "engine/FixedStep.h"
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"

class Chrono : public KorvUI {
public:
    using CallbackEventHandler = engine::Delegate<void()>;

    float _endTime = -1;
    float _duration = -1;
    bool _isEnded = false;
    bool _isStarted = false;
    CallbackEventHandler _onTimerEndedCallback;
    bool _disableAfterEnd = false;
    engine::Ref<engine::RichText> _label;

    void SetSec(float seconds) { _duration = seconds; }
    void SetCallback(bool disableAfterEnd, CallbackEventHandler callback);
    void Go();
    void Display();

    // "MM:SS", or "HH:MM:SS" when the hours within the day are above 0.
    static std::string Format(float seconds);

    void Update() override;

private:
    engine::FixedStep _fixedStep;
};
