// The story autobot's settings, screen kinds, step chain and popups, without a story on stage.
#include <gtest/gtest.h>

#include <functional>

#include "GameTest.h"
#include "debug/Autobot.h"
#include "debug/UI_AutobotWidget.h"
#include "debug/UI_DebugMenuAutobotWindow.h"
#include "engine/Engine.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "story/HistoireDBRow.h"
#include "story/UI_EndGame.h"
#include "story/UI_UnlockedSideStory.h"
#include "ui/toolkit/UI_Alert.h"

namespace {

// Steps the engine by set amounts of time so that the bot's chain of steps falls at known moments,
// and checks its pace, its reading of a screen's kind and what makes it stop. Settings pass
// through the stored preferences both ways: on its first frame the bot loads them, puts defaults
// in place of values out of range and saves the result, so a test must store its values before
// that frame. The widget and the settings window act on the same single bot.
class AutobotTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        settings->testBuild = true;
    }
    Autobot* Bot() {
        Autobot* bot = Autobot::Instance();
        engine::Engine::Step();  // its first frame loads the stored settings
        return bot;
    }
    // The fallback of -1 tells a key that was never saved from a stored 0, which is a valid
    // setting.
    static int Stored(const char* key) { return MyPlayerPrefs::GetInt(key, -1); }
};

}  // namespace

TEST_F(AutobotTest, FirstRunLoadsTheDefaultsAndSavesThemBack) {
    Autobot* bot = Bot();
    EXPECT_EQ(bot->gameObject()->name(), "Autobot");
    // The normal pace is the middle of the range from 0.001 to 2.0 seconds: (0.001 + 2.0) / 2 =
    // 1.0005.
    EXPECT_NEAR(bot->TimeInterval(), 1.0005f, 1e-5);
    EXPECT_EQ(bot->Speed(), Autobot::SpeedMode::NORMAL);
    EXPECT_EQ(bot->ChoiceMode(), Autobot::ChoiceType::RANDOM);
    EXPECT_EQ(bot->SecretSceneChoiceMode(), Autobot::SecretSceneChoiceType::ALWAYS_UNLOCK);
    EXPECT_TRUE(bot->IsAutoClosePopup());
    // Nothing had set this key, so finding 1 shows that the load wrote the default back.
    EXPECT_EQ(Stored(KorvPlayerPrefs::AUTOBOT_AUTO_CLOSE_POPUP), 1);
    EXPECT_EQ(Stored(KorvPlayerPrefs::AUTOBOT_SPEED), 2);
}

TEST_F(AutobotTest, OutOfRangeStoredValuesLoadAsDefaultsAndAreSavedBackSo) {
    // Stored before Bot(), whose first frame reads them. The first three are out of range and fall
    // back to 2, 0 and 0; the 0 for auto-close is a real choice and must survive the load.
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::AUTOBOT_SPEED, 7);
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::AUTOBOT_CHOICE_MODE, 9);
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::AUTOBOT_SECRETSCENE_CHOICE_MODE, 5);
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::AUTOBOT_AUTO_CLOSE_POPUP, 0);
    Autobot* bot = Bot();
    EXPECT_EQ(bot->Speed(), Autobot::SpeedMode::NORMAL);
    EXPECT_FALSE(bot->IsAutoClosePopup());
    EXPECT_EQ(Stored(KorvPlayerPrefs::AUTOBOT_SPEED), 2);
    EXPECT_EQ(Stored(KorvPlayerPrefs::AUTOBOT_CHOICE_MODE), 0);
    EXPECT_EQ(Stored(KorvPlayerPrefs::AUTOBOT_SECRETSCENE_CHOICE_MODE), 0);
}

TEST_F(AutobotTest, PresetsAndPercentMapToIntervalsAndBack) {
    Autobot* bot = Bot();
    // The five presets lie evenly over the range, 0.49975 s apart: 0.001, 0.50075, 1.0005, 1.50025
    // and 2.0.
    const std::pair<Autobot::SpeedMode, float> presets[] = {
        {Autobot::SpeedMode::VERY_FAST, 0.001f}, {Autobot::SpeedMode::FAST, 0.50075f},
        {Autobot::SpeedMode::NORMAL, 1.0005f},   {Autobot::SpeedMode::SLOW, 1.50025f},
        {Autobot::SpeedMode::VERY_SLOW, 2.0f},
    };
    for (auto [mode, interval] : presets) {
        bot->SetSpeed(mode);
        EXPECT_NEAR(bot->TimeInterval(), interval, 1e-5) << Autobot::SpeedName(mode);
        EXPECT_EQ(bot->Speed(), mode);
        // The enum's own number is what gets stored, so reordering SpeedMode would change the
        // meaning of settings already saved.
        EXPECT_EQ(Stored(KorvPlayerPrefs::AUTOBOT_SPEED), static_cast<int>(mode));
    }
    // The percentage runs over the same range as the presets: 0.001 + 0.5 * 1.999 = 1.0005. The
    // loop left the bot on VERY_SLOW, so reading NORMAL shows that the mode follows the interval.
    bot->SetTimeIntervalPercent(0.5f);
    EXPECT_NEAR(bot->TimeInterval(), 1.0005f, 1e-5);
    EXPECT_EQ(bot->Speed(), Autobot::SpeedMode::NORMAL);
}

// The kind of a screen is the row's own, not the engine's type text that never changes.
TEST_F(AutobotTest, TheScreenKindComesFromTheRowOnScreen) {
    struct Case {
        std::string type, var;
        Autobot::ScreenKind kind;
    };
    // Arguments after the comma do not change the kind, and "time" counts as timed just as "timer"
    // does. A variable to fill makes an input screen when the type is empty, and a type with no
    // kind of its own, such as "secret", is read as dialogue.
    const Case cases[] = {
        {"", "", Autobot::ScreenKind::DIALOGUE},
        {"choix", "", Autobot::ScreenKind::CHOICE},
        {"timer,8,4", "", Autobot::ScreenKind::TIMED_CHOICE},
        {"time", "", Autobot::ScreenKind::TIMED_CHOICE},
        {"", "firstname", Autobot::ScreenKind::INPUT},
        {"cutscene,intro", "", Autobot::ScreenKind::CUTSCENE},
        {"secret,3,true,0,0", "", Autobot::ScreenKind::DIALOGUE},
    };
    for (const Case& c : cases) {
        HistoireDBRow row;
        row._TYPE = c.type;
        row._VAR = c.var;
        EXPECT_EQ(Autobot::KindOf(&row), c.kind) << c.type << "/" << c.var;
    }
    // No row on screen is read as dialogue too.
    EXPECT_EQ(Autobot::KindOf(nullptr), Autobot::ScreenKind::DIALOGUE);
}

// Stop and play while a step still waits: the older chain ends, so the pace stays one step each
// interval instead of two.
TEST_F(AutobotTest, StopAndPlayAgainLeavesOneStepChain) {
    Autobot* bot = Bot();
    std::vector<bool> states;
    bot->OnChangeStateEvent += engine::Delegate<void(bool)>([&](bool playing) { states.push_back(playing); });
    bot->PlayAutobot();
    bot->PlayAutobot();  // already playing: nothing
    // Stops halfway through the first 1.0005 s wait, while the first chain still has a step
    // pending.
    engine::Engine::StepSeconds(0.5);
    bot->StopAutobot();
    bot->PlayAutobot();
    EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(log.Contains("Autobot Started: Going next every 1.0005 seconds"));
    // A first chain left alive would also step at about 1.0, 2.0 and 3.0 s, giving six steps
    // instead of three.
    engine::Engine::StepSeconds(3.1);  // the new chain steps at 1.5, 2.5 and 3.5 s
    EXPECT_EQ(bot->_steps, 3u);
    bot->StopAutobot();
    engine::Engine::StepSeconds(3);
    EXPECT_EQ(bot->_steps, 3u) << "a stopped bot takes no step";
}

TEST_F(AutobotTest, WithAutoCloseOffAPopupStopsTheBotElseItIsClosed) {
    auto* alert = engine::GameObject::Create("Alert")->AddComponent<UI_Alert>();
    auto* unlocked = engine::GameObject::Create("Unlocked")->AddComponent<UI_UnlockedSideStory>();
    Autobot* bot = Bot();
    bot->SetSpeed(Autobot::SpeedMode::VERY_FAST);
    int answered = 0;
    // Each popup brings its own test of being closed: the alert counts answers, and exactly one is
    // wanted, while the side story window is judged by its display state.
    struct Case {
        const char* popup;
        std::function<void()> open;
        std::function<bool()> closed;
    };
    const Case cases[] = {
        {"alert",
         [&] { alert->Display(UI_Alert::CallbackEventHandler([&] { ++answered; }), "out of energy"); },
         [&] { return answered == 1; }},
        // Left up, it would stay over every later screen of the play.
        {"unlocked side story", [&] { unlocked->Show(); },
         [&] { return unlocked->DisplayState() == KorvUI::DisplayStateAttribute::HIDDEN; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        answered = 0;
        bot->SetIsAutoClosePopup(true);
        bot->PlayAutobot();
        c.open();
        // Very fast means a step every 0.001 s, so 1.6 s leaves the bot ample time to notice the
        // popup and close it.
        engine::Engine::StepSeconds(1.6);
        EXPECT_TRUE(c.closed());
        EXPECT_TRUE(bot->IsPlaying());

        // Turned off while the bot is still playing, so the same popup now has to stop a running
        // bot and stay open. The answer count goes back to zero first, or the alert would still
        // read as closed from the first half.
        bot->SetIsAutoClosePopup(false);
        answered = 0;
        c.open();
        engine::Engine::StepSeconds(1.6);
        EXPECT_FALSE(bot->IsPlaying());
        EXPECT_FALSE(c.closed());
    }
}

TEST_F(AutobotTest, TheEndOfTheStoryStopsTheBotWhichSaysSoAndLeavesTheEndOnScreen) {
    auto* end = engine::GameObject::Create("EndGame")->AddComponent<UI_EndGame>();
    auto* alert = engine::GameObject::Create("Alert")->AddComponent<UI_Alert>();
    alert->_mainTextLabel = engine::GameObject::Create("AlertText")->AddComponent<engine::RichText>();
    Autobot* bot = Bot();
    bot->SetSpeed(Autobot::SpeedMode::VERY_FAST);
    struct Case {
        const char* end;
        std::function<void()> open;
        std::function<bool()> shown;
    };
    const Case cases[] = {
        {"the end screen", [&] { end->Show(); },
         [&] { return end->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN; }},
        {"the last chapter's dead end", [&] { alert->Display(nullptr, i18n::Translate("END_STORY_DEAD")); },
         [&] { return alert->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        // Cleared for each case, so that the count below covers one ending only.
        log.Clear();
        bot->PlayAutobot();
        // Half a second with nothing open proves that the bot runs, so the stop that follows comes
        // from the ending.
        engine::Engine::StepSeconds(0.5);
        ASSERT_TRUE(bot->IsPlaying());
        c.open();
        engine::Engine::StepSeconds(2);
        EXPECT_FALSE(bot->IsPlaying());
        // Exactly one message, though the 2 s stepped would hold a great many steps at this pace.
        EXPECT_EQ(log.Count("The story has ended: the autobot stops"), 1u) << log.All();
        EXPECT_TRUE(c.shown()) << "left for the tester to see";
        // Hides both windows, whichever was opened, and lets a second pass so that the next case
        // starts on a clear screen.
        end->Hide();
        alert->Hide();
        engine::Engine::StepSeconds(1);
    }
}

TEST_F(AutobotTest, TheWidgetTogglesTheBotAndTheWindowShowsItsSettings) {
    auto* widget = engine::GameObject::Create("AutobotWidget")->AddComponent<UI_AutobotWidget>();
    widget->_hideOnStop = true;
    auto* window = engine::GameObject::Create("AutobotWindow")->AddComponent<UI_DebugMenuAutobotWindow>();
    auto* button = engine::GameObject::Create("AutoClose")->AddComponent<TabButton>();
    window->_autoClosePopupBtn = button;
    engine::Engine::Step();
    // The first press starts the bot and shows the widget; the second stops it and, with
    // _hideOnStop set, hides the widget as well.
    widget->OnPointerDown({});
    EXPECT_TRUE(Autobot::Instance()->IsPlaying());
    EXPECT_EQ(widget->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    widget->OnPointerDown({});
    EXPECT_FALSE(Autobot::Instance()->IsPlaying());
    EXPECT_EQ(widget->DisplayState(), KorvUI::DisplayStateAttribute::HIDDEN);

    // Refresh copies the bot's setting to the button, which is selected because auto-close is on
    // by default.
    window->Refresh();
    EXPECT_TRUE(button->IsSelected());
    window->ToggleAutoClosePopup();
    EXPECT_FALSE(Autobot::Instance()->IsAutoClosePopup());
    EXPECT_FALSE(button->IsSelected());
    // No frame runs between these calls and the checks, so each setter has to save through the bot
    // at once: worst choice as 5, no secret scene as 2, very slow as 4.
    window->SetNormalChoiceModeWorst();
    window->SetSecretSceneChoiceModeNone();
    window->SetTimeIntervalVerySlow();
    EXPECT_EQ(Stored(KorvPlayerPrefs::AUTOBOT_CHOICE_MODE), 5);
    EXPECT_EQ(Stored(KorvPlayerPrefs::AUTOBOT_SECRETSCENE_CHOICE_MODE), 2);
    EXPECT_EQ(Stored(KorvPlayerPrefs::AUTOBOT_SPEED), 4);
}
