/*
 * Checks the pixel geometry of nested UI rectangles, the event system's selection, the fixed-step
 * accumulator and the GUI pass. The UiRect fixture stretches a canvas over a 1000 x 2000 screen
 * and nests a panel and a child in it, so the expected numbers can be worked out from the anchors.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/EventSystem.h"
#include "engine/FixedStep.h"
#include "engine/GUI.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"

using namespace engine;

namespace {
// The tolerance absorbs float rounding, as anchors such as 0.1f are not exact.
void ExpectRect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
    EXPECT_NEAR(actual.width, expected.width, 1e-3);
    EXPECT_NEAR(actual.height, expected.height, 1e-3);
}
}  // namespace

class UiRect : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Device::SetScreenSize(1000, 2000);
        auto* canvasGo = GameObject::Create("canvas");
        canvasGo->AddComponent<Canvas>();
        canvas = canvasGo->AddComponent<RectTransform>();
        canvas->anchorMin = {0, 0};
        canvas->anchorMax = {1, 1};
        canvas->sizeDelta = {0, 0};
        panel = GameObject::Create("panel", canvasGo->transform())->AddComponent<RectTransform>();
        // With a zero sizeDelta the anchors alone give the rectangle: x 0.1 * 1000 = 100, y 0.2 *
        // 2000 = 400, width 0.8 * 1000 = 800, height 0.6 * 2000 = 1200.
        panel->anchorMin = {0.1f, 0.2f};
        panel->anchorMax = {0.9f, 0.8f};
        panel->sizeDelta = {0, 0};
        child = GameObject::Create("child", panel->transform())->AddComponent<RectTransform>();
    }
    RectTransform* canvas = nullptr;
    RectTransform* panel = nullptr;
    RectTransform* child = nullptr;
};

TEST_F(UiRect, PixelRectFollowsAnchorsPivotAndPosition) {
    ExpectRect(RectTransformUtility::PixelRect(*panel), {100, 400, 800, 1200});
    // The panel's centre is (500, 1000), so the pivot lands at (510, 980). With y pointing up, a
    // top-left pivot puts the bottom edge 100 lower, at 880.
    child->anchoredPosition = {10, -20};  // centred 100 x 100 child, moved
    child->pivot = {0, 1};
    // Pivot at the top-left corner, placed at the panel's centre plus the offset.
    ExpectRect(RectTransformUtility::PixelRect(*child), {510, 880, 100, 100});
}

TEST_F(UiRect, NormalisedSizeAndPositionCoverTheRootCanvasFromInsideAPanel) {
    child->pivot = {0.3f, 0.7f};
    // Size 1 means the whole canvas, not the 800 x 1200 parent. The position is set afterwards, so
    // that the corner is placed for the final size whatever the pivot.
    RectTransformUtility::SetNormalizedSize(*child, {1, 1});
    RectTransformUtility::SetNormalizedPosition(*child, {0, 0});
    ExpectRect(RectTransformUtility::PixelRect(*child), {0, 0, 1000, 2000});
    ExpectRect(RectTransformUtility::NormalizedRect(*child), {0, 0, 1, 1});
}

TEST_F(UiRect, ZeroSizedCanvasGivesZeroNormalisedRect) {
    // Dividing by a zero canvas size would give NaN or infinity; the result has to be an exact
    // zero rectangle instead.
    Device::SetScreenSize(0, 0);
    EXPECT_EQ(RectTransformUtility::NormalizedRect(*child), Rect{});
}

TEST_F(UiRect, SelectionReadsAbsentOnceDestroyed) {
    auto* go = GameObject::Create("selected");
    EventSystem::SetSelectedGameObject(go);
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), go);
    Object::DestroyImmediate(go);
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

TEST(FixedStepTest, CarriesLeftoverTimeAndCapsBursts) {
    FixedStep step;
    int total = 0;
    // One advance of 1/60 s is shorter than a 0.02 s step, so without the carried remainder the
    // total would stay 0.
    for (int i = 0; i < 60; ++i) total += step.Advance(1.0f / 60);
    EXPECT_EQ(total, 50);  // one second at 0.02 s
    EXPECT_EQ(step.Advance(10), FixedStep::maxSteps);
    // The 10 s burst is worth far more than the cap. The surplus is dropped, not carried, so no
    // steps are owed here.
    EXPECT_EQ(step.Advance(0), 0);
}

namespace {
struct Drawer : Behaviour, IOnGUI {
    int passes = 0;
    bool pressed = false;
    void OnGUI() override {
        ++passes;
        GUI::color.a = 0.5f;
        if (GUI::Button({1, 2, 3, 4}, "Go")) pressed = true;
    }
};
}  // namespace

TEST_F(UiRect, GuiPassDrawsActiveBehavioursAndDeliversAQueuedPressOnce) {
    auto* active = GameObject::Create("a")->AddComponent<Drawer>();
    auto* hidden = GameObject::Create("b")->AddComponent<Drawer>();
    hidden->gameObject()->SetActive(false);
    // The press is queued by label. The hidden drawer has the same button, but is skipped and
    // cannot take it.
    GUI::PressButton("Go");
    GUI::RunPass();
    EXPECT_TRUE(active->pressed);
    EXPECT_EQ(hidden->passes, 0);
    ASSERT_EQ(GUI::Drawn().size(), 1u);
    EXPECT_EQ(GUI::Drawn()[0].color.a, 0.5f);
    // Cleared by hand so that the second pass shows whether the press was used up.
    active->pressed = false;
    GUI::RunPass();
    EXPECT_FALSE(active->pressed);
    EXPECT_EQ(GUI::color.a, 0.5f);  // set by the pass's drawer, reset at the next pass's start
}
