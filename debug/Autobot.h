#pragma once
// Plays the story by itself at a fixed pace through the operations a player's taps use, so every
// step costs energy and goes through the game server: taps the dialogue text, answers choices and
// timed choices by a rule, types a fixed name into text inputs, takes or refuses secret-scene
// offers, closes the gained-image and new-chapter cards, and closes the rating prompt, the
// confirm and the alert popups (or stops on them). It stops by itself, and says so, at the end of
// the story (its end screen, or the last chapter's dead end) and when a step is refused for want
// of energy. The kind of a screen is read from
// the row on screen. Only one step chain runs: starting again ends the chain of an earlier start, even one
// still waiting. Settings persist in the stored preferences.
#include <cstdint>
#include <string>

#include "engine/Delegate.h"
#include "engine/Routine.h"
#include "framework/KorvMono.h"
#include "story/HistoireEngine.h"

class HistoireDBRow;

class Autobot : public KorvMono {
public:
    enum class SpeedMode { VERY_FAST = 0, FAST = 1, NORMAL = 2, SLOW = 3, VERY_SLOW = 4 };
    enum class ChoiceType { RANDOM = 0, ALWAYS_1ST = 1, ALWAYS_2ND = 2, NONE = 3, BEST = 4, WORST = 5 };
    enum class SecretSceneChoiceType { ALWAYS_UNLOCK = 0, ALWAYS_NON_UNLOCK = 1, NONE = 2 };
    // The screen kinds the bot tells apart, from the row on screen.
    enum class ScreenKind { DIALOGUE, CHOICE, TIMED_CHOICE, INPUT, CUTSCENE };

    static constexpr const char* ObjectName = "Autobot";
    // What the bot types into a text input.
    static constexpr const char* InputName = "Autobot";

    static engine::Ref<Autobot> _instance;
    // The bot of the current scene, made on a new object when none is alive.
    static Autobot* Instance();

    float _timeInterval = 0.2f;
    float _timeIntervalMin = 0.001f;
    float _timeIntervalMax = 2;
    ChoiceType _choiceType = ChoiceType::RANDOM;
    SecretSceneChoiceType _secretSceneChoiceType = SecretSceneChoiceType::ALWAYS_NON_UNLOCK;
    bool _isAutoClosePopup = true;
    bool _isPlaying = false;
    engine::Ref<HistoireEngine> _story;
    engine::Event<bool> OnChangeStateEvent;
    // The current step chain; a routine of another chain ends at its next check.
    uint64_t _chain = 0;
    // Steps taken (each a tap, a choice, an input or a card or offer handled), for soaks and tests.
    uint64_t _steps = 0;

    bool IsAutoClosePopup() const { return _isAutoClosePopup; }
    void SetIsAutoClosePopup(bool value);
    float TimeInterval() const { return _timeInterval; }
    void SetTimeInterval(float value);
    float TimeIntervalPercent() const;
    void SetTimeIntervalPercent(float value);
    SpeedMode Speed() const;
    void SetSpeed(SpeedMode mode);
    ChoiceType ChoiceMode() const { return _choiceType; }
    void SetChoiceMode(ChoiceType value);
    SecretSceneChoiceType SecretSceneChoiceMode() const { return _secretSceneChoiceType; }
    void SetSecretSceneChoiceMode(SecretSceneChoiceType value);
    bool IsPlaying() const { return _isPlaying; }

    void PlayAutobot();
    void StopAutobot();
    void GoToNextStep();
    void GetValuesFromPlayerPrefs();
    void SaveValuesToPlayerPrefs();

    static ScreenKind KindOf(const HistoireDBRow* row);
    static const char* SpeedName(SpeedMode mode);
    static const char* ChoiceName(ChoiceType type);
    static const char* SecretSceneChoiceName(SecretSceneChoiceType type);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetForTests() { _instance = nullptr; }

private:
    bool Current(uint64_t chain) const { return _isPlaying && chain == _chain; }
    void StartStep(uint64_t chain);
    void StopAtStoryEnd();
    void StopOutOfEnergy();
    engine::Routine StepRoutine(uint64_t chain);
    void ApplyChoiceRule(bool timed);
    engine::Routine SecretSceneRoutine(uint64_t chain);
    engine::Routine GainedImageRoutine(uint64_t chain);
    engine::Routine NewChapterRoutine(uint64_t chain);
    engine::Routine CloseRaterRoutine();
    engine::Routine CloseConfirmRoutine();
    engine::Routine CloseAlertRoutine();
    engine::Routine CloseUnlockedSideStoryRoutine();
    // 0 or 1: the option with the greater influence (best) or the smaller (worst), else the first.
    int RankedChoice(bool best) const;
};
