#pragma once
// The two-choice box, with an optional countdown that chooses for the player when it runs out.
// A timer expression is the first row's type text: "timer,<seconds>,...,<phrase on timeout>".
// In the last six seconds a looping heartbeat joins the screen's sounds; in the last four the
// countdown background pulses red.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/RichText.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/TweenUIRedAlpha.h"
#include "ui/toolkit/TweenUIScale.h"

class UI_DialogueSubframeChoice : public KorvUI {
public:
    static constexpr const char* TimerRoutineName = "StartTimer";
    static constexpr const char* HeartbeatSound = "coeur";
    static constexpr float HeartbeatSeconds = 6;
    static constexpr float RedPulseSeconds = 4;

    engine::Ref<engine::RichText> _label1;
    engine::Ref<engine::RichText> _label2;
    engine::Ref<engine::GameObject> _timerBar;
    // The whole seconds left, drawn by the bar while the countdown runs (as the terminal says them).
    engine::Ref<engine::RichText> _timerSecondsLabel;
    engine::Ref<TweenUIScale> _timerTweenScale;
    engine::Ref<TweenUIRedAlpha> _timerTweenRedAlpha;
    engine::Ref<engine::Image> _timerBackgroundImage;
    std::vector<std::string> _timerExpressions;

    std::optional<std::string> Choice1() const;
    std::optional<std::string> Choice2() const;
    void SetChoice1(std::optional<std::string> text);
    void SetChoice2(std::optional<std::string> text);
    void HandleDisplayState();
    // Empty or none: countdown off. "timer,...": the countdown starts anew. Anything else
    // changes nothing more.
    void SetTimer(std::optional<std::string> expression);
    void Clear();
    void StopBackgroundTimer();
    engine::Routine StartTimer();
    void UI_ClickOnChoice1();
    void UI_ClickOnChoice2();

    // The running countdown, for whoever shows it.
    bool _timerRunning = false;
    float _timerElapsed = 0;
    float _timerDuration = 0;
    float TimeLeft() const { return _timerRunning ? std::max(0.0f, _timerDuration - _timerElapsed) : 0.0f; }

private:
    void StopTimerRoutine();
    void ShowSecondsLeft();
    void StartHeartbeat();
};
