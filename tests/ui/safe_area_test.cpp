/*
 * Checks how SafeArea turns the device's safe rectangle into anchors that are fractions of the
 * screen, which changes cause a refit or only an event, and how an inverter undoes the inset for a
 * child. A test puts values into Device or Screen, steps the engine so that the components react,
 * then reads the result back. The instances share a static list whose front one watches for
 * changes on behalf of the rest. Device values have to be in place before the step that is meant
 * to see them.
 */
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/Screen.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/SafeArea.h"
#include "ui/toolkit/SafeAreaInverter.h"

using namespace engine;

class SafeAreaFit : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto* go = GameObject::Create("canvas");
        go->AddComponent<Canvas>();
        canvas = go->AddComponent<RectTransform>();
        canvas->anchorMin = {0, 0};
        canvas->anchorMax = {1, 1};
        canvas->sizeDelta = {0, 0};
    }
    SafeArea* AddPanel(const std::string& name) {
        auto* go = GameObject::Create(name, canvas->transform());
        go->AddComponent<RectTransform>();
        return go->AddComponent<SafeArea>();
    }
    static void ExpectAnchors(const SafeArea* fitter, Vector2 min, Vector2 max) {
        // The expected values are rounded to four decimals, and the tolerance absorbs that: 132 /
        // 2340 is 0.05641 and is written 0.0564.
        EXPECT_NEAR(fitter->_rectTransform->anchorMin.x, min.x, 1e-4);
        EXPECT_NEAR(fitter->_rectTransform->anchorMin.y, min.y, 1e-4);
        EXPECT_NEAR(fitter->_rectTransform->anchorMax.x, max.x, 1e-4);
        EXPECT_NEAR(fitter->_rectTransform->anchorMax.y, max.y, 1e-4);
    }
    RectTransform* canvas = nullptr;
};

TEST_F(SafeAreaFit, AnchorsFollowTheDeviceSafeRectangle) {
    struct Case {
        int width, height;
        Rect safe;
        Vector2 min, max;
    };
    // On each axis the minimum is position / size and the maximum is (position + extent) / size.
    // In the second case x gives 40 / 1125 = 0.0356 and (40 + 1025) / 1125 = 0.9467.
    const Case cases[] = {
        {1080, 2340, {0, 132, 1080, 2076}, {0, 0.0564f}, {1, 0.9436f}},  // notch top and bottom
        {1125,
         2436,
         {40, 120, 1025, 2200},
         {0.0356f, 0.0493f},
         {0.9467f, 0.9524f}},                                            // a phone with insets all round
        {2340, 1080, {132, 0, 2076, 1080}, {0.0564f, 0}, {0.9436f, 1}},  // landscape
        {1920, 1080, {0, 0, 1920, 1080}, {0, 0}, {1, 1}},                // no insets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Device::SetScreenSize(c.width, c.height);
        Device::SetSafeArea(c.safe);
        SafeArea* fitter = AddPanel("panel");
        Engine::Step();
        ExpectAnchors(fitter, c.min, c.max);
        // Destroying the panel at once makes the next case's panel the only registered instance,
        // and leaves the list empty for the check after the loop.
        Object::DestroyImmediate(fitter->gameObject());
    }
    EXPECT_TRUE(log.Contains(
        "ApplySafeArea:\n Screen.orientation: Portrait\n Screen.safeArea.position: (0.00, 132.00)"));
    EXPECT_TRUE(log.Contains(
        "\n Screen.width / height: (1080, 2340)\n anchorMin: (0.00, 0.06)\n anchorMax: (1.00, 0.94)"));
    EXPECT_TRUE(SafeArea::_helpers.empty());
}

TEST_F(SafeAreaFit, FirstInstanceWatchesTheScreenAndRefitsEveryInstance) {
    Device::SetScreenSize(1080, 2340);
    SafeArea* first = AddPanel("first");
    SafeArea* second = AddPanel("second");
    Engine::Step();
    ASSERT_EQ(SafeArea::_helpers.size(), 2u);
    EXPECT_EQ(SafeArea::_helpers.front().get(), first);

    Device::SetSafeArea({0, 132, 1080, 2076});
    Engine::Step();
    ExpectAnchors(first, {0, 0.0564f}, {1, 0.9436f});
    ExpectAnchors(second, {0, 0.0564f}, {1, 0.9436f});

    // With the watcher gone, the next instance takes over.
    Object::DestroyImmediate(first->gameObject());
    // The second panel is still inset from the step before, so anchors of 0 to 1 prove that it now
    // notices changes itself.
    Device::SetSafeArea({0, 0, 1080, 2340});
    Engine::Step();
    ExpectAnchors(second, {0, 0}, {1, 1});
}

TEST_F(SafeAreaFit, OrientationChangeAloneRaisesItsEventWithoutRefitting) {
    Device::SetScreenSize(1080, 2340);
    Device::SetSafeArea({0, 132, 1080, 2076});
    SafeArea* fitter = AddPanel("panel");
    Engine::Step();
    int raised = 0;
    SafeArea::onOrientationChange += [&raised] { ++raised; };
    fitter->_rectTransform->anchorMin = {0.5f, 0.5f};  // a refit would overwrite this

    // Size and safe rectangle stay as they were, leaving the orientation as the only difference.
    // The second step below finds nothing new and must not raise the event again.
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Engine::Step();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(SafeArea::IsLandscape);
    EXPECT_EQ(fitter->_rectTransform->anchorMin, (Vector2{0.5f, 0.5f}));
    Engine::Step();
    EXPECT_EQ(raised, 1);
}

TEST_F(SafeAreaFit, DesktopWatchesTheResolution) {
    Application::platform = RuntimePlatform::LinuxPlayer;
    Device::SetScreenSize(1080, 1920);
    AddPanel("panel");
    Engine::Step();
    int raised = 0;
    SafeArea::onResolutionChange += [&raised] { ++raised; };
    // The previous step has already recorded this size, so stepping again without a change must
    // stay silent.
    Engine::Step();
    EXPECT_EQ(raised, 0);
    Device::SetScreenSize(1920, 1080);
    Engine::Step();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(SafeArea::IsLandscape);
    EXPECT_EQ(SafeArea::_lastResolution, (Vector2{1920, 1080}));
}

TEST_F(SafeAreaFit, CanvasWithoutAreaLeavesAnchorsAlone) {
    // The anchors are quotients by the screen size, so a zero size gives no usable result and the
    // panel has to keep the 0.5 anchors it was created with.
    Device::SetScreenSize(0, 0);
    SafeArea* fitter = AddPanel("panel");
    Engine::Step();
    EXPECT_EQ(fitter->_rectTransform->anchorMin, (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(fitter->_rectTransform->anchorMax, (Vector2{0.5f, 0.5f}));
}

TEST(SafeAreaPresets, EditorRectangleTurnsAndScalesThePreset) {
    auto x = SafeAreaDevicesInfos::GetDevice(SimulatedDeviceSafeArea::IPHONE_X);
    // Left landscape swaps the axes of the portrait preset {40, 120, 1025, 2200}. Right landscape
    // measures from the opposite edges: 2436 - 120 - 2200 = 116 and 1125 - 40 - 1025 = 60.
    EXPECT_EQ(x.GetRectForScreenEditor({2436, 1125}, ScreenOrientation::LandscapeLeft),
              (Rect{120, 40, 2200, 1025}));
    EXPECT_EQ(x.GetRectForScreenEditor({2436, 1125}, ScreenOrientation::LandscapeRight),
              (Rect{116, 60, 2200, 1025}));
    // Portrait at half the size.
    EXPECT_EQ(x.GetRectForScreenEditor({562.5f, 1218}, ScreenOrientation::Portrait),
              (Rect{20, 60, 512.5f, 1100}));
    auto xr = SafeAreaDevicesInfos::GetDevice(SimulatedDeviceSafeArea::IPHONE_XR);
    EXPECT_EQ(xr.safeAreaScreenRect, (Rect{42, 88, 786, 1616}));
    // A preset without size (no screen) is not scaled rather than divided by zero.
    SafeAreaDevicesInfos none{SimulatedDeviceSafeArea::NONE, {}, {1, 2, 3, 4}};
    EXPECT_EQ(none.GetRectForScreenEditor({100, 100}, ScreenOrientation::Portrait), (Rect{1, 2, 3, 4}));
}

TEST_F(SafeAreaFit, InverterCoversTheCanvasInsideAFittedPanelWhileShown) {
    Device::SetScreenSize(1080, 2340);
    Device::SetSafeArea({0, 132, 1080, 2076});
    SafeArea* panel = AddPanel("panel");
    auto* ui = panel->gameObject()->AddComponent<KorvUI>();
    ui->_deactivateObjectByDefaultOnHide = false;
    auto* go = GameObject::Create("dim", panel->transform());
    auto* rect = go->AddComponent<RectTransform>();
    go->AddComponent<SafeAreaInverter>();
    ui->Show();
    Engine::Step();
    // The fitted panel is 2076 high and starts at 132, so the child has to reach 132 pixels beyond
    // it at both ends to cover all 2340.
    Rect r = RectTransformUtility::PixelRect(*rect);
    EXPECT_NEAR(r.x, 0, 1e-3);
    EXPECT_NEAR(r.y, 0, 1e-3);
    EXPECT_NEAR(r.width, 1080, 1e-3);
    EXPECT_NEAR(r.height, 2340, 1e-3);

    ui->Hide();
    // This size is a marker: an inverter still at work would replace it on the next step.
    rect->sizeDelta = {10, 10};
    Engine::Step();
    EXPECT_EQ(rect->sizeDelta, (Vector2{10, 10}));
}
