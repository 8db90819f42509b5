#include <gtest/gtest.h>

#include <sstream>

#include "GameTest.h"
#include "TempDir.h"
#include "app/Game.h"
#include "app/TerminalPresenter.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/InputField.h"
#include "engine/RichText.h"
#include "scenes/GlobalPopups.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

using namespace engine;
using quendal::TerminalPresenter;

class Presenter : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SceneManager::RegisterScene("Popups", scenes::BuildGlobalPopups);
        SceneManager::LoadSceneImmediate("Popups");
        Engine::Step();
    }
    // Runs a frame and shows it, as the app does; returns what was printed.
    std::string Frame() {
        out.str("");
        Engine::Step();
        presenter.Present();
        return out.str();
    }
    std::string Input(const std::string& line) {
        out.str("");
        presenter.Handle(line);
        return out.str();
    }
    // A shown screen with a label, two buttons and a hidden part.
    KorvUI* Panel(const std::string& name, int* pressed) {
        auto* go = GameObject::Create(name);
        auto* screen = go->AddComponent<KorvUI>();
        GameObject::Create("Title", go->transform())->AddComponent<RichText>()->text =
            "<b>Chapter</b> one<color=#FFFFFF00> still hidden</color>";
        GameObject::Create("Blank", go->transform())->AddComponent<RichText>()->text =
            "<color=#00000000>...</color>";
        auto* faded = GameObject::Create("Faded", go->transform());
        faded->AddComponent<CanvasGroup>()->alpha = 0;
        GameObject::Create("Ghost", faded->transform())->AddComponent<RichText>()->text = "ghost";
        auto* nested = GameObject::Create("Nested", go->transform())->AddComponent<KorvUI>();
        GameObject::Create("Inner", nested->transform())->AddComponent<RichText>()->text = "inner";
        for (const char* label : {"Play", "Shop"}) {
            auto* b = GameObject::Create(label, go->transform());
            b->AddComponent<Button>()->onClick += [pressed, label] { *pressed = label[0] == 'P' ? 1 : 2; };
            GameObject::Create("Label", b->transform())->AddComponent<RichText>()->text = label;
        }
        screen->Show();
        return screen;
    }

    std::ostringstream out;
    TerminalPresenter presenter{out, false};
};

TEST_F(Presenter, AlertRaisedByTheGameAppearsOnceAndItsButtonAnswersIt) {
    int answered = 0;
    UI_Alert::Instance()->Display([&] { ++answered; }, "Connection lost");
    std::string shown = Frame();
    EXPECT_NE(shown.find("== UI_Alert ==\nConnection lost\n  [1] OK\n"), std::string::npos) << shown;
    EXPECT_EQ(Frame(), "") << "printed when it appears or changes, not every frame";
    EXPECT_EQ(Input(""), "") << "Enter taps the popup's only button";
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(Frame(), "(UI_Alert closed)\n");
    EXPECT_EQ(Input(""), "(nothing to tap)\n");
}

TEST_F(Presenter, ShowsVisibleTextsAndNumbersButtonsAcrossScreens) {
    int pressed = 0;
    Panel("UI_Home", &pressed);
    UI_Confirm::Instance()->Display([&] { pressed = 3; }, "Leave?");
    std::string shown = Frame();
    EXPECT_EQ(shown,
              "== UI_Home ==\nChapter one\n  [1] Play\n  [2] Shop\n"
              "== UI_Confirm ==\nLeave?\n  [3] Yes\n  [4] No\n");
    EXPECT_EQ(Input("2"), "");
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(Input("9"), "(no button 9)\n");
    EXPECT_EQ(Input(""), "(nothing to tap)\n") << "two buttons: a tap picks none";
    EXPECT_EQ(Input("3"), "");
    EXPECT_EQ(pressed, 3);
    EXPECT_EQ(Frame(), "(UI_Confirm closed)\n");

    // A screen whose view changes is printed again; a refused press says so.
    GameObject::Find("Title")->GetComponent<RichText>()->text = "Chapter two";
    GameObject::Find("Shop")->GetComponent<Button>()->interactable = false;
    EXPECT_EQ(Frame(), "== UI_Home ==\nChapter two\n  [1] Play\n  [2] Shop\n");
    EXPECT_EQ(Input("2"), "(button 2 is not available)\n");
}

TEST_F(Presenter, TextGoesToTheShownInputField) {
    EXPECT_EQ(Input("Mira"), "(no input field is shown)\n");
    auto* go = GameObject::Create("UI_Name");
    go->AddComponent<KorvUI>()->Show();
    auto* field = GameObject::Create("Field", go->transform())->AddComponent<InputField>();
    std::string submitted;
    field->onSubmit += [&](std::string s) { submitted = s; };
    EXPECT_NE(Frame().find("(type a line to answer: )"), std::string::npos);
    EXPECT_EQ(Input("Mira"), "");
    EXPECT_EQ(submitted, "Mira");
}

class PlayPopups : public testsupport::EngineTest {};

TEST_F(PlayPopups, BackKeyOnTheEmptyStackAsksToQuitAndIsAnsweredByNumber) {
    testsupport::TempDir data;
    // A first run: the consent popup is on screen below the question and holds 1 to 4.
    std::istringstream in("b\n6\nb\n5\n");
    std::ostringstream out;
    int code =
        quendal::Play({data.Path().string(), std::string(QUENDAL_SOURCE_DIR) + "/content", -1}, in, out);
    const std::string shown = out.str();
    engine::Engine::Reset();
    EXPECT_EQ(code, 0);
    const std::string question = "== UI_Confirm ==\nQuit the game?\n  [5] Yes\n  [6] No\n";
    const size_t first = shown.find(question);
    ASSERT_NE(first, std::string::npos) << shown;
    const size_t closed = shown.find("(UI_Confirm closed)", first);
    ASSERT_NE(closed, std::string::npos) << "6 answers no: the question closes" << shown;
    EXPECT_NE(shown.find(question, closed), std::string::npos) << "asked again" << shown;
    EXPECT_TRUE(engine::Application::QuitRequested()) << "5 answers yes: the game quits";
}
