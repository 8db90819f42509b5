/*
 * Exercises the alert, confirm and choice popups together with the stack of back-key callbacks
 * they share. Displaying a popup pushes an entry on that stack and answering it takes one off, so
 * the tests check the stack's size as closely as the popup's state. A press of Escape runs the
 * newest entry, and with an empty stack it asks whether to quit, or quits at once where no confirm
 * popup exists. Callbacks append a word to a list in the fixture, which shows which answer ran,
 * how often and in what order.
 */
#include <gtest/gtest.h>

#include "framework/i18n.h"

#include "GameTest.h"
#include "engine/Input.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"
#include "ui/toolkit/UI_InterfaceBackground.h"
#include "ui/toolkit/UI_PopupChoice.h"

using namespace engine;
using State = KorvUI::DisplayStateAttribute;
using Callback = engine::Delegate<void()>;

// Labels hold the current translation of their key.
static std::string T(const std::string& key) {
    // Looked up at the moment of comparison, so the expectations hold in whichever language is
    // active.
    return i18n::GetInstance()->getTranslation(key);
}

class Popups : public testsupport::GameTest {
protected:
    // The popups must be loaded before their instances are fetched. A failed assertion here is
    // fatal, and GoogleTest then skips the test body, so the tests use these pointers unchecked.
    void SetUp() override {
        GameTest::SetUp();
        LoadGlobalPopups();
        alert = UI_Alert::Instance();
        confirm = UI_Confirm::Instance();
        choice = UI_PopupChoice::Instance();
        ASSERT_TRUE(alert && confirm && choice && BackButton::GetInstance());
    }
    // The word is copied into the callback, but the fixture is held by pointer: run it only while
    // the test is alive.
    Callback Note(const std::string& what) {
        return [this, what] { answers.push_back(what); };
    }
    // A reference to the live list, so each call sees the current entries. It needs a BackButton
    // instance.
    static std::vector<BackButton::BackButtonCallback>& Stack() { return BackButton::GetInstance()->List; }
    static void Back() {
        // The key is only queued here; the step that follows delivers it and runs the callback.
        Input::QueueKeyDown(KeyCode::Escape);
        Engine::Step();
    }

    UI_Alert* alert = nullptr;
    UI_Confirm* confirm = nullptr;
    UI_PopupChoice* choice = nullptr;
    std::vector<std::string> answers;
};

TEST_F(Popups, StackRunsTheNewestEntryOnceThenAsksWhetherToQuit) {
    BackButton::Register(Note("first"));
    BackButton::Register(Note("second"));
    Back();
    EXPECT_EQ(answers, (std::vector<std::string>{"second"}));
    EXPECT_EQ(log.Count("escape"), 1u);
    // The second press reaches "first", since running an entry also removes it. With two entries
    // registered, the stack is empty after two presses.
    Back();
    EXPECT_TRUE(Stack().empty());

    Back();  // empty stack: the quit question
    EXPECT_EQ(confirm->DisplayState(), State::SHOWN);
    EXPECT_EQ(confirm->_mainTextLabel->text, T("QUITTER_JEU"));
    // The quit question has its own entry on the stack, so this press reaches it as a No and does
    // not count as a press on an empty stack.
    Back();  // closes the question, nothing else
    EXPECT_EQ(confirm->DisplayState(), State::HIDDEN);
    EXPECT_FALSE(Application::QuitRequested());
    EXPECT_TRUE(Stack().empty());
    Back();
    EXPECT_EQ(confirm->DisplayState(), State::SHOWN) << "asks again";
    confirm->Yes();
    EXPECT_TRUE(Application::QuitRequested()) << "yes quits through the quit path";
}

TEST_F(Popups, AlertShowsOnceAnswersOnceAndTheBackKeyClosesItWithoutItsAction) {
    alert->Display(Note("ok"), "first");
    // Ignored because the alert is already up: the text stays "first" and the stack keeps a single
    // entry.
    alert->Display(Note("ignored"), "second");
    EXPECT_EQ(alert->_mainTextLabel->text, "first");
    EXPECT_EQ(alert->_okLabel->text, T("OK"));
    EXPECT_EQ(Stack().size(), 1u);
    EXPECT_TRUE(log.Contains("UI_Alert: Display Alert popup: first"));
    alert->Yes();
    EXPECT_EQ(answers, (std::vector<std::string>{"ok"}));
    EXPECT_EQ(alert->DisplayState(), State::HIDDEN);
    EXPECT_TRUE(Stack().empty());

    // An OK callback that asks for another alert: the alert is still up, so it is ignored.
    alert->Display([this] { alert->Display(Note("nested"), "nested"); }, "outer");
    // The nested request is made while Yes is still running. Were the alert hidden before its
    // callback ran, the nested one would be shown here and leave an entry on the stack.
    alert->Yes();
    EXPECT_EQ(alert->DisplayState(), State::HIDDEN);
    EXPECT_TRUE(Stack().empty());

    answers.clear();
    alert->Display(Note("ok"), "third");
    Back();
    EXPECT_EQ(alert->DisplayState(), State::HIDDEN);
    EXPECT_TRUE(answers.empty()) << "the back key does not run the OK action";
    EXPECT_TRUE(Stack().empty());
}

TEST_F(Popups, ConfirmAnswersThroughTheRightCallbackAndMayReopenFromIt) {
    confirm->Display(Note("yes"), Note("no"), "Sure?");
    EXPECT_EQ(confirm->_yesLabel->text, T("OUI"));
    EXPECT_EQ(confirm->_noLabel->text, T("NON"));
    // The call with default button labels writes no such log line; the one further down that names
    // both labels does.
    EXPECT_FALSE(log.Contains("Display Confirm popup"));
    confirm->Yes();
    EXPECT_EQ(answers, (std::vector<std::string>{"yes"}));
    EXPECT_TRUE(Stack().empty());

    // A yes callback that opens a new confirm: shown, with its own answers.
    answers.clear();
    confirm->Display([this] { confirm->Display(Note("yes2"), Note("no2"), "Again?", "Sure", "Never"); },
                     Note("no"), "Once?");
    // Unlike the alert, the confirm ends up shown: closing the first question must not hide the
    // one opened from its callback, nor replace its answers.
    confirm->Yes();
    EXPECT_EQ(confirm->DisplayState(), State::SHOWN);
    EXPECT_EQ(confirm->_mainTextLabel->text, "Again?");
    EXPECT_EQ(confirm->_yesLabel->text, "Sure");
    EXPECT_TRUE(log.Contains("UI_Confirm: Display Confirm popup: Again?"));
    // The back key answers No, and it has to be the reopened question's "no2", not the "no" given
    // first.
    Back();
    EXPECT_EQ(answers, (std::vector<std::string>{"no2"}));
    EXPECT_EQ(confirm->DisplayState(), State::HIDDEN);
}

TEST_F(Popups, ConfirmDisplayedTwiceKeepsTheLastAnswersAndLeavesOneBackEntry) {
    confirm->Display(Note("yes1"), Note("no1"), "one");
    confirm->Display(Note("yes2"), Note("no2"), "two");
    EXPECT_EQ(confirm->_mainTextLabel->text, "two");
    // A second Display is accepted here, where the alert ignores it, and each one adds a back
    // entry. Yes then removes one of the two.
    EXPECT_EQ(Stack().size(), 2u);
    confirm->Yes();
    EXPECT_EQ(answers, (std::vector<std::string>{"yes2"}));
    // Fatal on purpose: with an empty stack the next press would open the quit question and the
    // checks after it would mislead.
    ASSERT_EQ(Stack().size(), 1u);
    Back();  // runs No on the hidden popup: the last no answer again
    EXPECT_EQ(answers, (std::vector<std::string>{"yes2", "no2"}));
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(confirm->IsReady());
}

TEST_F(Popups, ChoiceLabelsItsCancelAndAnswersOnce) {
    choice->Display(Note("one"), Note("two"), Note("cancel"), "Pick", "Left", "Right");
    EXPECT_EQ(choice->_choice3Label->text, T("CANCEL"));
    EXPECT_TRUE(log.Contains("UI_PopupChoice: Display Choice popup: Pick"));
    choice->Choice2();
    EXPECT_EQ(answers, (std::vector<std::string>{"two"}));
    EXPECT_TRUE(Stack().empty());

    // An explicit empty label is kept as it is; the translated CANCEL is used when the argument is
    // left out, as above.
    choice->Display(Note("one"), Note("two"), Note("cancel"), "Pick", "Left", "Right", "");
    EXPECT_EQ(choice->_choice3Label->text, "");
    // The back key takes the third answer, so the cancel callback runs although its button has no
    // text.
    Back();
    EXPECT_EQ(answers, (std::vector<std::string>{"two", "cancel"}));
    EXPECT_EQ(choice->DisplayState(), State::HIDDEN);
    EXPECT_TRUE(Stack().empty());
}

TEST_F(Popups, ShownPopupTakesTapsAndTheDimmedBackgroundFollowsIt) {
    auto* fade = confirm->GetComponent<TweenUICanvasGroupAlpha>();
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->_canvasGroup->interactable) << "hidden popups let taps through";
    confirm->Display(Note("yes"), "Sure?");
    // Taps are accepted from the call itself, while the alpha needs frames to change. The 0.3 s
    // steps give the fade time to finish.
    EXPECT_TRUE(fade->_canvasGroup->interactable);
    Engine::StepSeconds(0.3);
    EXPECT_EQ(fade->_canvasGroup->alpha, 1.0f);
    EXPECT_EQ(UI_InterfaceBackground::Instance()->DisplayState(), State::SHOWN);
    // No callback was given for No, and the popup still closes.
    confirm->No();
    Engine::StepSeconds(0.3);
    EXPECT_EQ(fade->_canvasGroup->alpha, 0.0f);
    EXPECT_EQ(UI_InterfaceBackground::Instance()->DisplayState(), State::HIDDEN);
}

// Uses the plain game fixture, which loads no popups, so neither BackButton nor UI_Confirm has an
// instance at the start.
class BackKeyWithoutStack : public testsupport::GameTest {};

TEST_F(BackKeyWithoutStack, RegisterAndUnregisterDoNothingAndWithoutConfirmTheKeyQuits) {
    // Both calls are static and must cope with a null instance, as in a scene that carries no
    // stack.
    BackButton::Register([] {});
    BackButton::Unregister([] {});
    EXPECT_EQ(BackButton::GetInstance(), nullptr);

    // A stack but no confirm popup: the back key on the empty stack quits at once.
    GameObject::Create("BackButton")->AddComponent<BackButton>();
    // The stack exists now but nothing was registered on it, so the key falls through to the quit
    // path without a question.
    Input::QueueKeyDown(KeyCode::Escape);
    Engine::Step();
    EXPECT_TRUE(Application::QuitRequested());
}
