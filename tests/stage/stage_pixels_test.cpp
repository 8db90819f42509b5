// The stage read back as pixels: a 100 x 200 screen seen by a camera of size 1, so a world
// unit is 100 pixels and the world origin is the screen's centre (50, 100).
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/Prefab.h"
#include "engine/SortingLayer.h"
#include "engine/SpriteRenderer.h"
#include "engine/render/Compositor.h"
#include "framework/Performance.h"
#include "stage/Calque.h"
#include "stage/LooksController.h"
#include "stage/SpriteController.h"

using engine::Color32;
using engine::Engine;

namespace {

// One colour over w x h pixels, with the pivot in the middle and 100 pixels to a unit. That equals
// the screen's scale, so a sprite of 20 pixels covers 20 screen pixels around its position. The
// cast comes before the multiplication, so the pixel count is computed as size_t.
std::shared_ptr<engine::Sprite> Solid(int w, int h, Color32 c) {
    auto t = std::make_shared<engine::Texture2D>(w, h);
    t->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, c));
    return engine::Sprite::Create(t, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f}, 100);
}

class StagePixels : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The camera's size is half the visible height: 200 pixels show 2 units, which gives the
        // 100 pixels per unit that the positions below rely on.
        engine::Device::SetScreenSize(100, 200);
        auto* go = engine::GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        auto* camera = go->AddComponent<engine::Camera>();
        camera->orthographicSize = 1;
        // Opaque black makes blending easy to predict: a half-transparent sprite shows half its
        // own colour values.
        camera->backgroundColor = {0, 0, 0, 1};
    }
    // The screen size and the sorting layers are global, so they are reset here to keep them from
    // reaching the next test.
    void TearDown() override {
        engine::SortingLayer::ResetForTests();
        engine::Device::ResetForTests();
        GameTest::TearDown();
    }
    // Renders a whole new frame on each call, so a change shows without stepping the engine. y
    // counts from the bottom: a world y of -0.5 is row 50.
    static Color32 At(int x, int y) { return engine::render::Compositor::Render()->GetPixel32(x, y); }
};

}  // namespace

TEST_F(StagePixels, AForegroundStandsAtItsSlotAfterItsSlide) {
    engine::Prefab::Register("FG/block", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("block", parent);
        go->AddComponent<engine::SpriteRenderer>()->sprite = Solid(20, 20, {250, 200, 40, 255});
        return go;
    });
    auto* root = engine::GameObject::Create("Foregrounds");
    // The slot (0.3, -0.5) is pixel (50 + 30, 100 - 50) = (80, 50). The block is 20 pixels wide
    // and covers columns 70 to 90, which leaves column 95 black once it has arrived.
    engine::GameObject* layer = Calque::AddCalque(root->transform(), "FG/block", "FG", 0.3f, -0.5f, 1);
    // The slide starts at x = 0.3 + 5 = 5.3, far beyond the right edge at 0.5, and takes a third
    // of a second: the 20 frames below.
    layer->GetComponent<SpriteController>()->Translation({"0.3", "-0.5", "horizontal", "5", "1"});
    EXPECT_EQ(At(80, 50), (Color32{0, 0, 0, 255})) << "still off to the right";
    Engine::StepFrames(20);
    EXPECT_EQ(At(80, 50), (Color32{250, 200, 40, 255}));
    EXPECT_EQ(At(95, 50), (Color32{0, 0, 0, 255}));

    layer->GetComponent<SpriteController>()->FadeOut(0.5f);
    // Half of the 0.5 s fade: 250 * 0.5 = 125 in the red channel. The tolerance of 2 absorbs
    // rounding to whole colour steps.
    Engine::StepFrames(15);
    Color32 half = At(80, 50);
    EXPECT_NEAR(half.r, 125, 2) << "half faded over black";
    Engine::StepFrames(15);
    EXPECT_EQ(At(80, 50), (Color32{0, 0, 0, 255}));
}

TEST_F(StagePixels, AGreySpriteTurnsWarmUnderSepia) {
    LooksController* looks = LooksController::Instance();
    auto* go = engine::GameObject::Create("background");
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = Solid(40, 40, {128, 128, 128, 255});
    // The material is shared, not copied, so each later look reaches this sprite without being
    // assigned again.
    renderer->sharedMaterial = looks->BackgroundMaterial();
    looks->CharactersMaterial();
    Engine::Step();
    Color32 plain = At(50, 100);
    EXPECT_EQ(plain, (Color32{128, 128, 128, 255})) << "neutral draws the sprite's own colour";

    looks->Load("sepia|0");
    Engine::Step();
    Color32 sepia = At(50, 100);
    // The margin of 10 demands a visible shift from 128, and the order red, green, blue is what
    // makes the tone warm and not just brighter.
    EXPECT_GT(sepia.r, plain.r + 10);
    EXPECT_LT(sepia.b, plain.b - 10);
    EXPECT_GT(sepia.r, sepia.g);
    EXPECT_GT(sepia.g, sepia.b);

    // Loaded straight over sepia. A look that added to the previous one could keep red above blue
    // and fail here.
    looks->Load("cold3|0");
    Engine::Step();
    Color32 cold = At(50, 100);
    EXPECT_GT(cold.b, cold.r) << "cold moods turn blue";

    Performance* performance = Performance::Instance();
    // No frame is stepped and the cold look is still loaded, so the plain colour shows that the
    // quality level alone bypasses the mood, from the next render on.
    performance->SetQuality(PerformanceQuality::LOW);
    EXPECT_EQ(At(50, 100), plain) << "the low-quality shader draws plain";
}
