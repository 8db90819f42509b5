/*
 * Runs the bot as a chain of timed coroutines. PlayAutobot raises _chain and starts a step;
 * StepRoutine waits the interval, checks that it is still current, looks at the row and popups on
 * screen and acts, then schedules the next step itself or hands the chain to a card or offer
 * routine that does so after its own waits. Stopping cancels nothing: it clears _isPlaying, and a
 * waiting routine finds that out at its next check. Popup closers run beside the chain and never
 * schedule a step. The settings setters save at once, and Start reads the stored values back.
 */
#include "debug/Autobot.h"

#include <cstdio>
#include <cstdlib>

#include "engine/GameObject.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/RunReset.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "story/HistoireDB.h"
#include "story/HistoireDBRow.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "story/UI_Dialogue.h"
#include "story/UI_DialogueSubframeChoice.h"
#include "story/UI_DialogueSubframeInput.h"
#include "story/UI_EndGame.h"
#include "story/UI_NewChapter.h"
#include "story/UI_Rater.h"
#include "story/UI_SecretSceneSelector.h"
#include "story/UI_UnlockedImage.h"
#include "story/UI_UnlockedSideStory.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

engine::Ref<Autobot> Autobot::_instance;

namespace {
// The shortest text that reads back as the same float: 1.0005, 0.001, 2.
std::string FloatText(float value) {
    // Nine significant digits with sign, point and exponent take about 15 characters, so 32 leave
    // room to spare.
    char text[32];
    // Nine significant digits are enough to tell any two floats apart, so the loop needs no
    // further fallback. 0.2 already matches at one digit, while 1.0005 is printed as 1 until the
    // fifth.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

// Null counts as not shown, so callers can pass the result of Instance() straight in.
bool Shown(const KorvUI* ui) {
    return ui && ui->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN;
}

// The story cannot go on: its end screen, or the dead end of its last chapter, is up. A tap would
// only show it again.
bool AtStoryEnd() {
    // The end screen is recognised by its own class, the dead end only by the alert's text. That
    // text must therefore come from this same translation key, or the bot would take the alert for
    // an ordinary popup.
    if (Shown(UI_EndGame::Instance())) return true;
    UI_Alert* alert = UI_Alert::Instance();
    return Shown(alert) && alert->_mainTextLabel &&
           alert->_mainTextLabel->text == i18n::Translate("END_STORY_DEAD");
}

// The game server refused the step for want of energy: its alert is up. Answering it opens the
// shop, and every tap after would be refused again.
bool OutOfEnergy() {
    // Recognised by text as in AtStoryEnd, so the alert must show exactly this key's translation.
    UI_Alert* alert = UI_Alert::Instance();
    return Shown(alert) && alert->_mainTextLabel &&
           alert->_mainTextLabel->text == i18n::Translate("PAS_ASSEZ_ENERGIE");
}
}  // namespace

// Relies on Awake, which sets _instance, having run by the time AddComponent returns; the new
// component itself is not used here.
Autobot* Autobot::Instance() {
    if (!_instance) engine::GameObject::Create(ObjectName)->AddComponent<Autobot>();
    return _instance.get();
}

void Autobot::Awake() {
    KorvMono::Awake();
    _instance = this;
}

// The stored settings replace whatever the fields held before Start.
void Autobot::Start() {
    KorvMono::Start();
    _story = HistoireEngine::Instance;
    GetValuesFromPlayerPrefs();
}

void Autobot::OnDestroy() {
    // A newer bot may have taken over _instance in its Awake; only the registered one may clear
    // it.
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}

// ---- settings ----

void Autobot::SetIsAutoClosePopup(bool value) {
    _isAutoClosePopup = value;
    SaveValuesToPlayerPrefs();
}

// The exact interval lasts only for this object, since the preferences keep just the speed band.
// 0.2 s is (0.2 - 0.001) / 1.999, about 0.1, which is saved as VERY_FAST and read back as 0.001 s.
void Autobot::SetTimeInterval(float value) {
    _timeInterval = value;
    SaveValuesToPlayerPrefs();
}

// A fraction from 0 to 1, not a figure out of 100: 1.0005 s gives 0.5. The two limits must differ,
// or this divides by zero.
float Autobot::TimeIntervalPercent() const {
    return (_timeInterval - _timeIntervalMin) / (_timeIntervalMax - _timeIntervalMin);
}

void Autobot::SetTimeIntervalPercent(float value) {
    _timeInterval = _timeIntervalMin + (_timeIntervalMax - _timeIntervalMin) * value;
    SaveValuesToPlayerPrefs();
}

// Five bands, each holding one of the preset fractions 0, 0.25, 0.5, 0.75 and 1 that SetSpeed
// uses, so a preset survives saving and loading. Intervals below the minimum count as VERY_FAST,
// those above the maximum as VERY_SLOW.
Autobot::SpeedMode Autobot::Speed() const {
    const float p = TimeIntervalPercent();
    if (p < 0.2f) return SpeedMode::VERY_FAST;
    if (p < 0.4f) return SpeedMode::FAST;
    if (p < 0.6f) return SpeedMode::NORMAL;
    if (p < 0.8f) return SpeedMode::SLOW;
    return SpeedMode::VERY_SLOW;
}

void Autobot::SetSpeed(SpeedMode mode) {
    const int n = static_cast<int>(mode);
    // SLOW is 3, so its interval is 0.001 + 1.999 * 0.75 = 1.50025 s. A mode outside the enum
    // leaves the interval as it was.
    if (n >= 0 && n <= 4)
        _timeInterval = _timeIntervalMin + (_timeIntervalMax - _timeIntervalMin) * (n * 0.25f);
    SaveValuesToPlayerPrefs();
}

void Autobot::SetChoiceMode(ChoiceType value) {
    _choiceType = value;
    SaveValuesToPlayerPrefs();
}

void Autobot::SetSecretSceneChoiceMode(SecretSceneChoiceType value) {
    _secretSceneChoiceType = value;
    SaveValuesToPlayerPrefs();
}

// The fields are assigned directly, not through the setters: a setter saves all four settings, and
// would overwrite the stored ones not yet read.
void Autobot::GetValuesFromPlayerPrefs() {
    _isAutoClosePopup = MyPlayerPrefs::GetInt(KorvPlayerPrefs::AUTOBOT_AUTO_CLOSE_POPUP, 1) > 0;
    // The middle fraction serves both the stored 2 and a number outside 0 to 4, which the default
    // branch leaves alone.
    float factor = 0.5f;
    switch (MyPlayerPrefs::GetInt(KorvPlayerPrefs::AUTOBOT_SPEED, 2)) {
        case 0:
            factor = 0;
            break;
        case 1:
            factor = 0.25f;
            break;
        case 3:
            factor = 0.75f;
            break;
        case 4:
            factor = 1;
            break;
        default:
            break;
    }
    _timeInterval = _timeIntervalMin + (_timeIntervalMax - _timeIntervalMin) * factor;
    const int choice = MyPlayerPrefs::GetInt(KorvPlayerPrefs::AUTOBOT_CHOICE_MODE, 0);
    // The range is checked before the cast, so a stored number that fits no rule becomes RANDOM.
    _choiceType = choice >= 1 && choice <= 5 ? static_cast<ChoiceType>(choice) : ChoiceType::RANDOM;
    const int secret = MyPlayerPrefs::GetInt(KorvPlayerPrefs::AUTOBOT_SECRETSCENE_CHOICE_MODE, 0);
    _secretSceneChoiceType = secret == 2   ? SecretSceneChoiceType::NONE
                             : secret == 1 ? SecretSceneChoiceType::ALWAYS_NON_UNLOCK
                                           : SecretSceneChoiceType::ALWAYS_UNLOCK;
    // Writes back the defaults and the replaced values, so the preferences agree with the fields
    // from here on.
    SaveValuesToPlayerPrefs();
}

// The enums are stored as their numbers, so renumbering them would change the meaning of settings
// already saved. The interval is stored as its band from Speed().
void Autobot::SaveValuesToPlayerPrefs() {
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::AUTOBOT_AUTO_CLOSE_POPUP, _isAutoClosePopup ? 1 : 0);
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::AUTOBOT_SPEED, static_cast<int>(Speed()));
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::AUTOBOT_CHOICE_MODE, static_cast<int>(_choiceType));
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::AUTOBOT_SECRETSCENE_CHOICE_MODE,
                          static_cast<int>(_secretSceneChoiceType));
}

const char* Autobot::SpeedName(SpeedMode mode) {
    // The order must follow the enum's numbers, here and in the two functions below; a value
    // outside the table gives an empty string.
    static const char* names[] = {"VERY_FAST", "FAST", "NORMAL", "SLOW", "VERY_SLOW"};
    const int n = static_cast<int>(mode);
    return n >= 0 && n <= 4 ? names[n] : "";
}

const char* Autobot::ChoiceName(ChoiceType type) {
    static const char* names[] = {"RANDOM", "ALWAYS_1ST", "ALWAYS_2ND", "NONE", "BEST", "WORST"};
    const int n = static_cast<int>(type);
    return n >= 0 && n <= 5 ? names[n] : "";
}

const char* Autobot::SecretSceneChoiceName(SecretSceneChoiceType type) {
    static const char* names[] = {"ALWAYS_UNLOCK", "ALWAYS_NON_UNLOCK", "NONE"};
    const int n = static_cast<int>(type);
    return n >= 0 && n <= 2 ? names[n] : "";
}

// ---- playing ----

void Autobot::PlayAutobot() {
    // A second start while playing would put two steps in flight, so it is ignored.
    if (_isPlaying) return;
    _isPlaying = true;
    ++_chain;  // a step still waiting from an earlier start ends at its next check
    // The flag and the chain are set before listeners hear of it. If one of them stops the bot,
    // the step started below ends at its first check.
    OnChangeStateEvent.Invoke(true);
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Autobot Started",
                                  "Going next every " + FloatText(_timeInterval) + " seconds"));
    StartStep(_chain);
}

// Raises the event on each call, even when the bot had already stopped.
void Autobot::StopAutobot() {
    _isPlaying = false;
    OnChangeStateEvent.Invoke(false);
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Autobot Stopped", ""));
}

// Schedules a step on the current chain without raising its number. While the bot is stopped, that
// step waits its interval and then ends without acting.
void Autobot::GoToNextStep() {
    StartStep(_chain);
}

void Autobot::StartStep(uint64_t chain) {
    KorvCoroutine::Start(StepRoutine(chain));
}

Autobot::ScreenKind Autobot::KindOf(const HistoireDBRow* row) {
    if (!row) return ScreenKind::DIALOGUE;
    // A row with a non-empty _VAR is an input whatever its type, so this test must come before
    // those on _TYPE.
    if (!row->_VAR.empty()) return ScreenKind::INPUT;
    if (row->_TYPE == "choix") return ScreenKind::CHOICE;
    // The comma is part of the test: "timer,5" is a timed choice, while a bare "timer" falls
    // through to dialogue.
    if (row->_TYPE == "time" || row->_TYPE.starts_with("timer,")) return ScreenKind::TIMED_CHOICE;
    if (row->_TYPE.starts_with("cutscene")) return ScreenKind::CUTSCENE;
    return ScreenKind::DIALOGUE;
}

engine::Routine Autobot::StepRoutine(uint64_t chain) {
    // The wait comes first, so even the first step is delayed, and a changed interval counts from
    // the next step scheduled.
    co_await engine::WaitForSeconds{_timeInterval};
    if (!Current(chain)) co_return;
    // Tested before any action and before the popup handling, so neither a tap nor an automatic
    // close reaches this alert.
    if (OutOfEnergy()) {
        StopOutOfEnergy();  // the alert is left on screen for the tester
        co_return;
    }
    // Start may have run before there was an engine, so it is looked up again while none is held.
    // With no engine at all the screen counts as dialogue and the bot goes on stepping without
    // tapping.
    if (!_story) _story = HistoireEngine::Instance;
    HistoireEngine* story = _story.get();
    const ScreenKind kind = story ? KindOf(story->CurrentScreenDBRow().get()) : ScreenKind::DIALOGUE;
    UI_Dialogue* dialogue = UI_Dialogue::Instance();
    const bool answering =
        kind == ScreenKind::CHOICE || kind == ScreenKind::TIMED_CHOICE || kind == ScreenKind::INPUT;
    if (story && answering && story->StepInFlight()) {
        // The answer is on its way: a second one would only be refused.
        StartStep(chain);
    } else if (story && kind == ScreenKind::CHOICE) {
        ApplyChoiceRule(false);
        StartStep(chain);
    } else if (story && kind == ScreenKind::TIMED_CHOICE) {
        ApplyChoiceRule(true);
        StartStep(chain);
    } else if (story && kind == ScreenKind::INPUT) {
        // The field is filled only if the dialogue box exists, but the submit below goes out
        // either way.
        if (dialogue && dialogue->_inputUI && dialogue->_inputUI->_inputPro)
            dialogue->_inputUI->_inputPro->set_text(InputName);
        story->SubmitInputPnjTexte();
        ++_steps;
        StartStep(chain);
    } else if (kind == ScreenKind::CUTSCENE) {
        // The cutscene plays by itself; nothing is scheduled from here.
    } else if (AtStoryEnd()) {
        // Returning right after this skips the popup handling below, which would otherwise answer
        // the dead-end alert.
        StopAtStoryEnd();
        co_return;
    } else if (Shown(UI_SecretSceneSelector::Instance())) {
        // From here the chain belongs to the offer's routine. Scheduling a step here as well would
        // leave two running.
        KorvCoroutine::Start(SecretSceneRoutine(chain));
    } else if (Shown(UI_UnlockedImage::Instance())) {
        KorvCoroutine::Start(GainedImageRoutine(chain));
    } else if (!Shown(UI_NewChapter::Instance())) {
        if (story) story->ClickOnPnjTexte();
        ++_steps;
        // The tap itself can bring up the end, so it is tested again before another step is
        // scheduled.
        if (AtStoryEnd()) {
            StopAtStoryEnd();  // left on screen for the tester
            co_return;
        }
        StartStep(chain);
    } else {
        KorvCoroutine::Start(NewChapterRoutine(chain));
    }

    // These four tests are independent, so one pass can deal with several popups. The next step
    // may be scheduled already; after StopAutobot it ends at its check in Current. With a short
    // interval several closers can be waiting for the same popup.
    if (Shown(UI_Rater::Instance())) {
        if (_isAutoClosePopup)
            KorvCoroutine::Start(CloseRaterRoutine());
        else
            StopAutobot();
    }
    if (Shown(UI_Confirm::Instance())) {
        if (_isAutoClosePopup)
            KorvCoroutine::Start(CloseConfirmRoutine());
        else
            StopAutobot();
    }
    if (Shown(UI_Alert::Instance())) {
        if (_isAutoClosePopup)
            KorvCoroutine::Start(CloseAlertRoutine());
        else
            StopAutobot();
    }
    // Left up, the unlocked side story's popup would stay over every later screen.
    if (Shown(UI_UnlockedSideStory::Instance())) {
        if (_isAutoClosePopup)
            KorvCoroutine::Start(CloseUnlockedSideStoryRoutine());
        else
            StopAutobot();
    }
}

void Autobot::StopAtStoryEnd() {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "The story has ended", "the autobot stops"));
    StopAutobot();
}

void Autobot::StopOutOfEnergy() {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "No energy left", "the autobot stops"));
    StopAutobot();
}

// Compares the rows of the two phrases at the current place in the story. With influences 3 and 5,
// best gives 1 and worst gives 0; a tie, a missing row or no story gives 0.
int Autobot::RankedChoice(bool best) const {
    HistoireEngine* story = _story.get();
    Progression* progression = Progression::Instance();
    if (!story || !story->HistoireDB() || !progression) return 0;
    ProgressionValues at = progression->ProgressionValues();
    const HistoireDB& rows = *story->HistoireDB();
    auto first = rows.GetRow(HistoireDBRow::MakeKey(at.chapterAbsoluteId, at.sceneId, at.phraseId));
    auto second = rows.GetRow(HistoireDBRow::MakeKey(at.chapterAbsoluteId, at.sceneId, at.phrase2Id));
    if (!first || !second) return 0;
    return (best ? first->_INFLUENCE < second->_INFLUENCE : second->_INFLUENCE < first->_INFLUENCE) ? 1 : 0;
}

void Autobot::ApplyChoiceRule(bool timed) {
    HistoireEngine* story = _story.get();
    // With NONE nothing is answered or counted, but StepRoutine keeps scheduling, so the bot waits
    // here until the choice is made by someone else.
    if (!story || _choiceType == ChoiceType::NONE) return;
    // Zero is the first option and one the second. ALWAYS_1ST has no case of its own and keeps
    // this zero.
    int index = 0;
    switch (_choiceType) {
        case ChoiceType::RANDOM:
            index = engine::Random::Range(0, 2);
            break;
        case ChoiceType::ALWAYS_2ND:
            index = 1;
            break;
        case ChoiceType::BEST:
            index = RankedChoice(true);
            break;
        case ChoiceType::WORST:
            index = RankedChoice(false);
            break;
        default:
            break;
    }
    ++_steps;
    UI_Dialogue* dialogue = UI_Dialogue::Instance();
    // A timed choice is answered through its box, which also stops the countdown.
    if (timed && dialogue && dialogue->_choiceDialogue) {
        index == 1 ? dialogue->_choiceDialogue->UI_ClickOnChoice2()
                   : dialogue->_choiceDialogue->UI_ClickOnChoice1();
        // The box has given the answer; going on would send a second one through the story.
        return;
    }
    // For an untimed choice BEST and WORST leave the ranking to the story, so the index from
    // RankedChoice matters only for the timed box above.
    if (_choiceType == ChoiceType::BEST)
        story->ClickOnBestChoice();
    else if (_choiceType == ChoiceType::WORST)
        story->ClickOnWorstChoice();
    else
        story->ClickOnChoix(index);
}

// Holds the chain while the offer is up. Taking it costs 4 + 2.5 + 0.5 + 1 = 8 seconds before the
// next step is scheduled, refusing it 4 + 0.5 + 1 = 5.5.
engine::Routine Autobot::SecretSceneRoutine(uint64_t chain) {
    if (Shown(UI_SecretSceneSelector::Instance())) co_await engine::WaitForSeconds{4};
    if (!Current(chain)) co_return;
    // The offer is left to the player and this chain schedules nothing more, though _isPlaying
    // stays true; GoToNextStep can take it up again.
    if (_secretSceneChoiceType == SecretSceneChoiceType::NONE) co_return;
    ++_steps;
    if (_secretSceneChoiceType == SecretSceneChoiceType::ALWAYS_NON_UNLOCK) {
        if (HistoireEngine* story = _story.get()) story->ClickOnPnjTexte();
        co_await engine::WaitForSeconds{0.5f};
    } else {
        // Looked up anew after each wait, since the selector may have gone in the meantime.
        if (UI_SecretSceneSelector* offer = UI_SecretSceneSelector::Instance()) offer->GoToSecretScene();
        co_await engine::WaitForSeconds{2.5f};
        co_await engine::WaitForSeconds{0.5f};
    }
    if (UI_SecretSceneSelector* offer = UI_SecretSceneSelector::Instance()) offer->Hide();
    co_await engine::WaitForSeconds{1};
    if (Current(chain)) StartStep(chain);
}

// The card is hidden and the step counted even if the bot was stopped during the wait; only the
// next step depends on the chain.
engine::Routine Autobot::GainedImageRoutine(uint64_t chain) {
    co_await engine::WaitForSeconds{1};
    if (UI_UnlockedImage* card = UI_UnlockedImage::Instance()) card->Hide();
    ++_steps;
    co_await engine::WaitForSeconds{0.5f};
    if (Current(chain)) StartStep(chain);
}

// Works as GainedImageRoutine does, but waits a full second after the card, so 2 seconds pass
// before the next step is scheduled.
engine::Routine Autobot::NewChapterRoutine(uint64_t chain) {
    co_await engine::WaitForSeconds{1};
    if (UI_NewChapter* card = UI_NewChapter::Instance()) card->Hide();
    ++_steps;
    co_await engine::WaitForSeconds{1};
    if (Current(chain)) StartStep(chain);
}

engine::Routine Autobot::CloseRaterRoutine() {
    co_await engine::WaitForSeconds{0.5f};
    if (UI_Rater* rater = UI_Rater::Instance()) rater->Hide();
}

engine::Routine Autobot::CloseConfirmRoutine() {
    co_await engine::WaitForSeconds{0.5f};
    // Answers no, so the bot never agrees to what the popup asks. The popup may have closed during
    // the wait, hence the second look.
    if (UI_Confirm* confirm = UI_Confirm::Instance(); Shown(confirm)) confirm->No();
}

engine::Routine Autobot::CloseUnlockedSideStoryRoutine() {
    co_await engine::WaitForSeconds{0.5f};
    if (UI_UnlockedSideStory* popup = UI_UnlockedSideStory::Instance(); Shown(popup)) popup->Hide();
}

engine::Routine Autobot::CloseAlertRoutine() {
    co_await engine::WaitForSeconds{0.5f};
    // Answering would open the shop and take away the alert that StepRoutine looks for.
    if (OutOfEnergy()) co_return;  // the next step stops on it
    if (UI_Alert* alert = UI_Alert::Instance(); Shown(alert)) alert->Yes();
}

namespace {
// Clears the static _instance on a run reset, so the next run does not get the bot of the last
// one.
const engine::RunReset runReset("Autobot", engine::ResetStage::Game, &Autobot::ResetForTests);
}  // namespace
