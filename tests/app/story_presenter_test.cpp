// The story screen as the terminal shows it.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <sstream>

#include "../story/DialogueFixture.h"
#include "app/TerminalPresenter.h"
#include "debug/Autobot.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/SpriteRenderer.h"
#include "framework/i18n.h"
#include "stage/LooksController.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

using quendal::TerminalPresenter;

namespace {
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}
}  // namespace

class StoryPresenter : public DialogueFixture {
protected:
    std::string Frame(double dt = 0.05) {
        out.str("");
        engine::Engine::Step(dt);
        presenter.Present();
        return out.str();
    }
    // The frames until a new screen's stage line is printed (once it holds still), and what
    // they printed.
    std::string Staged(double dt = 0.05) {
        std::string all;
        for (double t = 0; t < 1.2 && all.find("[stage]") == std::string::npos; t += dt) all += Frame(dt);
        return all;
    }
    std::string Input(const std::string& line) {
        out.str("");
        presenter.Handle(line);
        return out.str();
    }
    // Lists as a --debug play does from now on: the stage line in its technical form.
    void ListForDebug() {
        made.reset();
        made.emplace(out, false, true, true);
    }
    // A stage template of one sprite, its object named `name`.
    static void SpriteTemplate(const std::string& path, std::string name) {
        engine::Prefab::Register(path, [name](engine::Transform* parent) {
            auto* go = engine::GameObject::Create(name, parent);
            go->AddComponent<engine::SpriteRenderer>();
            return go;
        });
    }
    // A character template with one layer.
    static void CharacterTemplate(const std::string& name, std::string layer) {
        engine::Prefab::Register("CH/" + name, [name, layer](engine::Transform* parent) {
            auto* go = engine::GameObject::Create(name, parent);
            engine::GameObject::Create(layer, go->transform())->AddComponent<engine::SpriteRenderer>();
            return go;
        });
    }
    std::ostringstream out;
    std::optional<TerminalPresenter> made{std::in_place, out, false};
    TerminalPresenter& presenter = *made;
};

TEST_F(StoryPresenter, SpeakerAndTextAppearAtTheTypewritersPaceAndEnterCompletesThenTaps) {
    CharacterTemplate("maren", "maren");
    Play(1, {{"pnj", "Maren"}, {"text", "Tide is low."}, {"bg1img", "harbour"}, {"pnj1img", "maren"}});
    // The stage first, once it holds still; the text waits for it, then goes at the typewriter's pace.
    std::string first = Staged();
    const size_t stage = first.find("[stage] The harbour | Maren (speaking) | [0] Sound on\n");
    EXPECT_NE(stage, std::string::npos) << first;
    EXPECT_NE(first.find("\nMaren: Ti", stage), std::string::npos) << first;
    EXPECT_NE(first.back(), '\n') << "the line is being written:\n" << first;
    Input("");  // completes the text
    const std::string all = first + Frame();
    EXPECT_TRUE(all.ends_with("\nMaren: Tide is low.\n")) << all;
    EXPECT_TRUE(story->RecordedForTests().stepRequests.empty());
    Input("");
    EXPECT_EQ(story->RecordedForTests().stepRequests, std::vector<std::string>{"2"});
    EXPECT_EQ(Frame(), "") << "nothing changed";
}

TEST_F(StoryPresenter, TheStageLineNamesEachCharactersSlotSpeakingStateAndZoom) {
    for (std::string name : {"maren", "tobias"}) CharacterTemplate(name, name + "_smile");
    Play(1, {{"pnj", "Maren"},
             {"text", "x"},
             {"pnj1img", "maren_smile_zoom"},
             {"pnj2img", "tobias_smile"},
             {"pnj3img", "nobody_smile"}});
    ListForDebug();
    std::string first = Staged();
    EXPECT_NE(first.find("| chars: maren@1 speaking (zoom) | tobias@2 grey | fg: -"), std::string::npos)
        << first;
}

// By default the line says what a player sees once the stage has settled, by the titles of the
// place and the characters, in the interface language; the controllers' own words (slots,
// coordinates, what slides or blends) are for --debug.
TEST_F(StoryPresenter, TheStageLineForAPlayerNamesThePlaceWhoSpeaksAndTheLightInTheirLanguage) {
    for (std::string path : {"BG/harbour", "BG_flou/harbour", "FG/lamp"}) SpriteTemplate(path, path);
    for (std::string name : {"maren", "tobias"}) CharacterTemplate(name, name + "_smile");
    LooksController* looks = LooksController::Instance();
    looks->BackgroundMaterial();
    looks->CharactersMaterial();
    engine::Engine::Step();
    const engine::Json row = {{"pnj", "Maren"},
                              {"text", "x"},
                              {"bg1img", "harbour"},
                              {"pnj1img", "maren_smile"},
                              {"pnj2img", "tobias_smile"},
                              {"looks", "sunny(50)|3"},
                              {"fg1img", "lamp"},
                              {"fg1translation", "horizontal|5|1"},
                              {"camerazoom", "8"},
                              {"cameratranslate", "2|1"},
                              {"vibrationimage", true}};
    Play(1, row);
    std::string shown = Staged(1.0 / 60);
    EXPECT_NE(shown.find("[stage] The harbour | Maren (speaking), Tobias | Light: sunny | [0] Sound on\n"),
              std::string::npos)
        << shown;
    for (const char* word : {"sliding", "blending", "moving", "shaking", "@", "(2,", "%", "camera"})
        EXPECT_EQ(shown.find(word), std::string::npos) << word << " in:\n" << shown;
    EXPECT_NE(presenter.StageLine().find("sliding"), std::string::npos) << "--debug still says it";
    for (int i = 0; i < 200; ++i) shown += Frame(1.0 / 60);
    EXPECT_EQ(Count(shown, "[stage]"), 1u) << "the moves ending print nothing:\n" << shown;

    i18n::GetInstance()->SetLocalLanguage("FR");
    engine::Json alone = row;
    alone.erase("pnj2img");
    Play(2, alone);
    shown = Staged(1.0 / 60);
    i18n::GetInstance()->SetLocalLanguage("EN");
    EXPECT_NE(shown.find("[scène] Le port | Maren (parle) | Lumière : ensoleillée | [0] Son activé\n"),
              std::string::npos)
        << shown;
}

TEST_F(StoryPresenter, TheStageLineNamesEachForegroundsPlaceAndActionAndTheMoodsTarget) {
    LooksController* looks = LooksController::Instance();
    looks->BackgroundMaterial();
    looks->CharactersMaterial();
    engine::Engine::Step();
    SpriteTemplate("FG/lamp", "lamp");
    Play(1, {{"text", "x"},
             {"looks", "sunny(50)|3"},
             {"fg1img", "lamp"},
             {"fg1x", "2"},
             {"fg1y", "3"},
             {"fg1translation", "horizontal|5|1"},
             {"fg1fade", "in|1"}});
    ListForDebug();
    std::string shown = Staged(1.0 / 60);
    EXPECT_NE(shown.find("| fg: lamp (2,3) sliding, fading in |"), std::string::npos) << shown;
    EXPECT_NE(shown.find("| mood: sunny 50% temp 0.06 blending"), std::string::npos) << shown;
    // At rest, the line says so; the slide and the fade ending are not a new line of their own.
    for (int i = 0; i < 200; ++i) shown = Frame(1.0 / 60) + shown;
    EXPECT_EQ(shown.find("[stage]", shown.find("[stage]") + 1), std::string::npos) << shown;
    shown = presenter.StageLine();
    EXPECT_NE(shown.find("| fg: lamp (2,3) | sounds"), std::string::npos) << "at rest:\n" << shown;
    EXPECT_NE(shown.find("| mood: sunny 50% temp 0.06 |"), std::string::npos) << shown;
}

TEST_F(StoryPresenter, TheStageLineNamesTheBlurAndZoomOfEachBackgroundAndTheCamerasMoves) {
    for (std::string path : {"BG/harbour", "BG_flou/harbour", "CH/maren"}) SpriteTemplate(path, path);
    Play(1, {{"text", "x"},
             {"bg1img", "harbour"},
             {"pnj1img", "maren_smile_zoom"},
             {"camerazoom", "8"},
             {"cameratranslate", "2|1"},
             {"vibrationimage", true}});
    ListForDebug();
    std::string shown = Staged(1.0 / 60);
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
    std::string shown = Staged();
    EXPECT_NE(shown.find("  [1] Hide\n  [2] Run\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("(5 s left)"), std::string::npos) << shown;
    // Its ticks print nothing: the time left is said once, as the choice starts.
    shown.clear();
    for (int i = 0; i < 22; ++i) shown += Frame();
    EXPECT_EQ(shown.find(" s left)"), std::string::npos) << shown;
    Input("2");
    EXPECT_EQ(story->RecordedForTests().stepRequests, std::vector<std::string>{"9"});
}

TEST_F(StoryPresenter, APopupOverTheBoxTakesTheNumbersUntilItCloses) {
    engine::Json second = Row(2, {{"text", "Run"}, {"next", "9"}});
    story->ParseDictionary(Reply(1, Row(1, {{"text", "Hide"}}), &second, 2));
    EXPECT_NE(Staged().find("  [1] Hide\n  [2] Run\n"), std::string::npos);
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
    EXPECT_NE(Staged().find("(Type your answer in the box, then confirm: )"), std::string::npos);
    Input("Bob");
    EXPECT_EQ(SavesManager::Instance()->GetCurrentActiveProfile()->GetToken("firstname"), "Bob");
}

// The input box's drawn Confirm is numbered and sends what the box holds, as its button does; an
// empty line is no answer and presses nothing.
TEST_F(StoryPresenter, TheInputBoxsConfirmIsNumberedAndSendsTheBoxsAnswer) {
    Play(1, {{"var", "$firstname"}, {"text", "Name?"}});
    const std::string confirm = i18n::Translate("DIALOGUE_INPUT_CONFIRM");
    const std::string shown = Staged();
    EXPECT_NE(shown.find("  [1] " + confirm + "\n  (Type your answer in the box, then confirm: )"),
              std::string::npos)
        << shown;
    EXPECT_EQ(Input(""), "(nothing to tap)\n");
    EXPECT_EQ(Input("1"), "(the box is empty: type your answer first)\n")
        << "an empty box's Confirm says why";
    dialogue->_inputUI->_inputPro->SetTextWithoutNotify("Ilse");  // typed into the box
    EXPECT_EQ(Input("1"), "");
    EXPECT_EQ(SavesManager::Instance()->GetCurrentActiveProfile()->GetToken("firstname"), "Ilse");
}

TEST_F(StoryPresenter, TypedAheadLinesWaitWhileAStepIsInFlightButPopupsStillTakeThem) {
    Play(1, {{"pnj", "Maren"}, {"text", "Tide is low."}});
    Frame();
    EXPECT_TRUE(TerminalPresenter::AcceptsInput()) << "the dialogue box takes a tap";
    Seam().nextInProgress = true;
    EXPECT_FALSE(TerminalPresenter::AcceptsInput()) << "a tap now would be ignored, so the line waits";
    UI_Alert::Instance()->Display(nullptr, "You earned 20 energy!");
    Frame();
    EXPECT_TRUE(TerminalPresenter::AcceptsInput()) << "a popup shown meanwhile takes it";
    Seam().nextInProgress = false;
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
    story->CurrentScreenDBRow()->_PNJ = "Maren";
    UI_Dialogue::Instance()->_speakerUI->_label->text = "Maren";
    UI_Dialogue::Instance()->_speakerUI->Show();
    std::string next = Frame();
    EXPECT_EQ(next.find("Bells."), std::string::npos) << next;
}

// A popup or an error that comes while the typewriter writes takes lines of its own after the
// rest of the line, written at once: the line is printed once, whole. Without the log option the
// error goes to the error stream, not into the listing, and a warning is not a player's to read.
TEST_F(StoryPresenter, ALineCutByAPopupOrAnErrorIsFinishedAtOnceAndPrintedOnce) {
    std::ostringstream logged;
    std::ostringstream errors;
    TerminalPresenter withLog{logged, true, false, false, errors};  // errors only
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            engine::Engine::Step(0.05);
            withLog.Present();
        }
    };
    auto writing = [&](const std::string& part) {
        for (int i = 0; i < 40 && logged.str().find(part) == std::string::npos; ++i) frames(1);
        return logged.str().find(part) != std::string::npos && logged.str().back() != '\n';
    };
    Play(1, {{"pnj", "Maren"}, {"text", "Tide is low, the boats are in."}});
    ASSERT_TRUE(writing("Maren: Ti")) << "the line is being written:\n" << logged.str();
    UI_Alert::Instance()->Display(nullptr, "You earned 20 energy!");
    frames(2);
    EXPECT_NE(logged.str().find("Maren: Tide is low, the boats are in.\nYou earned 20 energy!\n  [1] OK\n"),
              std::string::npos)
        << logged.str();
    UI_Alert::Instance()->Hide();
    frames(40);
    EXPECT_EQ(Count(logged.str(), "the boats are in."), 1u) << logged.str();

    Play(2, {{"pnj", "Maren"}, {"text", "The ferry is late again tonight."}});
    ASSERT_TRUE(writing("Maren: Th")) << logged.str();
    engine::Debug::LogError("Save failed");
    EXPECT_TRUE(logged.str().ends_with("Maren: The ferry is late again tonight.\n")) << logged.str();
    frames(40);
    EXPECT_EQ(Count(logged.str(), "late again"), 1u) << logged.str();
    EXPECT_EQ(logged.str().find("[error]"), std::string::npos) << logged.str();
    EXPECT_TRUE(errors.str().ends_with("\n[error] Save failed\n")) << errors.str();

    errors.str("");
    logged.str("");
    engine::Debug::LogWarning("GetServerTime");
    engine::Debug::Log("Loading Config from server");
    EXPECT_EQ(logged.str() + errors.str(), "");

    // With the log's listing, its lines are a part of it, errors too.
    std::ostringstream listing;
    TerminalPresenter all{listing, true, true};
    engine::Debug::LogError("Save failed");
    EXPECT_EQ(listing.str(), "[error] Save failed\n");
}

// The stage is printed once a screen: what runs towards its place (a slide ending) prints nothing,
// and a part that comes while the typewriter writes (a new mood) waits for the line's end.
TEST_F(StoryPresenter, TheStageLineIsPrintedOnceAScreenAndAgainOnlyWhenAPartComes) {
    SpriteTemplate("FG/lamp", "lamp");
    LooksController* looks = LooksController::Instance();
    looks->BackgroundMaterial();
    looks->CharactersMaterial();
    engine::Engine::Step();
    Play(1, {{"pnj", "Maren"},
             {"text", "Tide is low, the boats are in, and the harbour is quiet tonight."},
             {"fg1img", "lamp"},
             {"fg1translation", "horizontal|5|1"}});
    ListForDebug();
    std::string all = Staged();
    EXPECT_NE(all.find("| fg: lamp (0,0) sliding |"), std::string::npos) << all;
    looks->Load("sunny(50)|0");
    for (int i = 0; i < 100; ++i) all += Frame();
    const std::string line = "Maren: Tide is low, the boats are in, and the harbour is quiet tonight.\n";
    const size_t text = all.find(line);
    ASSERT_NE(text, std::string::npos) << "the line is written in one piece:\n" << all;
    EXPECT_LT(all.find("[stage]"), text) << all;
    const size_t mood = all.find("[stage]", text);
    EXPECT_NE(mood, std::string::npos) << "the new mood after the line:\n" << all;
    EXPECT_NE(all.find("| mood: sunny 50%", mood), std::string::npos) << all;
    EXPECT_EQ(all.find("[stage]", mood + 1), std::string::npos) << "the slide's end prints nothing:\n" << all;
}

// Typed at a terminal, a line's echo ends the line being written: it is written again whole.
TEST_F(StoryPresenter, ALineTypedAtATerminalCutsTheLineBeingWritten) {
    Play(1, {{"pnj", "Maren"}, {"text", "Tide is low."}});
    const std::string first = Staged();
    ASSERT_NE(first.find("\nMaren: T"), std::string::npos) << first;
    ASSERT_NE(first.back(), '\n') << first;
    presenter.LineEchoed();  // the terminal shows the Enter as a new line
    std::string again = Frame();
    Input("");  // completes the text
    again += Frame();
    // Written over the piece and the echo, up one row and cleared: on screen the line shows once.
    EXPECT_EQ(again, "\x1b[1A\r\x1b[JMaren: Tide is low.\n");
}

// For a pipe or a file the line is written once it is whole: an error line meanwhile leaves no
// piece of it behind.
TEST_F(StoryPresenter, AnOutputNobodyWatchesGetsEachLineWhole) {
    std::ostringstream pipe;
    TerminalPresenter piped{pipe, true, true};  // the log's listing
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
    ASSERT_EQ(bot->controls.size(), 1u);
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

// A line that comes while a popup covers the box waits until the player can read it, and is then
// printed once.
TEST_F(StoryPresenter, ALineComingUnderAPopupWaitsForItToClose) {
    UI_Confirm::Instance()->Display(
        nullptr, [] {}, "Leave the story?");
    Play(1, {{"pnj", "Maren"}, {"text", "Tide is low."}});
    std::string shown;
    for (int i = 0; i < 40; ++i) shown += Frame();
    EXPECT_EQ(shown.find("Tide is low."), std::string::npos) << shown;
    Input("2");
    shown.clear();
    for (int i = 0; i < 60; ++i) shown += Frame();
    EXPECT_EQ(Count(shown, "Maren: Tide is low.\n"), 1u) << shown;
}
