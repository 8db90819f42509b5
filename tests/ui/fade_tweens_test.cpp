/*
 * Plays the tweens that fade canvas groups, blend colours, fill images and pulse a red overlay,
 * and checks the value each leg starts from and ends on. PlayForward and PlayReverse start a leg,
 * directly or through a screen's Show and Hide, and the engine is then stepped. A step slightly
 * longer than the leg lets a test read the final value exactly, while a shorter one catches it
 * under way. Progression tells which end was reached or that a leg is still running.
 */
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/SpriteRenderer.h"
#include "engine/ValueAnimation.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"
#include "ui/toolkit/TweenUIColor.h"
#include "ui/toolkit/TweenUIImageFill.h"
#include "ui/toolkit/TweenUIRedAlpha.h"

using namespace engine;
using Progress = TweenUIBase::ProgressionType;

class FadeTweens : public testsupport::GameTest {
protected:
    // A panel whose canvas group starts at `alpha`; the tween wakes with it.
    static TweenUICanvasGroupAlpha* Panel(float alpha, bool handleInteractable = true) {
        auto* go = GameObject::Create("panel");
        go->SetActive(false);
        go->AddComponent<CanvasGroup>()->alpha = alpha;
        auto* fade = go->AddComponent<TweenUICanvasGroupAlpha>();
        fade->_handleInteractableStatus = handleInteractable;
        go->SetActive(true);
        return fade;
    }
    // The image is pure red, so a write to more than the alpha would show in the other channels.
    // Both ends are set while the object is inactive and are in place when the tween wakes.
    static TweenUIRedAlpha* Pulse(float alpha, float origine, float destination) {
        auto* go = GameObject::Create("red");
        go->SetActive(false);
        go->AddComponent<Image>()->color = {1, 0, 0, alpha};
        auto* red = go->AddComponent<TweenUIRedAlpha>();
        red->Origine = origine;
        red->Destination = destination;
        go->SetActive(true);
        return red;
    }
};

TEST_F(FadeTweens, ScreenFadedInThenOutEndsWhereItBeganAndNoLongerTakesInput) {
    auto* go = GameObject::Create("screen");
    go->SetActive(false);
    auto* group = go->AddComponent<CanvasGroup>();
    group->alpha = 0;
    go->AddComponent<TweenUICanvasGroupAlpha>();
    auto* screen = go->AddComponent<KorvUI>();
    // As a child of the screen, the button depends on the canvas group above it, so it shows what
    // the group's flags do to a real control.
    auto* button = GameObject::Create("ok", go->transform())->AddComponent<Button>();
    go->SetActive(true);
    EXPECT_FALSE(group->interactable) << "an invisible panel takes no input from its wake on";
    EXPECT_FALSE(group->blocksRaycasts);

    screen->Show();
    EXPECT_TRUE(button->IsInteractable()) << "input is switched on by the play call, not at the leg end";
    Engine::StepSeconds(0.55);
    EXPECT_EQ(group->alpha, 1.0f);

    screen->Hide();
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    // The press is refused while the panel is still visible: input is cut as the fade-out starts,
    // not when it ends.
    EXPECT_FALSE(button->Press());
    Engine::StepSeconds(0.55);
    EXPECT_EQ(group->alpha, 0.0f) << "back where it began";
    EXPECT_EQ(go->GetComponent<TweenUICanvasGroupAlpha>()->Progression(), Progress::Origin);
    EXPECT_TRUE(go->activeSelf()) << "the fade takes the screen out, not a deactivation";
}

TEST_F(FadeTweens, CanvasGroupWakeAndLegEndsAtTheirEdges) {
    // Invisible at wake: no input, whatever the interactable option says.
    auto* quiet = Panel(0, false);
    EXPECT_FALSE(quiet->_canvasGroup->interactable);
    quiet->PlayForward();
    EXPECT_FALSE(quiet->_canvasGroup->interactable) << "the option off leaves input alone";

    // Already at its destination: the leg ends inside the call; with ping-pong the reverse
    // leg starts there too.
    auto* full = Panel(1);
    full->pingPong = true;
    full->PlayForward();
    EXPECT_EQ(full->_canvasGroup->alpha, 1.0f);
    EXPECT_EQ(full->Progression(), Progress::In_Progress) << "the reverse leg runs";
    Engine::StepSeconds(0.25);
    EXPECT_LT(full->_canvasGroup->alpha, 1.0f);

    // Shown again while it fades out: fully visible by the next frame.
    auto* panel = Panel(0);
    panel->PlayForward();
    Engine::StepSeconds(0.6);
    panel->PlayReverse();
    Engine::StepSeconds(0.2);
    // The fade-out is well under way here, so being back at 1 a single frame after the next play
    // means a jump and not another full fade.
    ASSERT_LT(panel->_canvasGroup->alpha, 0.9f);
    panel->PlayForward();
    Engine::Step();
    EXPECT_EQ(panel->_canvasGroup->alpha, 1.0f);
    EXPECT_EQ(panel->Progression(), Progress::Destination);

    // A reverse play on a panel that never played fades from where it stands and finds
    // nothing to unregister.
    auto* never = Panel(0.4f);
    never->backButtonRegister = true;
    never->PlayReverse();
    Engine::StepSeconds(0.55);
    EXPECT_EQ(never->_canvasGroup->alpha, 0.0f);
    EXPECT_FALSE(never->_canvasGroup->blocksRaycasts);
}

TEST_F(FadeTweens, RedAlphaPulsesAsARisingSawtoothKeepingItsColour) {
    auto* red = Pulse(0.2f, 0.2f, 1.0f);
    red->pingPong = true;
    Engine::Step();  // the start hook starts the pulse
    int drops = 0;
    float last = red->_image->color.a;
    // 210 frames are 3.5 s at 60 frames a second. With rises of about one second, the drops come
    // near 1, 2 and 3 s, and the spare half second keeps the count of 3 clear of a boundary.
    for (int frame = 0; frame < 60 * 3 + 30; ++frame) {
        Engine::Step();
        const Color c = red->_image->color;
        ASSERT_EQ(c.r, 1.0f);
        ASSERT_EQ(c.g, 0.0f);
        ASSERT_GE(c.a, 0.2f);
        ASSERT_LE(c.a, 1.0f);
        // A rise from 0.2 to 1 over some 60 frames gains about 0.013 a frame, so a loss of more
        // than 0.5 can only be the fall from near 1 back to 0.2.
        if (c.a < last - 0.5f) {
            ++drops;
            EXPECT_EQ(c.a, 0.2f) << "drops straight back to the origin";
        }
        last = c.a;
    }
    EXPECT_EQ(drops, 3) << "one pulse about every Duration";

    // The timed choice's stop: ping-pong off, stop at the destination end. The running rise
    // ends, drops to the origin and the tween stays there.
    red->pingPong = false;
    red->StopTweener(true);
    Engine::StepSeconds(1.1);
    EXPECT_EQ(red->_image->color.a, 0.2f);
    // Progression records that the rise was completed, not where the colour stands: it says
    // Destination while the alpha is back at the origin.
    EXPECT_EQ(red->Progression(), Progress::Destination);
    EXPECT_FALSE(red->_stopRequested);
    // Another second is about one more rise, so an alpha still at 0.2 shows that no new pulse
    // began.
    Engine::StepSeconds(1.0);
    EXPECT_EQ(red->_image->color.a, 0.2f);
}

TEST_F(FadeTweens, RedAlphaPackageReverseHoldsTheOrigin) {
    auto* red = Pulse(0.7f, 0.1f, 0.9f);
    // With the custom tweener off, the leg runs as a ValueAnimation on the object, which is what
    // lets the test count the running animations below.
    red->_useCustomTweener = false;
    red->PlayReverse();
    Engine::Step();
    // The alpha began at 0.7, away from both ends, so reading 0.1 after one frame shows that the
    // reverse leg jumps to the origin instead of fading to it.
    EXPECT_FLOAT_EQ(red->_image->color.a, 0.1f);
    Engine::StepSeconds(0.5);
    EXPECT_FLOAT_EQ(red->_image->color.a, 0.1f);
    EXPECT_EQ(ValueAnimation::On(red->gameObject()).size(), 1u) << "held for one Duration";
    // The animation was still there after about 0.52 s and must be gone after about 1.12 s, which
    // brackets a Duration of one second.
    Engine::StepSeconds(0.6);
    EXPECT_TRUE(ValueAnimation::On(red->gameObject()).empty());

    red->PlayForward();  // from the fixed origin up to the destination
    Engine::StepSeconds(1.05);
    EXPECT_EQ(red->_image->color.a, 0.9f);
    EXPECT_EQ(red->_image->color.r, 1.0f);
}

TEST_F(FadeTweens, ColourBlendsAndTheLegStartedLastEndsLast) {
    auto* go = GameObject::Create("tint");
    auto* image = go->AddComponent<Image>();
    image->color = {0, 0, 1, 1};
    auto* tint = go->AddComponent<TweenUIColor>();
    tint->_origin = {1, 0, 0, 1};
    tint->_destination = {0, 1, 0, 0};
    tint->_alwaysResetColor = true;

    tint->PlayForward();
    EXPECT_EQ(image->color, tint->_origin) << "the first frame of a reset leg shows the origin";
    Engine::StepSeconds(0.1);
    tint->PlayReverse();  // runs beside the forward leg, which ends first
    // 0.45 s after the forward leg began, both legs are over. The reverse one started 0.1 s later,
    // so it made the last write and its end colour is the one that stays.
    Engine::StepSeconds(0.35);
    EXPECT_EQ(image->color, tint->_origin) << "the reverse leg started last, ended last";

    tint->_alwaysResetColor = false;
    tint->PlayForward();
    Engine::StepSeconds(0.35);
    EXPECT_EQ(image->color, tint->_destination);

    // The graphic: the image first, else the sprite renderer, else magenta and no write.
    auto* sprite = GameObject::Create("sprite");
    auto* renderer = sprite->AddComponent<SpriteRenderer>();
    auto* spriteTint = sprite->AddComponent<TweenUIColor>();
    spriteTint->_destination = {0.5f, 0.5f, 0.5f, 1};
    spriteTint->PlayForward();
    Engine::StepSeconds(0.35);
    EXPECT_EQ(renderer->color, spriteTint->_destination);
    TweenUIColor::ColorGraphic none;
    none.set_color(Color::black());
    EXPECT_EQ(none.color(), (Color{1, 0, 1, 1}));
}

TEST_F(FadeTweens, FillRunsFromWhereItStandsToItsEnd) {
    auto* go = GameObject::Create("bar");
    auto* image = go->AddComponent<Image>();
    image->fillAmount = 0.5f;
    auto* fill = go->AddComponent<TweenUIImageFill>();
    fill->PlayForward();
    Engine::StepSeconds(0.15);
    // Nearly halfway through the leg, a fill that left from 0.5 stands around 0.75. One that
    // restarted from 0 would be around 0.5 and fail this bound.
    EXPECT_GT(image->fillAmount, 0.6f);
    EXPECT_LT(image->fillAmount, 0.9f);
    Engine::StepSeconds(0.2);
    EXPECT_EQ(image->fillAmount, 1.0f);
    fill->PlayReverse();
    Engine::StepSeconds(0.35);
    // The reverse leg empties the bar completely; it does not return to the 0.5 the fill had
    // before the first play.
    EXPECT_EQ(image->fillAmount, 0.0f);

    // Without an image nothing moves and nothing breaks.
    auto* bare = GameObject::Create("bare")->AddComponent<TweenUIImageFill>();
    bare->PlayForward();
    Engine::StepSeconds(0.35);
}
