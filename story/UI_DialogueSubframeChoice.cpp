/*
 * Runs the two-choice box and its countdown. Changing either label decides anew whether the box
 * shows, while SetTimer starts a named routine that updates the bar, seconds label, heartbeat
 * sound and red pulse until time runs out. The routine shares its running flag and times with the
 * seconds label. A tap stops the routine before reporting the choice to the story engine; a
 * countdown that runs out reports its timeout phrase instead, if it has one.
 */
#include "story/UI_DialogueSubframeChoice.h"

#include <charconv>
#include <cmath>

#include "engine/Text.h"
#include "engine/Time.h"
#include "framework/MathAndConversions.h"
#include "stage/SoundsController.h"
#include "story/HistoireEngine.h"

namespace {
// The whole string must be a number that fits: "120" gives 120, while an empty string, "12a", "
// 12" or an overflowing value gives none.
std::optional<int32_t> ParseInt32(const std::string& text) {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
}  // namespace

std::optional<std::string> UI_DialogueSubframeChoice::Choice1() const {
    if (!_label1) return std::nullopt;
    return _label1->text;
}

std::optional<std::string> UI_DialogueSubframeChoice::Choice2() const {
    if (!_label2) return std::nullopt;
    return _label2->text;
}

void UI_DialogueSubframeChoice::SetChoice1(std::optional<std::string> text) {
    if (_label1) _label1->text = text.value_or(std::string());
    HandleDisplayState();
}

void UI_DialogueSubframeChoice::SetChoice2(std::optional<std::string> text) {
    if (_label2) _label2->text = text.value_or(std::string());
    HandleDisplayState();
}

// Runs after each label is set, so both texts must be non-empty before the box appears, and
// emptying one hides it.
void UI_DialogueSubframeChoice::HandleDisplayState() {
    if (!_label1 || !_label2 || _label1->text.empty() || _label2->text.empty())
        Hide();
    else
        Show();
}

void UI_DialogueSubframeChoice::StopTimerRoutine() {
    StopCoroutine(TimerRoutineName);
    // Must be lowered before ShowSecondsLeft, which uses it to switch the label off.
    _timerRunning = false;
    ShowSecondsLeft();
}

void UI_DialogueSubframeChoice::ShowSecondsLeft() {
    if (!_timerSecondsLabel) return;
    _timerSecondsLabel->gameObject()->SetActive(_timerRunning);
    // Rounded up, so 4.2 s left reads "5 s" and "0 s" does not appear while time remains.
    if (_timerRunning)
        _timerSecondsLabel->text = std::to_string(static_cast<int>(std::ceil(TimeLeft()))) + " s";
}

void UI_DialogueSubframeChoice::SetTimer(std::optional<std::string> expression) {
    if (!expression || expression->empty()) {
        if (_timerBar) _timerBar->SetActive(false);
        StopBackgroundTimer();
        StopTimerRoutine();
        return;
    }
    // "timer,8,120" splits into the keyword, a duration of 8 seconds and the timeout phrase 120.
    _timerExpressions = engine::Split(*expression, ',');
    if (_timerExpressions.front() != "timer") return;
    StopTimerRoutine();
    StartCoroutine(TimerRoutineName, StartTimer());
}

// Does not stop the countdown routine itself; UI_Dialogue::SetChoicesClear follows this with an
// empty SetTimer, which does.
void UI_DialogueSubframeChoice::Clear() {
    SetChoice1(std::nullopt);
    SetChoice2(std::nullopt);
    StopBackgroundTimer();
}

void UI_DialogueSubframeChoice::StopBackgroundTimer() {
    if (!_timerTweenRedAlpha) return;
    _timerTweenRedAlpha->pingPong = false;
    _timerTweenRedAlpha->StopTweener(true);
}

void UI_DialogueSubframeChoice::StartHeartbeat() {
    // Only beside sounds the stage already plays; no sound controller is made for it.
    SoundsController* sounds = SoundsController::_instance.get();
    if (!sounds || !sounds->_parameters) return;
    SceneryParameters heartbeat;
    heartbeat.soundName = HeartbeatSound;
    heartbeat.soundLoop = true;
    heartbeat.soundVolume = 1.0f;
    // The heartbeat is added to a copy of the current list, so the list handed to LoadSounds still
    // holds the sounds already there.
    auto list = *sounds->_parameters;
    list.push_back(heartbeat);
    sounds->LoadSounds(std::move(list));
}

engine::Routine UI_DialogueSubframeChoice::StartTimer() {
    // The expression is read up front: a later SetTimer may replace it while this runs.
    float duration =
        _timerExpressions.size() > 1 ? MathAndConversions::FloatParse(_timerExpressions[1]) : 0.0f;
    // The last part counts as the phrase only if it is entirely an integer; otherwise the
    // countdown ends without choosing.
    std::optional<int32_t> timeoutPhrase =
        _timerExpressions.size() > 1 ? ParseInt32(_timerExpressions.back()) : std::nullopt;
    float t = 0;
    bool heartbeat = false;
    bool redPulse = false;
    _timerRunning = true;
    _timerElapsed = 0;
    _timerDuration = duration;
    ShowSecondsLeft();

    if (_timerBar) _timerBar->SetActive(true);
    if (_timerTweenScale) {
        _timerTweenScale->transform()->localScale = engine::Vector3{1, 1, 1};
        _timerTweenScale->Duration = duration;
        _timerTweenScale->PlayForward();
    }
    StopBackgroundTimer();
    if (_timerBackgroundImage) _timerBackgroundImage->color.a = 0;

    while (t < duration) {
        // The flag lets the heartbeat start once. For a duration shorter than HeartbeatSeconds the
        // right side is negative, so it starts on the first pass; the red pulse below works the
        // same way.
        if (t > duration - HeartbeatSeconds && !heartbeat) {
            heartbeat = true;
            StartHeartbeat();
        }
        if (t > duration - RedPulseSeconds && !redPulse) {
            redPulse = true;
            if (_timerTweenRedAlpha) {
                _timerTweenRedAlpha->pingPong = true;
                _timerTweenRedAlpha->gameObject()->SetActive(true);
                _timerTweenRedAlpha->PlayForward();
            }
        }
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime;
        _timerElapsed = t;
        ShowSecondsLeft();
    }
    _timerRunning = false;
    ShowSecondsLeft();
    if (_timerTweenRedAlpha) _timerTweenRedAlpha->StopTweener(true);
    if (!timeoutPhrase) co_return;  // the player can still tap a choice
    if (auto* engineInstance = HistoireEngine::Instance.get()) engineInstance->ClickTimer(*timeoutPhrase);
}

// The countdown stops first, so it cannot run out and send its timeout phrase after the tap. The
// engine counts choices from 0, so the first is 0 and the second 1.
void UI_DialogueSubframeChoice::UI_ClickOnChoice1() {
    StopTimerRoutine();
    if (auto* engineInstance = HistoireEngine::Instance.get()) engineInstance->ClickOnChoix(0);
    StopBackgroundTimer();
}

void UI_DialogueSubframeChoice::UI_ClickOnChoice2() {
    StopTimerRoutine();
    if (auto* engineInstance = HistoireEngine::Instance.get()) engineInstance->ClickOnChoix(1);
    StopBackgroundTimer();
}
