// The stage camera's zoom, move and shake on the stepped clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "GameTest.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ValueAnimation.h"
#include "framework/ExtensionMethods.h"
#include "stage/CameraFX.h"
#include "stage/CameraShake.h"
#include "story/UI_InGameUI.h"

namespace {
// A camera at size 5 carrying both effects. The frame stepped at the end of SetUp comes after all
// components are added, so the tests start from a settled camera.
class CameraTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        object = engine::GameObject::Create("Main Camera");
        object->tag = "MainCamera";
        lens = object->AddComponent<engine::Camera>();
        lens->orthographicSize = 5;
        shake = object->AddComponent<CameraShake>();
        fx = object->AddComponent<CameraFX>();
        engine::Engine::Step();
    }
    // A running shake is recognised by the camera's transform being in the list of shaking
    // transforms; it leaves the list when its shake ends.
    bool CameraShaking() const {
        const auto& list = ExtensionMethods::_shakeTrList;
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& t) { return t.get() == object->transform(); });
    }
    // Frames until the camera's own shake has ended.
    int StepUntilShakeEnds() {
        int frames = 0;
        // The cap of 600 frames, ten seconds, makes a shake that doesn't end fail the test instead
        // of hanging it.
        while (CameraShaking() && frames < 600) {
            engine::Engine::Step();
            ++frames;
        }
        return frames;
    }
    engine::GameObject* object = nullptr;
    engine::Camera* lens = nullptr;
    CameraShake* shake = nullptr;
    CameraFX* fx = nullptr;
};
}  // namespace

using CameraFXTest = CameraTest;
using CameraShakeTest = CameraTest;

TEST_F(CameraFXTest, ZoomsToTheAskedSizeInOneSecondSlowAtBothEnds) {
    ASSERT_EQ(CameraFX::GetInstance(), fx);
    // The field is a request and not a mirror of the lens: it reads 10 here while the lens is at
    // 5.
    EXPECT_EQ(fx->orthographicSize, 10) << "size at construction";
    fx->orthographicSize = 8;
    fx->MustZoom = true;
    // This frame takes up the request and clears the flag; the 60 frames after it carry the zoom.
    engine::Engine::Step();
    EXPECT_FALSE(fx->MustZoom);
    EXPECT_FALSE(shake->enabled()) << "a tween switches the shake off";
    std::vector<float> sizes;
    for (int i = 0; i < 60; ++i) {
        engine::Engine::Step();
        sizes.push_back(lens->orthographicSize);
    }
    // An even zoom from 5 to 8 would move 0.05 a frame. The first and last frames must move less
    // than a tenth of that, and frame 30 must be halfway at 6.5.
    const float linearStep = 3.0f / 60;
    EXPECT_LT(sizes[0] - 5, linearStep / 10) << "slow at the start";
    EXPECT_NEAR(sizes[29], 6.5f, 1e-3f);
    EXPECT_LT(8 - sizes[58], linearStep / 10) << "slow at the end";
    EXPECT_EQ(sizes[59], 8);
    // A finished tween must take itself off the object, or it would go on writing the size.
    EXPECT_TRUE(engine::ValueAnimation::On(object).empty());
}

// MustBoth and the two separate flags must give the same result: two animations begun in one
// frame, halfway at (1, 0.5) and size 6.5 after 30 frames.
TEST_F(CameraFXTest, AZoomAndAMoveAskedTogetherStartInTheSameFrame) {
    for (bool both : {true, false}) {
        lens->orthographicSize = 5;
        object->transform()->set_position({});
        fx->orthographicSize = 8;
        fx->TranslateFinish = {2, 1, 0};
        if (both) {
            fx->MustBoth = true;
        } else {
            fx->MustZoom = true;
            fx->MustTranslate = true;
        }
        engine::Engine::Step();
        EXPECT_FALSE(fx->MustBoth || fx->MustZoom || fx->MustTranslate) << both;
        EXPECT_EQ(engine::ValueAnimation::On(object).size(), 2u) << both;
        engine::Engine::StepFrames(30);
        EXPECT_NEAR(lens->orthographicSize, 6.5f, 1e-3f) << both;
        EXPECT_NEAR(object->transform()->position().x, 1, 1e-3f) << both;
        EXPECT_NEAR(object->transform()->position().y, 0.5f, 1e-3f) << both;
        engine::Engine::StepFrames(30);
        EXPECT_EQ(lens->orthographicSize, 8) << both;
        EXPECT_EQ(object->transform()->position(), (engine::Vector3{2, 1, 0})) << both;
    }
}

// The HUD is made before the shake is asked for, so that the shake has something to move besides
// the camera.
TEST_F(CameraShakeTest, NarrowsTo95PercentShakesCameraAndHudThenWidensBack) {
    auto* hudGo = engine::GameObject::Create("UI_InGameUI");
    auto* hudRect = hudGo->AddComponent<engine::RectTransform>();
    hudGo->AddComponent<UI_InGameUI>();
    shake->Shake(1);
    EXPECT_TRUE(CameraShaking());
    float cameraReach = 0, hudReach = 0, narrowest = 5;
    for (int i = 0; CameraShaking() && i < 600; ++i) {
        engine::Engine::Step();
        // The tenth frame: 5 % of 5 is 0.25 over 30 frames, so a third of it is gone.
        if (i == 9) {
            EXPECT_NEAR(lens->orthographicSize, 5 - 0.25f / 3, 1e-4f) << "5 % in half a second";
        }
        cameraReach = std::max(cameraReach, std::abs(object->transform()->localPosition.x));
        hudReach = std::max(hudReach, std::abs(hudRect->anchoredPosition.x));
        narrowest = std::min(narrowest, lens->orthographicSize);
    }
    EXPECT_GE(narrowest, 4.75f);
    EXPECT_EQ(object->transform()->localPosition, (engine::Vector3{})) << "put back";
    EXPECT_GT(cameraReach, 0);
    // The bound is half of the stated tenfold reach, because it compares the largest swings seen
    // and not the settings.
    EXPECT_GT(hudReach, 5 * cameraReach) << "the HUD shakes ten times wider";
    EXPECT_LT(lens->orthographicSize, 5) << "widens after the shake ends";
    // Half a second of widening is 30 frames, and one more is allowed for its start; the size must
    // then be exactly 5 again.
    engine::Engine::StepFrames(31);
    EXPECT_EQ(lens->orthographicSize, 5);
}

// Asking again during a shake puts the size back to 5 and narrows from there, while the running
// shake keeps its original end.
TEST_F(CameraShakeTest, ASecondRequestRestartsOnlyTheNarrowing) {
    shake->Shake(1);
    engine::Engine::StepFrames(20);
    const float narrowed = lens->orthographicSize;
    ASSERT_LT(narrowed, 5);
    shake->Shake(1);
    EXPECT_FLOAT_EQ(lens->orthographicSize, 5) << "the narrowing starts over";
    // Counted from the second request, 20 frames into the first shake. The single shake below is
    // also counted from its frame 20, so equal numbers mean equal lengths.
    const int firstShakeLeft = StepUntilShakeEnds();

    // The same shake asked once: its camera shake ends on the same frame.
    engine::Engine::StepFrames(60);
    ASSERT_EQ(lens->orthographicSize, 5);
    shake->Shake(1);
    engine::Engine::StepFrames(20);
    EXPECT_EQ(StepUntilShakeEnds(), firstShakeLeft) << "the second request shook nothing more";
    engine::Engine::StepFrames(31);
    EXPECT_EQ(lens->orthographicSize, 5);
}

// The narrowing is a share of the current size: 5 % of 8 is 0.4, a third of which is gone after 10
// frames. It must then widen back to 8 and not to the 5 the camera began with.
TEST_F(CameraShakeTest, AShakeAfterAZoomKeepsTheZoomedSize) {
    fx->orthographicSize = 8;
    fx->MustZoom = true;
    engine::Engine::StepFrames(61);
    ASSERT_EQ(lens->orthographicSize, 8);
    ASSERT_FALSE(shake->enabled());
    shake->Shake(1);
    engine::Engine::StepFrames(10);
    EXPECT_NEAR(lens->orthographicSize, 8 - 0.4f / 3, 1e-4f) << "still shakes while switched off";
    StepUntilShakeEnds();
    engine::Engine::StepFrames(31);
    EXPECT_EQ(lens->orthographicSize, 8);
}
