#pragma once
// The story engine of the scene "Main". It fetches the story position, plays one screen once a
// position reply has filled the row store (its row found, tokens replaced, its image collected,
// the stage driven in a fixed order, the dialogue box refreshed, a secret-scene offer armed),
// turns taps into story steps the server decides, applies each step's reply with its scene and
// chapter transitions and pacing counters, keeps the story tokens and reloads the whole story.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Json.h"
#include "framework/KorvMono.h"
#include "story/HistoireDB.h"
#include "story/Progression.h"

class UI_UnlockedImage;

class HistoireEngine : public KorvMono {
public:
    static constexpr const char* ScreenRoutineName = "CallbackLoadAndPlayScreen";
    static constexpr const char* ReloadRoutineName = "ReloadSceneCoroutine";
    static constexpr const char* StoryEndRoutineName = "SendStoryEnd";
    static constexpr float FirstScreenTimeBeforeOut = 4;
    static constexpr float ImageCardCloseDelay = 0.5f;

    static engine::Ref<HistoireEngine> Instance;
    static HistoireEngine* GetInstance() { return Instance.get(); }

    // Failed first loads in a row after which the player is sent home.
    static constexpr int32_t _attemptConnexionCountMax = 3;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    // Raised after each applied step or jump reply; after a reply that crossed a scene or
    // chapter end; when the story is reloaded or a jump reply is applied.
    engine::Event<> OnNewScreenEvent;
    engine::Event<> OnNewSceneEvent;
    engine::Event<> OnReloadEvent;

    static constexpr const char* InterstitialCountKey = "NextCountForInterstitial";
    static constexpr const char* DontAskConnectKey = "DONT_ASK_CONNECT";
    static constexpr float SceneTransitionSeconds = 2.5f;
    static constexpr float ChapterFadeSeconds = 2;
    static constexpr float SideStoryEndSeconds = 2;
    // A story end the server did not answer is sent again this often (the time poll's period)
    // until it does.
    static constexpr float StoryEndRetrySeconds = 10;
    static constexpr float InterstitialDelay = 0.5f;

    const std::shared_ptr<HistoireDBRow>& CurrentScreenDBRow() const { return _currentDBRow; }
    const std::string& CurrentScreenType() const { return ecranType; }
    // The row store, shared with the dialogue controller; refilled by each position reply.
    const std::shared_ptr<::HistoireDB>& HistoireDB() const { return _histoireDB; }
    // The live foreground layer of slot 1 to 4; none while the row on screen has no image there.
    const engine::Ref<engine::GameObject>& ForegroundLayer(int slot) const;
    // The scene's own objects, set by its builder: the camera that takes the shake message and
    // the parent of the foreground layers; the control the new-chapter card selects.
    void SetStage(engine::GameObject* mainCamera, engine::GameObject* foregrounds);
    void SetNewChapterButton(engine::GameObject* popupNewChapitre);

    // Asks the server for the current position ("histoire_progress") and plays it.
    void LoadAndPlayScreen();
    // Applies a position reply and starts the screen routine when it brought rows.
    void ParseDictionary(const engine::Json& reply);
    engine::Routine CallbackLoadAndPlayScreen();
    // Unlocks the row's gained image: its card shown, the server told, and the routine ends once
    // the card is closed (at once when the row gains none). The screen waits for it.
    engine::Routine GainImage(std::shared_ptr<HistoireDBRow> row);
    // Waits for the card to be closed; a card shown for `screen` and closed by the player is
    // stored as closed there.
    engine::Routine CloseImageGainCard(engine::Ref<UI_UnlockedImage> shown, std::string screen);
    void LoadScenery(std::shared_ptr<HistoireDBRow> row);
    void LaunchEffects(engine::GameObject* layer, std::string fade, std::string translation, float x,
                       float y);

    std::shared_ptr<HistoireDBRow> ReplaceTokens(std::shared_ptr<HistoireDBRow> row);
    static std::string ReplaceTokensInString(const std::string& text);
    void SaveInput(std::string varName, std::string varValue);
    void LoadTokens();
    void LoadTokens_local();

    // "viral", "time", "input", "cutscene" or "dialogue" for the row of a position; none, with
    // "Main" reloaded, when there is no such row.
    std::optional<std::string> GetScreenType(int32_t chapter, int32_t scene, int32_t phrase);
    // Some character stays or enters on screen.
    static bool HasCharactersOnThisScreen(const std::shared_ptr<HistoireDBRow>& row);

    // Tap entry points: each starts one story step on the shared routine host.
    void ClickOnPnjTexte();
    void Next(std::shared_ptr<HistoireDBRow> row);
    void ClickOnChoix(int pid);
    void ClickOnBestChoice();
    void ClickOnWorstChoice();
    void ClickTimer(int32_t phraseId);
    void ClickOnQTE(int32_t phraseId);
    void ClickOnLongStory(int32_t phraseId);
    void SubmitInputPnjTexte();

    // The next values the server puts on a row that the step handles itself, as they travel.
    struct NextValue {
        static constexpr std::string_view EndOfStory = "-5";
        static constexpr std::string_view DeadEnd = "-3";  // the last chapter's: no way on
        static constexpr std::string_view EndOfChapter = "-2";
        static constexpr std::string_view EndOfScene = "-1";
    };
    // How one step ended. Only ReplayQuestion and Sent leave the busy flag set, for what answers
    // them to release; Busy leaves it to the step in flight; every other outcome releases it.
    enum class StepOutcome {
        Busy,              // a step is in flight: this tap is ignored
        NoRow,             // nothing on screen to step from
        SecretSceneOffer,  // the armed secret-scene offer is shown instead; nothing is sent
        StoryEnd,          // the end-of-story screen
        DeadEnd,           // "END_STORY_DEAD" at or after the last chapter
        SideStoryEnd,      // back to the main story, then the chapters screen's side stories
        ReplayQuestion,    // the next chapter was played before: its replay question decides
        NotConnected,      // "CONNEXION_EN_COURS"; nothing is sent
        VersionRefused,    // the out-of-date popup; nothing is sent
        NoEnergyService,   // no energy service in the scene to spend with
        Sent,              // the energy spend is asked; its reply or refusal ends the step
    };

    // One step: the special next values handled here, any other sent as an energy spend. `next`
    // is the value this step sends; the row on screen is never rewritten with it.
    engine::Routine NextCoroutine(std::string next);
    // Plays what the finished row asks for (`finishedNext`), then applies the position reply.
    engine::Routine NextCallback(engine::Json reply, std::string finishedNext);
    // Tells the server the current story's chapter is finished ("chapter_end"); the answer is
    // not read.
    void ChapterCompleted();
    // Applies a jump reply ("chapter_set") and shows its screen.
    void SetANewPhrase(engine::Json reply);
    void TrackStepEventTrackingData(ProgressionValues position);
    engine::Routine DisplayInterstitialAds();
    void HideNewChapitre();
    // Fetches and shows the position of the now current story.
    void Reload();

    // The current row is not on screen yet: its screen waits for its gained image first.
    bool ScreenPending() const { return _screenPending; }
    // For whoever taps from outside (the terminal, the autobot): a step is in flight, from the
    // tap to its reply played; and whether a tap now would reach the story, which it does once
    // no step is in flight and the row on screen is staged.
    bool StepInFlight() const { return nextInProgress; }
    bool TakesTap() const { return !nextInProgress && !_screenPending; }

    void Awake() override;
    void OnDestroy() override;

    // Tests: what this engine was asked and how its steps ended. Kept only while a test has
    // recording on, so nothing grows over a game run; each engine starts with an empty record.
    struct TestRecord {
        std::vector<std::string> stepRequests;  // the next value of every tap that reached the step
        std::vector<StepOutcome> stepOutcomes;  // in the order the steps ended
        std::vector<engine::Json> newPhrases;   // every jump reply
        int reloads = 0;
    };
    static void RecordForTests(bool on) { _recordForTests = on; }
    TestRecord& RecordedForTests() { return _testRecord; }

private:
    // Tests stand the engine where no tap reaches cheaply through this one seam (tests/support).
    friend struct HistoireEngineTestSeam;

    // Failed first loads in a row, for the whole run; the third sends the player home.
    static int32_t _attemptConnexionCount;
    static void RetryFirstLoad();

    std::shared_ptr<::HistoireDB> _histoireDB;
    std::shared_ptr<HistoireDBRow> _currentDBRow;
    std::shared_ptr<HistoireDBRow> _previousDBRow;
    bool _secretSceneOnNext = false;
    bool _secretSceneImageUnlockedInSession = false;
    int32_t _secretSceneNumberOfNextCount = 0;
    int32_t _secretSceneNumberOfNextBeforeRater = 100;
    bool _nextChapterInProgress = false;
    bool _nextSceneInProgress = false;
    std::string ecranType = "dialogue";
    // Set by the scene builder (SetStage, SetNewChapterButton); the live layers of slots 1 to 4.
    engine::Ref<engine::GameObject> MainCamera;
    engine::Ref<engine::GameObject> Foregrounds;
    engine::Ref<engine::GameObject> FG1;
    engine::Ref<engine::GameObject> FG2;
    engine::Ref<engine::GameObject> FG3;
    engine::Ref<engine::GameObject> FG4;
    engine::Ref<engine::GameObject> PopupNewChapitre;
    // The only guard against overlapping story steps.
    bool nextInProgress = false;
    bool _tutorialInProgress = false;
    bool _firstPhraseSession = true;
    int32_t _totalNextCountForInterstitial = 0;
    int32_t _interstitialAdsNextThreshold = 200;
    // The last screen routine found no row for its position.
    bool _screenRowMissing = false;

    // One step as named states. Each state's handler does its part of the step and leads on to a
    // state its return type declares; Ended is the routine's one way out, with the outcome the
    // last state left.
    enum class StepState {
        Begin,           // the busy, row and offer tests
        ReadNext,        // the special next values
        ChapterEnd,      // the chapter is completed, and the story goes on, ends or asks
        SideStoryEnd,    // the last chapter of a side or event story: back to the main story
        ChaptersScreen,  // after the main story's reload, the side stories shown
        Tutorial,        // the tutorial's tracking
        Send,            // the connection and version tests, then the spend
        Ended,
    };
    // `return To<S::Send>{};` compiles only in a handler whose Leads<...> names Send.
    template <StepState Next>
    struct To {};
    template <StepState... Declared>
    struct Leads {
        template <StepState Next>
        requires((Next == Declared) || ...) constexpr Leads(To<Next>) : state(Next) {}
        StepState state;
    };
    struct Step {
        std::string next;
        int32_t chapter = 0;  // the chapter the step leads from, the next one after a chapter end
        int32_t phrase = 0;
        StepOutcome outcome = StepOutcome::Sent;
    };
    using S = StepState;
    Leads<S::Ended, S::ReadNext> StepBegin(Step& step);
    Leads<S::Ended, S::ChapterEnd, S::Tutorial> StepReadNext(Step& step);
    Leads<S::Ended, S::SideStoryEnd, S::Tutorial> StepChapterEnd(Step& step);
    Leads<S::ChaptersScreen> StepSideStoryEnd(Step& step);
    Leads<S::Ended> StepChaptersScreen(Step& step);
    Leads<S::Send> StepTutorial(Step& step);
    Leads<S::Ended> StepSend(Step& step);
    static To<S::Ended> EndWith(Step& step, StepOutcome outcome);
    void EndStep(StepOutcome outcome);

    // The connect offer at a chapter start and its answers.
    void OfferConnection(int32_t nextChapterAbsoluteId);
    static void ShowAccountSettings();
    static void ConfirmNotConnecting();
    static void DontAskConnectAgain();
    engine::Routine ReloadSceneCoroutine();
    void OnLoadAndPlayScreenReply(const engine::Json& reply);
    void OnLoadAndPlayScreenError();
    void StartNextStep(std::string next);
    // The reply side of a step: the waits before a reply is applied, then the reply applied.
    engine::Routine AwaitEnergyScreensClosed();
    engine::Routine PlaySceneTransition();
    engine::Routine PlayChapterTransition(std::shared_ptr<Chapter> nextChapter);
    void ApplyStepReply(const engine::Json& reply);
    void CountTowardRater();
    void RaiseSceneChanges();
    void CountTowardInterstitial(int32_t chapter);
    void HideSceneTransition();
    // Energy's side of a step.
    std::string StepNext() { return _stepNext; }
    void ClearStepInProgress();
    void OnSpendAccepted(const engine::Json& reply);
    // A step that ends without being applied puts back the position and row a choice replaced.
    void EndStepUnapplied();
    void OnReplayDeclined();
    void OnReplayAccepted();
    void OnDontAskConnect();
    void OnContinueWithoutConnect();
    std::optional<ProgressionValues> ChoicePosition(int pid, std::shared_ptr<HistoireDBRow>& chosen) const;
    template <typename Self>
    static auto& ForegroundOf(Self& self, int slot);

    // The screen shown now ("story/key" with the save).
    std::string _screenKey;
    // Whether a screen was staged since the scene loaded or the story reloaded.
    bool _staged = false;
    // A reload of the story (a resume, a language change, a story switch back) and the next
    // launch show the screen where the story stood again; a gained-image card already seen there
    // is not shown a second time over it. Seen: shown in this run (kept across scene loads), or
    // closed by the player, which is stored with the save for later runs.
    static std::string _cardShownForScreen;
    static constexpr const char* CardClosedKey = "imagecard_closed";
    static std::string CardClosedOnScreen();
    static void SetCardClosedOnScreen(const std::string& screenKey);
    bool _screenPending = false;
    // The value the step in flight sends.
    std::string _stepNext;
    // What a choice replaced, until its step is applied or ends unsent.
    struct ChoiceUndo {
        ProgressionValues position;
        std::shared_ptr<HistoireDBRow> row;
    };
    std::optional<ChoiceUndo> _choiceUndo;
    // The end of the story on screen has been told to the server; a new screen clears it.
    bool _storyEndReported = false;
    void ReportStoryEnd();
    engine::Routine SendStoryEnd(int story);

    static bool _recordForTests;
    TestRecord _testRecord;
};
