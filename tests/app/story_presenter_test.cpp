// The story screen as the terminal shows it.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "../story/DialogueFixture.h"
#include "app/TerminalPresenter.h"
#include "debug/Autobot.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/SpriteRenderer.h"
#include "stage/LooksController.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

using quendal::TerminalPresenter;

class StoryPresenter : public DialogueFixture {
protected:
    std::string Frame(double dt = 0.05) {
        out.str("");
        engine::Engine::Step(dt);
        presenter.Present();
        return out.str();
    }
    std::string Input(const std::string& line) {
        out.str("");
        presenter.Handle(line);
        return out.str();
    }
    std::ostringstream out;
    TerminalPresenter presenter{out, false};
};

TEST_F(StoryPresenter, SpeakerAndTextAppearAtTheTypewritersPaceAndEnterCompletesThenTaps) {
    engine::Prefab::Register("CH/maren", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("maren", parent);
        engine::GameObject::Create("maren", go->transform())->AddComponent<engine::SpriteRenderer>();
        return go;
    });
    Play(1, {{"pnj", "Maren"}, {"text", "Tide is low."}, {"bg1img", "harbour"}, {"pnj1img", "maren"}});
    std::string first = Frame();
    EXPECT_NE(first.find("[stage] bg: harbour | chars: maren@1 speaking | fg: - | sounds: - | fx: -"),
              std::string::npos)
        << first;
    EXPECT_EQ(Frame(), "Maren: T");
    EXPECT_EQ(Frame(), "i");
    Input("");  // completes the text
    EXPECT_EQ(Frame(), "de is low.\n");
    EXPECT_TRUE(story->RecordedForTests().stepRequests.empty());
    Input("");
    EXPECT_EQ(story->RecordedForTests().stepRequests, std::vector<std::string>{"2"});
    EXPECT_EQ(Frame(), "") << "nothing changed";
}

TEST_F(StoryPresenter, TheStageLineNamesEachCharactersSlotSpeakingStateAndZoom) {
    for (std::string name : {"maren", "tobias"})
        engine::Prefab::Register("CH/" + name, [name](engine::Transform* parent) {
            auto* go = engine::GameObject::Create(name, parent);
            engine::GameObject::Create(name + "_smile", go->transform())
                ->AddComponent<engine::SpriteRenderer>();
            return go;
        });
    Play(1, {{"pnj", "Maren"},
             {"text", "x"},
             {"pnj1img", "maren_smile_zoom"},
             {"pnj2img", "tobias_smile"},
             {"pnj3img", "nobody_smile"}});
    std::string first = Frame();
    EXPECT_NE(first.find("| chars: maren@1 speaking (zoom) | tobias@2 grey | fg: -"), std::string::npos)
        << first;
}

TEST_F(StoryPresenter, TheStageLineNamesEachForegroundsPlaceAndActionAndTheMoodsTarget) {
    LooksController* looks = LooksController::Instance();
    looks->BackgroundMaterial();
    looks->CharactersMaterial();
    engine::Engine::Step();
    engine::Prefab::Register("FG/lamp", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("lamp", parent);
        go->AddComponent<engine::SpriteRenderer>();
        return go;
    });
    Play(1, {{"text", "x"},
             {"looks", "sunny(50)|3"},
             {"fg1img", "lamp"},
             {"fg1x", "2"},
             {"fg1y", "3"},
             {"fg1translation", "horizontal|5|1"},
             {"fg1fade", "in|1"}});
    std::string shown = Frame(1.0 / 60);
    EXPECT_NE(shown.find("| fg: lamp (2,3) sliding, fading in |"), std::string::npos) << shown;
    EXPECT_NE(shown.find("| mood: sunny 50% temp 0.06 blending"), std::string::npos) << shown;
    for (int i = 0; i < 200; ++i) shown = Frame(1.0 / 60) + shown;
    EXPECT_NE(shown.find("| fg: lamp (2,3) | sounds"), std::string::npos) << "at rest:\n" << shown;
    EXPECT_NE(shown.find("| mood: sunny 50% temp 0.06 |"), std::string::npos) << shown;
}

TEST_F(StoryPresenter, TheStageLineNamesTheBlurAndZoomOfEachBackgroundAndTheCamerasMoves) {
    for (std::string path : {"BG/harbour", "BG_flou/harbour", "CH/maren"})
        engine::Prefab::Register(path, [path](engine::Transform* parent) {
            auto* go = engine::GameObject::Create(path, parent);
            go->AddComponent<engine::SpriteRenderer>();
            return go;
        });
    Play(1, {{"text", "x"},
             {"bg1img", "harbour"},
             {"pnj1img", "maren_smile_zoom"},
             {"camerazoom", "8"},
             {"cameratranslate", "2|1"},
             {"vibrationimage", true}});
    std::string shown = Frame(1.0 / 60);
    EXPECT_NE(shown.find("[stage] bg: harbour (blurred, zoom 1.05) |"), std::string::npos) << shown;
    EXPECT_NE(shown.find("| camera: size 8, moving to 2,1, shaking"), std::string::npos) << shown;
    for (int i = 0; i < 150; ++i) shown = Frame(1.0 / 60);
    shown = presenter.StageLine();
    EXPECT_NE(shown.find("bg: harbour (blurred, zoom 1.05) |"), std::string::npos) << shown;
    EXPECT_NE(shown.find("| camera: size 8 at 2,1"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("shaking"), std::string::npos) << shown;

    Play(2, {{"text", "y"}, {"bg1img", "harbour"}, {"bg1zoom", "-1.2"}, {"bg1fade", "out|1"}});
    Frame(1.0 / 60);
    shown = presenter.StageLine();
    EXPECT_NE(shown.find("bg: harbour (mirrored, zoom 1.2, fading out) |"), std::string::npos) << shown;

    // A shake's zoom on its way: the seen size with two decimals at most.
    Play(3, {{"text", "z"}, {"bg1img", "harbour"}, {"vibrationimage", true}});
    for (int i = 0; i < 10; ++i) Frame(1.0 / 60);
    shown = presenter.StageLine();
    EXPECT_TRUE(std::regex_search(shown, std::regex("camera: size 7\\.[0-9]{1,2} at 2,1, shaking"))) << shown;
}

TEST_F(StoryPresenter, ChoicesAreNumberedWithTheSecondsLeftAndAnswerByNumber) {
    engine::Json second = Row(2, {{"text", "Run"}, {"next", "9"}});
    story->ParseDictionary(Reply(1, Row(1, {{"text", "Hide"}, {"type", "timer,5,8"}}), &second, 2));
    std::string shown = Frame();
    EXPECT_NE(shown.find("  [1] Hide\n  [2] Run\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("(5 s left)"), std::string::npos) << shown;
    shown.clear();
    for (int i = 0; i < 22; ++i) shown += Frame();
    EXPECT_NE(shown.find("(4 s left)"), std::string::npos) << shown;
    Input("2");
    EXPECT_EQ(story->RecordedForTests().stepRequests, std::vector<std::string>{"9"});
}

TEST_F(StoryPresenter, APopupOverTheBoxTakesTheNumbersUntilItCloses) {
    engine::Json second = Row(2, {{"text", "Run"}, {"next", "9"}});
    story->ParseDictionary(Reply(1, Row(1, {{"text", "Hide"}}), &second, 2));
    EXPECT_NE(Frame().find("  [1] Hide\n  [2] Run\n"), std::string::npos);
    bool no = false;
    UI_Confirm::Instance()->Display(
        nullptr, [&] { no = true; }, "Leave the story?");
    std::string shown = Frame();
    EXPECT_EQ(shown, "Leave the story?\n  [1] Yes\n  [2] No\n") << "going under a cover prints nothing";
    EXPECT_EQ(Input(""), "(nothing to tap)\n") << "no tap reaches the box beneath";
    Input("2");
    EXPECT_TRUE(no);
    EXPECT_TRUE(story->RecordedForTests().stepRequests.empty()) << "2 was the popup's, not the second choice";
    EXPECT_NE(Frame().find("  [1] Hide\n  [2] Run\n"), std::string::npos) << "the choices come back";
}

TEST_F(StoryPresenter, InputPromptTakesATypedLine) {
    Play(1, {{"var", "$firstname"}, {"text", "Name?"}});
    EXPECT_NE(Frame().find("(type a line to answer: )"), std::string::npos);
    Input("Bob");
    EXPECT_EQ(SavesManager::Instance()->GetCurrentActiveProfile()->GetToken("firstname"), "Bob");
}

TEST_F(StoryPresenter, TypedAheadLinesWaitWhileAStepIsInFlightButPopupsStillTakeThem) {
    Play(1, {{"pnj", "Maren"}, {"text", "Tide is low."}});
    Frame();
    EXPECT_TRUE(TerminalPresenter::AcceptsInput()) << "the dialogue box takes a tap";
    story->nextInProgress = true;
    EXPECT_FALSE(TerminalPresenter::AcceptsInput()) << "a tap now would be ignored, so the line waits";
    UI_Alert::Instance()->Display(nullptr, "You earned 20 energy!");
    Frame();
    EXPECT_TRUE(TerminalPresenter::AcceptsInput()) << "a popup shown meanwhile takes it";
    story->nextInProgress = false;
}

// A line typed ahead waits for a screen that takes its kind instead of being lost.
TEST_F(StoryPresenter, EachKindOfLineWaitsForAScreenThatTakesIt) {
    auto accepts = [](const std::string& line) {
        return TerminalPresenter::AcceptsInput(TerminalPresenter::Parse(line));
    };
    engine::Json second = Row(2, {{"text", "Run"}, {"next", "9"}});
    story->ParseDictionary(Reply(1, Row(1, {{"text", "Hide"}, {"type", "timer,5,8"}}), &second, 2));
    Frame();
    EXPECT_FALSE(accepts("")) << "two buttons: an Enter has nothing to tap";
    EXPECT_FALSE(accepts("Bob")) << "no input field";
    EXPECT_TRUE(accepts("2"));
    EXPECT_FALSE(accepts("7")) << "no such button";
    // A one-button popup over the choice takes the Enter.
    UI_Alert::Instance()->Display(nullptr, "You earned 20 energy!");
    Frame();
    EXPECT_TRUE(accepts(""));
    EXPECT_EQ(Input(""), "");
    Frame();
    EXPECT_FALSE(accepts("")) << "closed: the choice is back on top";

    Play(3, {{"var", "$firstname"}, {"text", "Name?"}});
    for (int i = 0; i < 40 && !accepts("Bob"); ++i) Frame();
    EXPECT_TRUE(accepts("Bob"));
    EXPECT_TRUE(accepts("b")) << "the back key always has a taker";
}

TEST_F(StoryPresenter, ASpeakerChangeAloneNeverPrintsTheOldLineAgain) {
    Play(1, {{"pnj", ""}, {"text", "Bells."}});
    Frame();
    Input("");  // completes the text
    std::string shown = Frame();
    story->_currentDBRow->_PNJ = "Maren";
    UI_Dialogue::Instance()->_speakerUI->_label->text = "Maren";
    UI_Dialogue::Instance()->_speakerUI->Show();
    std::string next = Frame();
    EXPECT_EQ(next.find("Bells."), std::string::npos) << next;
}

// A popup or a log line that comes while the typewriter writes takes lines of its own, and the
// line it cut is written again whole when it goes on, so it is never read in pieces.
TEST_F(StoryPresenter, ALineCutByAPopupOrALogLineIsWrittenAgainWhole) {
    std::ostringstream logged;
    TerminalPresenter withLog{logged, true, false};  // errors only
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            engine::Engine::Step(0.05);
            withLog.Present();
        }
    };
    Play(1, {{"pnj", "Maren"}, {"text", "Tide is low."}});
    frames(3);
    ASSERT_EQ(logged.str().substr(logged.str().size() - 9), "Maren: Ti") << "the line is being written";
    UI_Alert::Instance()->Display(nullptr, "You earned 20 energy!");
    frames(2);
    engine::Debug::LogError("Save failed");
    frames(30);

    const std::string all = logged.str();
    const std::string line = "Maren: Tide is low.";
    EXPECT_NE(all.find("\nYou earned 20 energy!\n  [1] OK\n"), std::string::npos) << all;
    EXPECT_NE(all.find("\n[error] Save failed\n"), std::string::npos) << all;
    EXPECT_EQ(all.substr(all.size() - line.size() - 1), line + "\n") << all;
    std::istringstream lines(all);
    int cut = 0;
    for (std::string printed; std::getline(lines, printed);) {
        if (printed.starts_with("[") || printed.starts_with("  [") || printed.starts_with("You earned"))
            continue;
        EXPECT_TRUE(line.starts_with(printed) && printed.starts_with("Maren: ")) << "a piece: " << printed;
        cut += printed != line;
    }
    EXPECT_EQ(cut, 2) << "cut twice, then written whole\n" << all;

    // Without the log option a warning is not a player's to read; an error is.
    logged.str("");
    engine::Debug::LogWarning("GetServerTime");
    engine::Debug::Log("Loading Config from server");
    engine::Debug::LogError("Save failed");
    EXPECT_EQ(logged.str(), "[error] Save failed\n");
}

// The stage changing while the typewriter writes (a slide ending) waits for the end of the line.
TEST_F(StoryPresenter, StageChangesWhileALineIsWrittenWaitForItsEnd) {
    engine::Prefab::Register("FG/lamp", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("lamp", parent);
        go->AddComponent<engine::SpriteRenderer>();
        return go;
    });
    Play(1, {{"pnj", "Maren"},
             {"text", "Tide is low, the boats are in."},
             {"fg1img", "lamp"},
             {"fg1translation", "horizontal|5|1"}});
    std::string all;
    for (int i = 0; i < 60; ++i) all += Frame();
    const std::string line = "Maren: Tide is low, the boats are in.\n";
    const size_t text = all.find(line);
    ASSERT_NE(text, std::string::npos) << "the line is written in one piece:\n" << all;
    EXPECT_LT(all.find("| fg: lamp (0,0) sliding |"), text) << all;
    EXPECT_GT(all.find("| fg: lamp (0,0) |"), text) << "the slide's end comes after the line:\n" << all;
}

// Typed at a terminal, a line's echo ends the line being written: it is written again whole.
TEST_F(StoryPresenter, ALineTypedAtATerminalCutsTheLineBeingWritten) {
    Play(1, {{"pnj", "Maren"}, {"text", "Tide is low."}});
    Frame();
    EXPECT_EQ(Frame(), "Maren: T");
    presenter.LineEchoed();  // the terminal shows the Enter as a new line
    EXPECT_EQ(Frame(), "Maren: Ti");
    Input("");  // completes the text
    EXPECT_EQ(Frame(), "de is low.\n");
}

// For a pipe or a file the line is written once it is whole: an error line meanwhile leaves no
// piece of it behind.
TEST_F(StoryPresenter, AnOutputNobodyWatchesGetsEachLineWhole) {
    std::ostringstream pipe;
    TerminalPresenter piped{pipe, true, false};
    piped.WriteLinesWhole(true);
    Play(1, {{"pnj", "Maren"}, {"text", "Tide is low."}});
    for (int i = 0; i < 40; ++i) {
        engine::Engine::Step(0.05);
        if (i == 3) engine::Debug::LogError("the tide table is late");
        piped.Present();
    }
    const std::string all = pipe.str();
    const size_t error = all.find("[error] the tide table is late\n");
    const size_t line = all.find("Maren: Tide is low.\n");
    ASSERT_NE(line, std::string::npos) << all;
    EXPECT_LT(error, line) << all;
    EXPECT_EQ(all.find("Maren: "), line) << "no piece of the line before it:\n" << all;
    EXPECT_EQ(all.find("Maren: ", line + 1), std::string::npos) << all;
}

// A test build lays its debug bar (the menu button and the autobot switch) over the dialogue box.
class TestBuildStoryPresenter : public StoryPresenter {
protected:
    void SetUp() override {
        StoryPresenter::SetUp();
        settings->testBuild = true;
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
        story = HistoireEngine::Instance.get();
        dialogue = UI_Dialogue::Instance();
        dialogue->_typeWriterCharsPerSecond = 20;
    }
    const TerminalPresenter::ScreenView* View(const std::string& name) {
        for (const auto& view : TerminalPresenter::Collect())
            if (view.name == name) return &view;
        return nullptr;
    }
};

TEST_F(TestBuildStoryPresenter, EnterTapsTheStoryAndTheDebugBarAnswersOnlyToItsNumbers) {
    Play(1, {{"text", "Tide is low."}});
    std::string shown = Frame();
    const auto* bot = View("UI_AutobotWidget");
    ASSERT_NE(bot, nullptr) << "the bar is shown in a test build:\n" << shown;
    ASSERT_EQ(bot->buttons.size(), 1u);
    EXPECT_NE(shown.find("] [ ] Autobot\n"), std::string::npos) << shown;
    const int botNumber = bot->firstButton;

    EXPECT_TRUE(TerminalPresenter::AcceptsInput(TerminalPresenter::Parse("")));
    Input("");  // completes the text
    Frame();
    Input("");  // taps on
    EXPECT_EQ(story->RecordedForTests().stepRequests, std::vector<std::string>{"2"});
    EXPECT_FALSE(Autobot::Instance()->IsPlaying()) << "the tap was the story's";

    EXPECT_EQ(Input(std::to_string(botNumber)), "");
    EXPECT_TRUE(Autobot::Instance()->IsPlaying()) << "its number still reaches the switch";
    Autobot::Instance()->StopAutobot();
}
