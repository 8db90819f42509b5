/*
 * Checks tooltips and countdown labels, both of which depend on when frames pass. The tooltip
 * tests make sure that showing one hides the others and that a toggle acts one frame late. The
 * countdown tests set a duration and a callback, call Go, then step the clock and compare the
 * label text and the number of callbacks.
 */
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/RichText.h"
#include "engine/Toggle.h"
#include "ui/toolkit/Chrono.h"
#include "ui/toolkit/UI_Tooltip.h"

using namespace engine;
using State = KorvUI::DisplayStateAttribute;

class Tooltips : public testsupport::GameTest {
protected:
    UI_Tooltip* AddTooltip(const std::string& name) {
        auto* tooltip = GameObject::Create(name)->AddComponent<UI_Tooltip>();
        // Tooltips made here share one counter, so a test compares it before and after a step
        // rather than with a fixed number.
        tooltip->OnHideEvent += [this](KorvUI*) { ++hides; };
        return tooltip;
    }
    int hides = 0;
};

TEST_F(Tooltips, StartHiddenAndShowingOneHidesTheOthers) {
    UI_Tooltip* a = AddTooltip("a");
    UI_Tooltip* b = AddTooltip("b");
    UI_Tooltip* gone = AddTooltip("gone");
    EXPECT_EQ(a->DisplayState(), State::HIDDEN);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    Object::DestroyImmediate(gone->gameObject());  // stays listed, skipped

    a->Show();
    b->Show();
    EXPECT_EQ(a->DisplayState(), State::HIDDEN);
    EXPECT_EQ(b->DisplayState(), State::SHOWN);
    int hidesBefore = hides;
    // Showing the tooltip that is already shown must raise no further hide event, neither for
    // itself nor for the others.
    b->Show();
    EXPECT_EQ(b->DisplayState(), State::SHOWN);
    EXPECT_EQ(hides, hidesBefore);
}

TEST_F(Tooltips, ToggleSwitchesTheTooltipOneFrameLater) {
    UI_Tooltip* tooltip = AddTooltip("tip");
    auto* toggle = GameObject::Create("toggle")->AddComponent<Toggle>();
    // The value is changed without raising the toggle's event, so only the direct call below can
    // move the tooltip.
    toggle->SetIsOnWithoutNotify(false);
    tooltip->UIClick_OnToggleChangeState(toggle);
    EXPECT_EQ(tooltip->DisplayState(), State::HIDDEN);
    Engine::Step();
    EXPECT_EQ(tooltip->DisplayState(), State::SHOWN);

    toggle->SetIsOnWithoutNotify(true);
    tooltip->UIClick_OnToggleChangeState(toggle);
    Engine::Step();
    EXPECT_EQ(tooltip->DisplayState(), State::HIDDEN);

    // A toggle gone before the frame changes nothing.
    tooltip->UIClick_OnToggleChangeState(toggle);
    // The request is already waiting for the next frame when its toggle is destroyed, so the
    // delayed part has to cope with a missing toggle.
    Object::DestroyImmediate(toggle->gameObject());
    Engine::Step();
    EXPECT_EQ(tooltip->DisplayState(), State::HIDDEN);
}

TEST_F(Tooltips, KeyIsShownMarkedAndLoggedAsTemporary) {
    UI_Tooltip* tooltip = AddTooltip("tip");
    tooltip->_richText = tooltip->gameObject()->AddComponent<RichText>();
    tooltip->set_LocalizationKey("HELP_ENERGY");
    EXPECT_EQ(tooltip->_richText->text, "(KEY) HELP_ENERGY");
    EXPECT_TRUE(log.Contains("UI_Tooltip: TODO : This not the final result."));
}

class Countdown : public testsupport::GameTest {
protected:
    // The label is added to the same object before the chrono that writes to it. The false passed
    // with the callback keeps the object active at the end;
    // ZeroDurationCallsBackInsideGoAndCanDeactivate passes true instead.
    Chrono* AddChrono(float seconds) {
        auto* go = GameObject::Create("chrono");
        label = go->AddComponent<RichText>();
        auto* chrono = go->AddComponent<Chrono>();
        chrono->SetSec(seconds);
        chrono->SetCallback(false, [this] { ++ended; });
        return chrono;
    }
    RichText* label = nullptr;
    int ended = 0;
};

TEST_F(Countdown, FirstRefreshCutsWholeSeconds) {
    // By the first refresh a little time has passed, so just under 90 seconds remain and the
    // fraction is cut: 89 seconds, or 01:29. In the same way 11100 seconds show as 03:04:59.
    const std::pair<float, const char*> cases[] = {{90, "01:29"}, {3 * 3600 + 5 * 60, "03:04:59"}};
    for (auto [seconds, shown] : cases) {
        Chrono* chrono = AddChrono(seconds);
        Engine::Step();
        chrono->Go();
        EXPECT_EQ(label->text, "");
        Engine::StepFrames(2);  // the first fixed step falls in the second frame
        EXPECT_EQ(label->text, shown);
        Object::DestroyImmediate(chrono->gameObject());
    }
}

TEST(ChronoFormat, DropsDaysAndUsesTheShortFormWithoutHours) {
    // The full day is dropped, leaving 1799 seconds. That is less than an hour, so the hours part
    // is left out: 29:59.
    EXPECT_EQ(Chrono::Format(86400 + 29 * 60 + 59), "29:59");
    EXPECT_EQ(Chrono::Format(86400 + 3600), "01:00:00");
    EXPECT_EQ(Chrono::Format(59.9996f), "01:00");  // rounded to the millisecond first
    EXPECT_EQ(Chrono::Format(0), "00:00");
}

TEST_F(Countdown, EndsOnceAtZeroOnTheSteppedClock) {
    Chrono* chrono = AddChrono(3);
    chrono->Go();
    // 0.1 seconds remain, so the label already reads zero though the countdown has not ended. The
    // next 0.2 seconds carry it past the end, and the extra second checks that the callback is not
    // repeated.
    Engine::StepSeconds(2.9);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(label->text, "00:00");  // under a second left
    Engine::StepSeconds(0.2);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(chrono->_isEnded);
    EXPECT_FALSE(chrono->_isStarted);
    Engine::StepSeconds(1);
    EXPECT_EQ(ended, 1);

    chrono->SetSec(61);  // Go again restarts it
    chrono->Go();
    Engine::StepFrames(2);
    EXPECT_EQ(label->text, "01:00");
}

TEST_F(Countdown, ZeroDurationCallsBackInsideGoAndCanDeactivate) {
    Chrono* chrono = AddChrono(0);
    // Replaces the callback from AddChrono. No frame is stepped in this test, so the count, the
    // label and the deactivation must all come from within Go.
    chrono->SetCallback(true, [this] { ++ended; });
    chrono->Go();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(label->text, "00:00");
    EXPECT_FALSE(chrono->gameObject()->activeSelf());
}
