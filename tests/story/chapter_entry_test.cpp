// Entering a chapter: the entry popup for each status, the answers, the "chapter_set" jump to
// the local game server, the fade sequence that shows its reply, and a failed jump.
#include <gtest/gtest.h>

#include "HistoireEngineTestSeam.h"
#include "InProcessGameServer.h"
#include "StoryFixture.h"
#include "ValueMapJson.h"
#include "engine/Scene.h"
#include "framework/ConfigSettings.h"
#include "framework/i18n.h"
#include "scenes/GlobalPopups.h"
#include "services/tracking/Tracker.h"
#include "services/tracking/TrackingService.h"
#include "story/HistoireEngine.h"
#include "story/UI_NewChapter.h"
#include "story/UI_TransitionPanel.h"
#include "tools/gameserver/GameServer.h"
#include "ui/screens/UI_Chapters.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"
#include "ui/toolkit/UI_PopupChoice.h"

using engine::Json;
using gameserver::Misbehaviour;
using State = KorvUI::DisplayStateAttribute;

namespace {
// Expected texts go through the same translation table as the popups, so the cases hold whatever
// wording the table has.
std::string T(const std::string& key) {
    return i18n::GetInstance()->getTranslation(key);
}
}  // namespace

class ChapterEntry : public StoryFixture {
protected:
    // The order matters: the server must exist before its URL becomes the host, the scene must be
    // built before the popups and the engine are looked up, and the settings must be ready before
    // the story model is built.
    void SetUp() override {
        StoryFixture::SetUp();
        server = testsupport::ServeInProcess(settings->cryptoKey);
        // Stands in for the game server's jump action. It keeps the posted fields before
        // answering, and answers with the first phrase of the requested chapter. The row travels
        // in "info" as a JSON string inside the reply, not as a nested object.
        server->AddAction("chapter_set", [this](const gameserver::ActionRequest& request) {
            jumps.push_back(request.fields);
            int chapitre = std::stoi(request.Value("chapitre"));
            std::string row =
                R"({"chapitre":")" + std::to_string(chapitre) + R"(","scene":"1","phrase":"1"})";
            return Json{{"ok", "1"},
                        {"chapitre", std::to_string(chapitre)},
                        {"scene", "1"},
                        {"phrase", "1"},
                        {"info", row}};
        });
        settings->host = server->BaseUrl();

        // The builder runs again whenever "Main" is loaded, so mainBuilds tells a restarted scene
        // from one that merely stayed up.
        engine::SceneManager::RegisterScene("Main", [this](engine::Scene& scene) {
            ++mainBuilds;
            scenes::BuildGlobalPopups(scene);
            engine::GameObject::Create("HistoireEngine")->AddComponent<HistoireEngine>();
            engine::GameObject::Create("UI_TransitionPanel")->AddComponent<UI_TransitionPanel>();
            engine::GameObject::Create("UI_NewChapter")->AddComponent<UI_NewChapter>();
            engine::GameObject::Create(Chapter::ChaptersScreenName)->AddComponent<UI_Chapters>();
        });
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();  // the popups are reachable once their scene has started
        ConfigSettings* holder = ConfigSettings::Instance();
        ASSERT_TRUE(StepFramesUntil([&] { return holder->IsInit(); }));

        progression = Build(Statuses());
        // The story is already on screen: an applied jump is not the scene's first screen.
        HistoireEngineTestSeam(HistoireEngine::Instance.get())._firstPhraseSession = false;
        // This first hit may be any screen. The loop then picks the one with the chapter screen's
        // name, and the assertion after it stops the test if none matched.
        chaptersScreen = engine::GameObject::FindObjectOfType<KorvUI>();
        for (KorvUI* screen : engine::GameObject::FindObjectsOfType<KorvUI>(true))
            if (screen->gameObject()->name() == Chapter::ChaptersScreenName) chaptersScreen = screen;
        ASSERT_EQ(chaptersScreen->gameObject()->name(), Chapter::ChaptersScreenName);
    }

    // Season 1: COMPLETED, COMPLETED, IN_PROGRESS; season 2: AVAILABLE, LOCKED.
    static Json Statuses() { return Json{{"s0", {{"sl", {3, 2}}, {"pg", {{100, 100, 50}, {0, -1}}}}}}; }

    std::vector<std::vector<gameserver::Field>> Jumps() { return jumps; }
    // The fields of the one jump posted, once it reached the server.
    std::vector<gameserver::Field> AwaitJump() {
        // EXPECT is used because gtest's fatal ASSERT macros need a function returning void. The
        // empty check below then keeps all.front() from being read on an empty list.
        EXPECT_TRUE(StepFramesUntil([&] { return !Jumps().empty(); })) << "no jump posted";
        auto all = Jumps();
        if (all.empty()) return {};
        EXPECT_EQ(all.size(), 1u);
        std::vector<gameserver::Field> own;
        // Other posted fields are ignored, while the order of these three is kept. "story" is let
        // through on purpose: no case lists it, so a jump that carried it would fail the
        // comparison.
        for (const auto& [name, value] : all.front())
            if (name == "chapitre" || name == "reset" || name == "story") own.emplace_back(name, value);
        return own;
    }
    // Needed between jumps of one test, since AwaitJump returns at once on an old entry and
    // expects exactly one.
    void ClearJumps() { jumps.clear(); }

    std::shared_ptr<gameserver::GameServer> server;
    std::vector<std::vector<gameserver::Field>> jumps;
    int mainBuilds = 0;
    Progression* progression = nullptr;
    KorvUI* chaptersScreen = nullptr;
};

// Runs one popup per case from question to answer, then follows the jump or proves there was none.
// Chapter numbers run on across seasons: with lengths 3 and 2, chapter 3 is the last of season 1
// (progress 50, in progress), 4 opens season 2 (0, available) and 5 is locked (-1).
TEST_F(ChapterEntry, EachStatusAsksItsQuestionAndEachAnswerDoesItsPart) {
    using Fields = std::vector<gameserver::Field>;
    enum class Popup { Alert, Confirm, Choice };
    enum class Answer { Yes, No, First, Second, Cancel, Ok };
    struct Case {
        const char* what;
        int chapter;
        Popup popup;
        std::string text;
        Answer answer;
        std::optional<Fields> jump;  // none: nothing posted
        bool accepted;
        bool declined;
        State screenAfter;  // the chapter screen starts shown before a jump, hidden otherwise
    };
    // "reset" is posted just for a replay or a start over; continuing and opening an available
    // chapter send the chapter alone. The locked alert has nothing to decide, so neither callback
    // runs.
    const Case cases[] = {
        {"completed, replay", 2, Popup::Confirm, T("CHAPTER_COMPLETED"), Answer::Yes,
         Fields{{"chapitre", "2"}, {"reset", "1"}}, true, false, State::HIDDEN},
        {"completed, no", 2, Popup::Confirm, T("CHAPTER_COMPLETED"), Answer::No, std::nullopt, false, true,
         State::SHOWN},
        {"in progress, continue", 3, Popup::Choice, T("CHAPTER_IN_PROGRESS"), Answer::First,
         Fields{{"chapitre", "3"}}, true, false, State::HIDDEN},
        {"in progress, start over", 3, Popup::Choice, T("CHAPTER_IN_PROGRESS"), Answer::Second,
         Fields{{"chapitre", "3"}, {"reset", "1"}}, true, false, State::HIDDEN},
        {"in progress, cancel", 3, Popup::Choice, T("CHAPTER_IN_PROGRESS"), Answer::Cancel, std::nullopt,
         false, true, State::SHOWN},
        {"available, yes", 4, Popup::Confirm, T("CHAPTER_AVAILABLE"), Answer::Yes, Fields{{"chapitre", "4"}},
         true, false, State::HIDDEN},
        {"available, no", 4, Popup::Confirm, T("CHAPTER_AVAILABLE"), Answer::No, std::nullopt, false, true,
         State::HIDDEN},
        {"locked", 5, Popup::Alert, T("CHAPITRE_ORDRE"), Answer::Ok, std::nullopt, false, false,
         State::HIDDEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearJumps();
        progression = Build(Statuses());  // an applied jump changes the statuses
        // Starting from the opposite state gives the later check its meaning: a jump has to hide a
        // shown screen, and "completed, no" has to bring a hidden one back.
        if (c.jump)
            chaptersScreen->Show();
        else
            chaptersScreen->Hide();
        // 2 is neither the main story's 0 nor a value the cases set, so the checks below can tell
        // a jump, which resets it to 0, from a refusal, which must leave it alone.
        Progression::_currentStory = 2;
        bool accepted = false;
        bool declined = false;
        // No frame is stepped between this call and the popup checks, so the popup has to be up
        // and labelled by the time the call returns.
        progression->GetChapter(c.chapter)->ConfirmPlayChapter([&] { accepted = true; },
                                                               [&] { declined = true; });

        switch (c.popup) {
            case Popup::Alert:
                EXPECT_EQ(UI_Alert::Instance()->DisplayState(), State::SHOWN);
                EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, c.text);
                break;
            case Popup::Confirm:
                EXPECT_EQ(UI_Confirm::Instance()->DisplayState(), State::SHOWN);
                EXPECT_EQ(UI_Confirm::Instance()->_mainTextLabel->text, c.text);
                EXPECT_EQ(UI_Confirm::Instance()->_yesLabel->text, T("OUI"));
                break;
            case Popup::Choice:
                EXPECT_EQ(UI_PopupChoice::Instance()->DisplayState(), State::SHOWN);
                EXPECT_EQ(UI_PopupChoice::Instance()->_mainTextLabel->text, c.text);
                EXPECT_EQ(UI_PopupChoice::Instance()->_choice1Label->text, T("CHAPTER_CONTINUE"));
                EXPECT_EQ(UI_PopupChoice::Instance()->_choice2Label->text, T("CHAPTER_RESET"));
                EXPECT_EQ(UI_PopupChoice::Instance()->_choice3Label->text, T("CANCEL"));
                break;
        }
        // The buttons are called directly. Cancel() answers for the third label of the choice
        // popup, and the alert's OK goes through Yes().
        switch (c.answer) {
            case Answer::Yes:
                UI_Confirm::Instance()->Yes();
                break;
            case Answer::No:
                UI_Confirm::Instance()->No();
                break;
            case Answer::First:
                UI_PopupChoice::Instance()->Choice1();
                break;
            case Answer::Second:
                UI_PopupChoice::Instance()->Choice2();
                break;
            case Answer::Cancel:
                UI_PopupChoice::Instance()->Cancel();
                break;
            case Answer::Ok:
                UI_Alert::Instance()->Yes();
                break;
        }
        // Still no frame stepped: the callbacks and the change of screen must happen inside the
        // answer itself, not when the server replies.
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(declined, c.declined);
        EXPECT_EQ(chaptersScreen->DisplayState(), c.screenAfter) << "hidden at once, before any reply";
        if (c.jump) {
            EXPECT_EQ(Progression::GetCurrentStory(), 0) << "the main story is made current first";
            EXPECT_EQ(AwaitJump(), *c.jump);
            // Let the reply's fade sequence run out before the next case.
            ASSERT_TRUE(StepFramesUntil(
                [&] { return !HistoireEngine::Instance->RecordedForTests().newPhrases.empty(); }));
            engine::Engine::StepSeconds(1.5);
            // The wait above ends on a non-empty list, so an entry left here would let the next
            // case go on before its own reply was applied.
            HistoireEngine::Instance->RecordedForTests().newPhrases.clear();
        } else {
            EXPECT_EQ(Progression::GetCurrentStory(), 2);
            // A few frames give a jump posted by mistake time to reach the server before the list
            // is checked.
            engine::Engine::StepFrames(3);
            EXPECT_TRUE(Jumps().empty());
        }
    }
}

// Follows the fade in seconds from its start: at 0.9 nothing is applied, at 1.1 the phrase is
// applied while the panel still counts as fading in, and at 2.1 the panel fades out with the card
// shown. The swap of content therefore happens while the panel covers the scene.
TEST_F(ChapterEntry, JumpReplyIsAppliedBehindTheFadeAndAResetShowsTheNewChapterCard) {
    UI_TransitionPanel* panel = UI_TransitionPanel::Instance();
    UI_NewChapter* card = UI_NewChapter::Instance();
    // Calling Teleport directly skips the entry popup. The second argument asks for a reset, which
    // is what brings up the new chapter card.
    progression->GetChapter(2)->Teleport(2, true);
    ASSERT_TRUE(StepFramesUntil([&] { return panel->_fadeMode == UI_TransitionPanel::FadeMode::Fade_In; }))
        << "the reply starts the fade";
    EXPECT_EQ(panel->DisplayState(), State::SHOWN);
    engine::Engine::StepSeconds(0.9);
    EXPECT_TRUE(HistoireEngine::Instance->RecordedForTests().newPhrases.empty())
        << "applied only once the panel is in";
    engine::Engine::StepSeconds(0.2);
    ASSERT_EQ(HistoireEngine::Instance->RecordedForTests().newPhrases.size(), 1u);
    EXPECT_EQ(HistoireEngine::Instance->RecordedForTests().newPhrases[0].value("chapitre", ""), "2");
    EXPECT_EQ(panel->_fadeMode, UI_TransitionPanel::FadeMode::Fade_In);
    EXPECT_NE(card->DisplayState(), State::SHOWN);
    engine::Engine::StepSeconds(1.0);
    EXPECT_EQ(panel->_fadeMode, UI_TransitionPanel::FadeMode::Fade_Out);
    EXPECT_EQ(card->DisplayState(), State::SHOWN);
    EXPECT_EQ(card->_chapterAbsoluteId, 2);

    // The card is still up from the first jump. Without hiding it, the HIDDEN check below would
    // fail whatever the second jump did.
    card->Hide();
    ClearJumps();
    progression->GetChapter(1)->Teleport(1, true);
    // The panel was left in Fade_Out, so this wait cannot end on the first jump's state.
    ASSERT_TRUE(StepFramesUntil([&] { return panel->_fadeMode == UI_TransitionPanel::FadeMode::Fade_In; }));
    // 2.2 seconds is just past the 2.1 at which the first jump had its card up, so a card for
    // chapter 1 would have had time to appear.
    engine::Engine::StepSeconds(2.2);
    EXPECT_EQ(panel->_fadeMode, UI_TransitionPanel::FadeMode::Fade_Out);
    EXPECT_EQ(card->DisplayState(), State::HIDDEN) << "no card for the first chapter";
    // The list was not cleared, so 2 means that the second jump was applied as well and that the
    // missing card is not due to a jump that never arrived.
    EXPECT_EQ(HistoireEngine::Instance->RecordedForTests().newPhrases.size(), 2u);
}

// A failed jump must never leave the player on a stale scene: the alert offers no way to stay, and
// closing it by either route loads "Main" again. The Progression pointer taken in SetUp is used
// again after that reload, so the model has to outlive the scene.
TEST_F(ChapterEntry, FailedJumpRestartsTheStorySceneHoweverTheAlertIsClosed) {
    const struct {
        const char* what;
        Misbehaviour fault;
        bool backKey;
    } cases[] = {
        {"server error, OK", Misbehaviour::Http500, false},
        {"bad checksum, back key", Misbehaviour::WrongChk, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fault is tied to this one action and stays on until Behave() at the end of the loop
        // body.
        server->Misbehave(c.fault, "chapter_set");
        int builds = mainBuilds;
        // The engine is looked up through Instance in each round, since the restart replaces the
        // component that the previous round used.
        HistoireEngineTestSeam(HistoireEngine::Instance.get()).nextInProgress =
            true;  // a chapter end waiting on the jump
        // The accept callback is null, so answering Yes has to work without one. The decline
        // callback also looks the engine up when it runs instead of holding a pointer from now.
        progression->GetChapter(4)->ConfirmPlayChapter(
            nullptr, [] { HistoireEngineTestSeam(HistoireEngine::Instance.get()).nextInProgress = false; });
        UI_Confirm::Instance()->Yes();
        ASSERT_TRUE(StepFramesUntil([&] { return UI_Alert::Instance()->DisplayState() == State::SHOWN; }));
        EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, T("ERROR_CONNEXION_SERVER"));
        EXPECT_TRUE(HistoireEngine::Instance->RecordedForTests().newPhrases.empty()) << "no fade sequence";
        // No() takes the place of the back key. On an alert it must lead to the same restart as
        // Yes().
        if (c.backKey)
            UI_Alert::Instance()->No();
        else
            UI_Alert::Instance()->Yes();
        engine::Engine::StepFrames(2);
        // Exactly one more build: a restart triggered twice would fail as well as a missing one.
        EXPECT_EQ(mainBuilds, builds + 1) << "the story scene starts again";
        // Fatal, because the next line goes through the pointer. The new engine must start with no
        // step pending, even though the flag was set on the old one.
        ASSERT_TRUE(HistoireEngine::Instance);
        EXPECT_FALSE(HistoireEngine::Instance->StepInFlight());
        engine::Engine::Step();  // the new scene's popups start
        server->Behave();
    }
}

namespace {
// Keeps each custom event with its parameters turned to JSON, so that a test can read them by key.
// Init marks it as ready at once, as it has no outside service to wait for.
struct ReplayRecorder : Tracker {
    std::vector<std::pair<std::string, engine::Json>> events;
    void Init() override { SetAsInitialized(); }
    void TrackCustomEvent(const std::string& name, const TrackingParameters& parameters, bool,
                          bool) override {
        events.emplace_back(name, testsupport::ToJson(parameters));
    }
};
}  // namespace

// A granted jump reports where the player was and which chapter is replayed, and how.
TEST_F(ChapterEntry, AGrantedJumpReportsTheReplay) {
    auto* tracking = engine::GameObject::Create("TrackingService")->AddComponent<TrackingService>();
    auto* recorder = engine::GameObject::Create("Recorder")->AddComponent<ReplayRecorder>();
    // Replaces the whole list, so events go to the recorder alone.
    tracking->_trackersList = {recorder};
    engine::Engine::Step();
    // A copy, not a reference: applying the jump moves the progression, while the event must
    // report the position from before it.
    const ProgressionValues before = progression->ProgressionValues();
    for (bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset" : "continue");
        recorder->events.clear();
        progression->GetChapter(2)->Teleport(2, reset);
        ASSERT_TRUE(StepFramesUntil([&] { return !recorder->events.empty(); }));
        ASSERT_EQ(recorder->events[0].first, "chapter.replay");
        const engine::Json& p = recorder->events[0].second;
        // Each default differs from a valid value (-1 or an empty string), so a field missing from
        // the event does not pass unnoticed.
        EXPECT_EQ(p.value("progressChapter", -1), before.chapterAbsoluteId);
        EXPECT_EQ(p.value("progressScene", -1), before.sceneId);
        EXPECT_EQ(p.value("progressPhrase", -1), before.phraseId);
        EXPECT_EQ(p.value("replayChapter", -1), 2);
        EXPECT_EQ(p.value("replayMode", ""), reset ? "reset" : "continue");
        // Three seconds outlast the fade, which has its card up by about 2.1, so the second jump
        // does not start inside the first one's sequence.
        engine::Engine::StepSeconds(3);
        if (UI_NewChapter* card = UI_NewChapter::Instance()) card->Hide();
        engine::Engine::Step();
        // Puts the player back at the starting position, so the "continue" round can be checked
        // against the same values as the "reset" round.
        progression->SetCurrentProgressionValues(before);
    }
}
