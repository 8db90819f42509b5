// Backgrounds on stage: the controller's keyed difference, the twin that follows the
// characters, the image's fades, zooms, orders and moves, and the clamp that keeps the view
// covered. A 100 x 200 screen seen by a camera of size 1 at the origin: the view is 1 x 2 world
// units, a world unit is 100 pixels and the origin is the screen's centre (50, 100).
#include <gtest/gtest.h>

#include <cmath>

#include "../story/DialogueFixture.h"
#include "GameTest.h"
#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/SortingLayer.h"
#include "engine/SpriteRenderer.h"
#include "engine/render/Compositor.h"
#include "framework/ExtensionMethods.h"
#include "scenes/SpriteTemplates.h"
#include "stage/BackgroundsController.h"
#include "stage/CameraFX.h"
#include "stage/CharactersController.h"
#include "stage/LooksController.h"

using engine::Color32;
using engine::Engine;
using engine::Vector3;

namespace {

// Two flat colours far apart, so one pixel read tells the sharp sea from its blurred twin.
const Color32 kSea{20, 60, 200, 255};
const Color32 kHaze{200, 200, 210, 255};

// Fills the parameters of one slot, for characters and backgrounds alike. The texts come in the
// order fade, zoom, translation, and an empty one stands for a screen that asks for nothing there.
SceneryParameters Slot(int32_t id, std::string name, std::string fade = "", std::string zoom = "",
                       std::string translation = "", float x = 0, float y = 0) {
    SceneryParameters p;
    p.id = id;
    p.name = std::move(name);
    p.fadeExpression = std::move(fade);
    p.zoomExpression = std::move(zoom);
    p.translateExpression = std::move(translation);
    p.x = x;
    p.y = y;
    return p;
}

// A one-colour sprite with its pivot in the middle at 100 pixels to a unit, so 300 x 300 pixels
// make 3 x 3 world units centred on their object.
std::shared_ptr<engine::Sprite> Solid(int w, int h, Color32 c) {
    auto t = std::make_shared<engine::Texture2D>(w, h);
    t->SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, c));
    return engine::Sprite::Create(t, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f}, 100);
}

// A 3 x 3 unit picture: the left half `left`, the right half `right`.
std::shared_ptr<engine::Sprite> Halves(Color32 left, Color32 right) {
    auto t = std::make_shared<engine::Texture2D>(300, 300);
    std::vector<Color32> pixels(300 * 300);
    // Pixels are stored row by row, so (x, y) lies at y * 300 + x. The seam at x = 150 falls on
    // the centred pivot, which puts it at screen pixel 50 for an object at the origin.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) pixels[static_cast<size_t>(y) * 300 + x] = x < 150 ? left : right;
    t->SetPixels32(pixels);
    return engine::Sprite::Create(t, {0, 0, 300, 300}, {0.5f, 0.5f}, 100);
}

// Registers a template whose root holds the renderer. The lambda keeps its own share of the
// sprite, so the picture lives as long as the registration and is shared by the objects made from
// it.
void RegisterPicture(const std::string& path, std::shared_ptr<engine::Sprite> sprite) {
    engine::Prefab::Register(path, [path, sprite](engine::Transform* parent) {
        auto* go = engine::GameObject::Create(path, parent);
        go->AddComponent<engine::SpriteRenderer>()->sprite = sprite;
        return go;
    });
}

// Stage with a camera, one sharp and one blurred sea, a character with a plain and a zoomed look,
// and both controllers. Tests drive it through Screen, step the clock, then read transforms,
// alphas or rendered pixels.
class Backgrounds : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The screen size and the camera must be in place before a background is made, because its
        // clamp limits are worked out from the view at that moment.
        engine::Device::SetScreenSize(100, 200);
        camera = engine::GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        auto* lens = camera->AddComponent<engine::Camera>();
        lens->orthographicSize = 1;
        lens->backgroundColor = {0, 0, 0, 1};
        RegisterPicture("BG/sea", Solid(300, 300, kSea));
        RegisterPicture("BG_flou/sea", Solid(300, 300, kHaze));
        engine::Prefab::Register("CH/maren", [](engine::Transform* parent) {
            auto* go = engine::GameObject::Create("maren", parent);
            // The character's two looks are child objects that start inactive. Tests name one of
            // them in a slot; maren_zoom is the one that counts as a zoomed character.
            for (const char* look : {"maren_smile", "maren_zoom"})
                engine::GameObject::Create(look, go->transform())->SetActive(false);
            return go;
        });
        characters = CharactersController::Instance();
        backgrounds = BackgroundsController::Instance();
        // The backgrounds read the characters through this pointer to drive the twin and the extra
        // zoom. One test clears it to show that the twin then stays hidden.
        backgrounds->charactersController = characters;
    }
    // Sorting layers and the screen size are global, so they are reset here before the base
    // fixture tears down, or a test that changes them would affect the next one.
    void TearDown() override {
        engine::SortingLayer::ResetForTests();
        engine::Device::ResetForTests();
        GameTest::TearDown();
    }
    // A screen: the characters first, then the backgrounds, as the story engine does.
    void Screen(std::vector<SceneryParameters> people, std::vector<SceneryParameters> scenery) {
        // The order matters: the twin's fade is decided while the backgrounds load, from the
        // characters as this screen leaves them. Loaded the other way round, a background would
        // react to the previous screen's characters.
        characters->LoadCharacters(std::move(people));
        backgrounds->LoadBackgrounds(std::move(scenery));
    }
    // Instances are keyed by name, a question mark and the slot, so slot 2 gives "sea?2".
    BackgroundInstance* Sea(int slot = 1) { return backgrounds->GetInstance("sea?" + std::to_string(slot)); }
    // Renders anew at each call, so it shows the scene as it stands then. Pixel x maps to world (x
    // - 50) / 100 while the camera has size 1 at the origin.
    static Color32 At(int x, int y) { return engine::render::Compositor::Render()->GetPixel32(x, y); }

    engine::GameObject* camera = nullptr;
    CharactersController* characters = nullptr;
    BackgroundsController* backgrounds = nullptr;
};

}  // namespace

using BackgroundsControllerTest = Backgrounds;
using BackgroundInstanceTest = Backgrounds;

// Walks one background through a first load, a reload under the same key, a move to another slot
// and a name without templates. The key decides whether the object is kept or replaced.
TEST_F(BackgroundsControllerTest, KeepsABackgroundInItsSlotAndRemakesItInAnother) {
    Screen({}, {Slot(1, "sea", "", "", "", 0.3f), SceneryParameters::Empty});
    BackgroundInstance* first = Sea();
    ASSERT_TRUE(first);
    EXPECT_EQ(backgrounds->ListCharactersInstances().size(), 1u) << "the empty slot places nothing";
    EXPECT_EQ(first->gameObject()->name(), "sea?1");
    EXPECT_EQ(first->PrefabName(), "sea");
    EXPECT_EQ(first->transform()->parent(), backgrounds->transform());
    ASSERT_EQ(first->transform()->childCount(), 2);
    EXPECT_EQ(first->transform()->GetChild(0)->gameObject(), first->GetBlurred()->gameObject())
        << "the twin is made first";
    // Depth is 10 less the slot, so slot 1 stands at z = 9, while x comes straight from the slot's
    // parameters.
    EXPECT_EQ(first->transform()->localPosition, (Vector3{0.3f, 0, 9}));
    engine::Ref<SpriteController> image = first->GetNormal();

    // Pushed away by hand so that the next load has something to undo.
    first->transform()->localPosition.x = -0.5f;
    // "SEA_zoom" leads to the same key as "sea": neither the letter case nor the part from the
    // underscore on counts for it. The parameters still keep the name as it was written.
    Screen({}, {Slot(1, "SEA_zoom", "", "", "", 0.1f)});
    EXPECT_EQ(Sea(), first) << "the same key keeps its object";
    EXPECT_EQ(first->GetNormal(), image.get()) << "its images are not made again";
    EXPECT_EQ(first->GetSceneryParameters().name, "SEA_zoom");
    EXPECT_EQ(first->transform()->localPosition.x, 0.1f) << "back to its slot at every load";

    // A Ref turns false once its object is destroyed, which a raw pointer can't show. From the
    // next load on, first must not be used.
    engine::Ref<BackgroundInstance> old = first;
    // The same name in slot 2 is a different key, so a new object is made at z = 10 - 2 = 8 and
    // the dictionary ends with one entry, not two.
    Screen({}, {Slot(2, "sea")});
    EXPECT_FALSE(old) << "the old slot's background goes at once";
    ASSERT_TRUE(Sea(2));
    EXPECT_EQ(Sea(2)->transform()->localPosition.z, 8);
    EXPECT_EQ(backgrounds->_dict.size(), 1u);

    Screen({}, {Slot(3, "nowhere")});
    BackgroundInstance* missing = backgrounds->GetInstance("nowhere?3");
    ASSERT_TRUE(missing) << "a background without templates still exists";
    EXPECT_EQ(missing->GetNormal(), nullptr);
    EXPECT_EQ(missing->GetBlurred(), nullptr);
    // Lets the per-frame work run on a background with neither image nor twin: it has to cope with
    // both being null and leave the position at (0, 0, 10 - 3).
    Engine::StepFrames(2);
    EXPECT_EQ(missing->transform()->localPosition, (Vector3{0, 0, 7}));
}

// Checks the twin at half time and at the end of both fades. The clock steps 60 frames a second,
// so "in|1" needs 60 frames, "out|2" needs 120, and the default half second needs 30.
TEST_F(BackgroundInstanceTest, TheTwinFadesInWhileCharactersStandAndOutOnceTheyLeave) {
    struct Case {
        const char* fadeIn;   // the background's fade text on the screen the character arrives
        const char* fadeOut;  // and on the screen it leaves
        int framesIn, framesOut;
    };
    const Case cases[] = {
        {"", "", 30, 30},
        {"in|1", "out|2", 60, 120},
        {"in", "out|", 30, 30},  // no seconds: the default, not an instant fade
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fadeIn);
        // A first screen with nobody on stage gives the twin a known start at alpha 0 with the
        // blur off.
        Screen({}, {Slot(1, "sea")});
        SpriteController* twin = Sea()->GetBlurred();
        ASSERT_TRUE(twin);
        EXPECT_EQ(twin->Alpha(), 0);
        EXPECT_FALSE(Sea()->IsBlurOn());

        Screen({Slot(1, "maren_smile")}, {Slot(1, "sea", c.fadeIn)});
        EXPECT_TRUE(Sea()->IsBlurOn());
        Engine::StepFrames(c.framesIn / 2);
        EXPECT_NEAR(twin->Alpha(), 0.5f, 0.02f);
        Engine::StepFrames(c.framesIn / 2);
        EXPECT_EQ(twin->Alpha(), 1);
        // The sharp image stays opaque underneath while the twin fades over it, even when the fade
        // text was given.
        EXPECT_EQ(Sea()->GetNormal()->Alpha(), 1);

        // Same people and same background: the blur is already on, so loading must not start the
        // fade from the beginning.
        Screen({Slot(1, "maren_smile")}, {Slot(1, "sea")});
        EXPECT_FALSE(twin->_fadingIn) << "a twin fully shown is not faded again";

        // Leaving counts as gone from the screen it starts.
        Screen({Slot(1, "maren_smile", "", "", "horizontalout|16|1")}, {Slot(1, "sea", c.fadeOut)});
        EXPECT_FALSE(Sea()->IsBlurOn());
        Engine::StepFrames(c.framesOut / 2);
        EXPECT_NEAR(twin->Alpha(), 0.5f, 0.02f);
        Engine::StepFrames(c.framesOut / 2);
        EXPECT_EQ(twin->Alpha(), 0);
        // Drops the background and the character, so the next case starts from a newly made twin
        // at alpha 0.
        Screen({}, {});
    }
}

// Without the controller nothing tells the background that a character stands there. The 40 frames
// outlast the default fade of 30, so a fade started by mistake would show.
TEST_F(BackgroundInstanceTest, WithoutTheCharactersControllerTheTwinIsLeftAlone) {
    backgrounds->charactersController = nullptr;
    characters->LoadCharacters({Slot(1, "maren_smile")});
    backgrounds->LoadBackgrounds({Slot(1, "sea")});
    Engine::StepFrames(40);
    EXPECT_EQ(Sea()->GetBlurred()->Alpha(), 0);
}

// The same fade text that times the twin also fades the sharp image: "in|1" passes half alpha
// after 30 frames and "out|0.5" is done in 30.
TEST_F(BackgroundInstanceTest, TheImageFadesByItsOwnText) {
    Screen({}, {Slot(1, "sea", "in|1")});
    SpriteController* image = Sea()->GetNormal();
    Engine::StepFrames(30);
    EXPECT_NEAR(image->Alpha(), 0.5f, 0.02f);
    Engine::StepFrames(30);
    EXPECT_EQ(image->Alpha(), 1);
    Screen({}, {Slot(1, "sea", "out|0.5")});
    Engine::StepFrames(30);
    EXPECT_EQ(image->Alpha(), 0);
    // The image is hidden at this point, so a text that is neither in nor out must not bring it
    // back.
    Screen({}, {Slot(1, "sea", "still")});
    Engine::StepFrames(5);
    EXPECT_EQ(image->Alpha(), 0) << "any other text leaves the alpha alone";
}

// The text reads scale|seconds. Each case loads a new background, checks that the scale arrives on
// the exact frame, and checks that the position stays finite.
TEST_F(BackgroundInstanceTest, ZoomTexts) {
    struct Case {
        const char* zoom;
        bool zoomedCharacter;
        engine::Vector2 scale;
        int frames;  // until it is reached
    };
    // A size of 0.5 ends at 1, and -0.5 at a mirrored 1. A zoomed character then adds 0.05 to the
    // signed value: 1.2 becomes 1.25, and -1 becomes -0.95 across with 0.95 up. That takes 0.2 s,
    // or 12 frames, when the text gives no time. Text that is no number counts as 0 and makes the
    // image vanish, but an empty number before the bar changes nothing.
    const Case cases[] = {
        {"0.5", false, {1, 1}, 0},
        {"-0.5", false, {-1, 1}, 0},
        {"1.2|2", false, {1.2f, 1.2f}, 120},
        {"1.2|2", true, {1.25f, 1.25f}, 120},
        {"-1", true, {-0.95f, 0.95f}, 12},
        {"0", false, {0, 0}, 0},
        {"sea", false, {0, 0}, 0},
        {"", true, {1.05f, 1.05f}, 12},
        {"|3", false, {1, 1}, 0},  // no number: nothing happens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zoom) + (c.zoomedCharacter ? " zoomed" : ""));
        std::vector<SceneryParameters> people;
        // The zoomed look stands in slot 2 while the background is in slot 1, so the extra zoom
        // does not depend on the two sharing a slot.
        if (c.zoomedCharacter) people.push_back(Slot(2, "maren_zoom"));
        Screen(people, {Slot(1, "sea", "", c.zoom)});
        engine::Transform* t = Sea()->transform();
        // Cases with 0 frames are compared straight after the load, without a step. The others
        // must still be short of the goal one frame before the end.
        if (c.frames > 0) {
            Engine::StepFrames(c.frames - 1);
            EXPECT_NE(t->localScale.x, c.scale.x) << "not there one frame early";
            Engine::Step();
        }
        EXPECT_NEAR(t->localScale.x, c.scale.x, 1e-5f);
        EXPECT_NEAR(t->localScale.y, c.scale.y, 1e-5f);
        // At scale 0 a division by the scale would give infinity or NaN, and isfinite rejects
        // both. It is checked right after the load and again after the clamp has run for two
        // frames.
        EXPECT_TRUE(std::isfinite(t->localPosition.x) && std::isfinite(t->localPosition.y));
        Engine::StepFrames(2);
        EXPECT_TRUE(std::isfinite(t->localPosition.x) && std::isfinite(t->localPosition.y))
            << "the clamp of a vanished image stays a number";
        // Emptying the stage destroys the background, so the next case doesn't inherit this scale.
        Screen({}, {});
    }
    // No zoom text once the zoomed character left: back to 1 over 0.2 s.
    Screen({Slot(2, "maren_zoom")}, {Slot(1, "sea")});
    // The 12 frames bring the background to 1.05, so the way back below starts from a finished
    // zoom.
    Engine::StepFrames(12);
    Screen({}, {Slot(1, "sea")});
    // After 11 of the 12 frames the scale is still above 1; the last one must land on exactly 1,
    // with no rounding left over.
    Engine::StepFrames(11);
    EXPECT_GT(Sea()->transform()->localScale.x, 1);
    Engine::Step();
    EXPECT_EQ(Sea()->transform()->localScale.x, 1);
}

// An incoming background (2 and 3) draws over a plain one (0 and 1), and that over an outgoing one
// (-1 and 0), with the twin one order above its image. Slots share these orders and differ in
// depth alone.
TEST_F(BackgroundInstanceTest, OrdersFollowTheFadeTextAndDepthTheSlot) {
    struct Case {
        const char* fade;
        int image, twin;
    };
    const Case cases[] = {{"", 0, 1}, {"out|1", -1, 0}, {"in|1", 2, 3}};
    for (const Case& c : cases) {
        // The keys are the same in all three cases, so from the second on the orders are rewritten
        // on objects that already exist.
        Screen({}, {Slot(1, "sea", c.fade), Slot(2, "sea", c.fade), Slot(3, "sea", c.fade),
                    Slot(4, "sea", c.fade)});
        for (int slot = 1; slot <= 4; ++slot) {
            BackgroundInstance* bg = Sea(slot);
            ASSERT_TRUE(bg);
            EXPECT_EQ(bg->GetNormal()->SortingOrder(), c.image) << c.fade;
            EXPECT_EQ(bg->GetBlurred()->SortingOrder(), c.twin) << c.fade;
            EXPECT_EQ(bg->transform()->localPosition.z, 10 - slot);
        }
    }
    // The last case left slot 1 at 2 and 3. A text that is neither in nor out must keep those
    // values rather than go back to 0 and 1.
    Screen({}, {Slot(1, "sea", "still")});
    EXPECT_EQ(Sea()->GetNormal()->SortingOrder(), 2) << "any other text leaves both orders";
    EXPECT_EQ(Sea()->GetBlurred()->SortingOrder(), 3);
}

// The move asks for (5, -3) within a second, far past the limits. Across, half the spare width is
// (3 - 1) / 2 = 1, less the margin of 0.2; up and down it is (3 - 2) / 2 = 0.5 with no margin.
TEST_F(BackgroundInstanceTest, TheClampHoldsTheViewCoveredFrameByFrame) {
    // A 3 x 3 image over a 1 x 2 view: room for +-(1 - 0.2) across and +-0.5 up and down.
    Screen({}, {Slot(1, "sea", "", "", "0|0|5|-3|1")});
    engine::Transform* t = Sea()->transform();
    float lastX = 0;
    // Looking at each frame, not just the last, catches a frame that overshoots before the clamp
    // pulls it back. The comparison with lastX shows that x stays at the limit without bouncing.
    for (int frame = 0; frame < 60; ++frame) {
        Engine::Step();
        EXPECT_LE(t->localPosition.x, 0.8f + 1e-5f) << frame;
        EXPECT_GE(t->localPosition.y, -0.5f - 1e-5f) << frame;
        EXPECT_GE(t->localPosition.x, lastX) << frame;
        lastX = t->localPosition.x;
    }
    EXPECT_NEAR(t->localPosition.x, 0.8f, 1e-5f);
    EXPECT_NEAR(t->localPosition.y, -0.5f, 1e-5f);

    // Zoomed to 2 the image is 6 x 6: 2.5 of room less the margin at that scale.
    Engine::StepFrames(5);
    // A translation of two numbers has no time and is in force as soon as the load returns.
    // Across: (6 - 1) / 2 = 2.5 less 0.2 * 2 gives 2.1. Up: (6 - 2) / 2 = 2.
    Screen({}, {Slot(1, "sea", "", "2", "-4|4")});
    EXPECT_NEAR(t->localPosition.x, -2.1f, 1e-5f);
    EXPECT_NEAR(t->localPosition.y, 2, 1e-5f);
    // Both sides of the x limit are held as positive distances from the centre, so the left one
    // reads 2.1 and not -2.1.
    EXPECT_NEAR(Sea()->_xConstraintValues.x, 2.1f, 1e-5f);
    EXPECT_NEAR(Sea()->_xConstraintValues.y, 2.1f, 1e-5f);

    // The limits come from the view the camera had when the background was made.
    camera->GetComponent<engine::Camera>()->orthographicSize = 3;
    // A view of size 3 is 3 units wide and would leave a 3-unit image no room across. Stopping at
    // -0.8 shows that the kept background still uses the limits of the size 1 view.
    Screen({}, {Slot(1, "sea", "", "1", "-4|4")});
    EXPECT_NEAR(t->localPosition.x, -0.8f, 1e-5f);
}

// Two half-unit strips stand side by side, tinted red and green, in a template without a twin.
// Both must keep their own tint while they draw with the one material that backgrounds share.
TEST_F(BackgroundInstanceTest, RenderersKeepTheirTintsAndTheSharedMaterialStaysWhite) {
    engine::Prefab::Register("BG/duo", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("duo", parent);
        auto* left = engine::GameObject::Create("left", go->transform());
        left->transform()->localPosition = {-0.25f, 0, 0};
        auto* a = left->AddComponent<engine::SpriteRenderer>();
        // The sprites are white so that the rendered colour is the tint itself; a tint put on the
        // shared material would discolour both strips.
        a->sprite = Solid(50, 300, {255, 255, 255, 255});
        a->color = {1, 0, 0, 1};
        auto* right = engine::GameObject::Create("right", go->transform());
        right->transform()->localPosition = {0.25f, 0, 0};
        auto* b = right->AddComponent<engine::SpriteRenderer>();
        b->sprite = Solid(50, 300, {255, 255, 255, 255});
        b->color = {0, 1, 0, 1};
        return go;
    });
    Screen({}, {Slot(1, "duo")});
    auto renderers =
        backgrounds->GetInstance("duo?1")->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>();
    ASSERT_EQ(renderers.size(), 2u);
    auto material = LooksController::Instance()->BackgroundMaterial();
    // sharedMaterial is compared by identity: a copy per renderer would look the same on screen
    // but fail here.
    for (auto* r : renderers) EXPECT_EQ(r->sharedMaterial, material);
    EXPECT_EQ(renderers[0]->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(renderers[1]->color, (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(material->color, engine::Color::white());
    // Pixel 30 is at world x = -0.2, inside the left strip, and pixel 70 at 0.2, inside the right
    // one.
    EXPECT_EQ(At(30, 100), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(70, 100), (Color32{0, 255, 0, 255}));
}

// The 30 frames are the whole default fade, so the pixel must match one colour exactly; any mix
// would mean the twin is half faded.
TEST_F(BackgroundInstanceTest, PicturesShowTheTwinWhileACharacterStandsAndTheSharpImageAfter) {
    Screen({Slot(1, "maren_smile")}, {Slot(1, "sea")});
    Engine::StepFrames(30);
    EXPECT_EQ(At(50, 100), kHaze) << "the twin over the image";
    Screen({}, {Slot(1, "sea")});
    Engine::StepFrames(30);
    EXPECT_EQ(At(50, 100), kSea);
}

// The picture has no twin, and its seam is at pixel 50, so pixels 30 and 70 lie on either side of
// it. A zoom of -1 swaps them in the load itself, with no step between.
TEST_F(BackgroundInstanceTest, PicturesShowAMirroredBackground) {
    RegisterPicture("BG/split", Halves({255, 0, 0, 255}, {0, 255, 0, 255}));
    Screen({}, {Slot(1, "split")});
    EXPECT_EQ(At(30, 100), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(At(70, 100), (Color32{0, 255, 0, 255}));
    Screen({}, {Slot(1, "split", "", "-1")});
    EXPECT_EQ(At(30, 100), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(70, 100), (Color32{255, 0, 0, 255}));
}

// The probe at 80 is 30 pixels from the centre: outside the square's half width of 20 at size 1,
// inside the 40 it has at size 0.5. The probe at 95 is 45 away and stays on the sea.
TEST_F(BackgroundInstanceTest, PicturesShowTheCameraZoomedIn) {
    // A 0.4 unit square in a sea: at size 1 it spans 40 pixels, zoomed to size 0.5 it spans 80.
    engine::Prefab::Register("BG/mark", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("mark", parent);
        go->AddComponent<engine::SpriteRenderer>()->sprite = Solid(300, 300, kSea);
        auto* mark = engine::GameObject::Create("square", go->transform());
        auto* r = mark->AddComponent<engine::SpriteRenderer>();
        r->sprite = Solid(40, 40, {255, 255, 0, 255});
        // Loading without a fade text puts the picture itself at order 0, so 5 keeps the square on
        // top of it.
        r->sortingOrder = 5;
        return go;
    });
    auto* fx = camera->AddComponent<CameraFX>();
    Screen({}, {Slot(1, "mark")});
    EXPECT_EQ(At(50 + 30, 100), kSea);
    fx->orthographicSize = 0.5f;
    fx->MustZoom = true;
    // One frame takes up the request and 60 carry the one-second zoom, so 62 frames are past its
    // end.
    Engine::StepFrames(62);
    EXPECT_EQ(At(50 + 30, 100), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(At(50 + 45, 100), kSea);
}

// Views that reach past the picture make the image itself grow, and a view it covers gives back
// its own size. The scale compared is that of the images, not of the background object that
// carries the zoom.
TEST_F(BackgroundInstanceTest, AZoomedOutOrMovedCameraStillSeesTheImageToTheScreensEdges) {
    Screen({}, {Slot(1, "sea")});
    Engine::Step();
    auto* lens = camera->GetComponent<engine::Camera>();
    // Copied by value before the camera changes, as the reference for the return at the end.
    const Vector3 designed = Sea()->GetNormal()->transform()->localScale;
    struct View {
        float size;
        Vector3 at;
    };
    // A 3 x 3 image: a view of size 3 is 3 x 6; one moved by 2 reaches 2.5 across.
    for (View view : {View{3, {0, 0, 0}}, View{1, {2, 0, 0}}, View{2.5f, {-1, 1.5f, 0}}}) {
        lens->orthographicSize = view.size;
        camera->transform()->set_position(view.at);
        Engine::Step();
        // The four corners and the centre are enough for an upright rectangle: if it covers the
        // corners, it covers everything between them.
        for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {0, 199}, {99, 199}, {50, 100}})
            EXPECT_EQ(At(x, y), kSea) << "size " << view.size << " at " << view.at.x << "," << view.at.y
                                      << ": pixel " << x << "," << y;
    }
    // Back to a view the image covers, it is its own size again, twin included.
    lens->orthographicSize = 1;
    camera->transform()->set_position({0, 0, 0});
    Engine::Step();
    EXPECT_EQ(Sea()->GetNormal()->transform()->localScale, designed);
    EXPECT_EQ(Sea()->GetBlurred()->transform()->localScale, designed);
}

// Reads the real picture folders instead of the test's own templates. A picture without a twin of
// the same name, or a template without a sprite, fails under its own name.
TEST_F(BackgroundsControllerTest, EveryShippedBackgroundHasItsTwinAndOneCarriesTwoTints) {
    for (const char* folder : {"BG", "BG_flou"}) scenes::RegisterSpriteTemplates(folder);
    const auto places = engine::Resources::ListFolder("BG");
    // An empty folder would let the loop below pass without checking anything.
    ASSERT_FALSE(places.empty());
    for (const std::string& place : places) {
        EXPECT_TRUE(engine::Prefab::Exists("BG_flou/" + place)) << place;
        for (const char* folder : {"BG/", "BG_flou/"}) {
            const engine::GameObject* t = engine::Prefab::Load(folder + place);
            ASSERT_TRUE(t) << folder << place;
            // The argument makes the search include inactive objects, since a template need not be
            // active.
            auto* r = t->GetComponentInChildren<engine::SpriteRenderer>(true);
            ASSERT_TRUE(r && r->sprite) << folder << place;
        }
    }
    Screen({}, {Slot(1, "lantern_room")});
    // Starts from the sharp image and not from the background, so the twin's renderers are not
    // counted among the two.
    auto renderers = backgrounds->GetInstance("lantern_room?1")
                         ->GetNormal()
                         ->gameObject()
                         ->GetComponentsInChildren<engine::SpriteRenderer>();
    ASSERT_EQ(renderers.size(), 2u);
    EXPECT_NE(renderers[0]->color, renderers[1]->color);
    EXPECT_EQ(renderers[0]->sharedMaterial, renderers[1]->sharedMaterial);
}

// The clamp shifts an image no wider than the view by its margin, showing the clear colour at one
// edge: each shipped picture must overhang the story's view (a 9:16 screen, camera size 5).
TEST_F(BackgroundsControllerTest, EveryShippedBackgroundCoversTheStorysViewAtItsSlot) {
    // Replaces the screen and the size from SetUp before any background exists, because the limits
    // are taken when one is made. The view is 10 units tall and 10 * 720 / 1280 = 5.625 wide.
    engine::Device::SetScreenSize(720, 1280);
    camera->GetComponent<engine::Camera>()->orthographicSize = 5;
    for (const char* folder : {"BG", "BG_flou"}) scenes::RegisterSpriteTemplates(folder);
    const engine::Bounds view = ExtensionMethods::OrthographicBounds(engine::Camera::main());
    for (const std::string& place : engine::Resources::ListFolder("BG")) {
        // The name changes with each pass, so the previous background is dropped and a new one is
        // made with limits for this view.
        Screen({}, {Slot(1, place)});
        Engine::Step();  // the clamp after the frame's updates
        BackgroundInstance* bg = backgrounds->GetInstance(place + "?1");
        ASSERT_TRUE(bg) << place;
        for (SpriteController* image : {bg->GetNormal(), bg->GetBlurred()}) {
            ASSERT_TRUE(image) << place;
            const engine::Bounds b = image->Bounds();
            EXPECT_LE(b.min().x, view.min().x) << place;
            EXPECT_GE(b.max().x, view.max().x) << place;
            EXPECT_LE(b.min().y, view.min().y) << place;
            EXPECT_GE(b.max().y, view.max().y) << place;
        }
    }
}

using BackgroundInstanceReload = DialogueFixture;

// Plays a screen through the story instead of calling the controller, so the background is on the
// story's reload event as in the running game.
TEST_F(BackgroundInstanceReload, AStoryReloadLoadsEveryBackgroundAgainAndSkipsTheDestroyed) {
    RegisterPicture("BG/sea", Solid(300, 300, kSea));
    Play(1, {{"text", "x"}, {"bg1img", "sea"}});
    BackgroundInstance* sea = BackgroundsController::_instance->GetInstance("sea?1");
    ASSERT_TRUE(sea);
    // Moved off its slot so that the reload has a visible effect.
    sea->transform()->localPosition.x = 0.5f;
    story->OnReloadEvent.Invoke();
    EXPECT_EQ(sea->transform()->localPosition.x, 0) << "back at its slot";

    // An empty list destroys the background. If it were still listening, the next Invoke would
    // call into a destroyed object.
    BackgroundsController::_instance->LoadBackgrounds({});
    story->OnReloadEvent.Invoke();  // the destroyed background has left the event
    EXPECT_TRUE(BackgroundsController::_instance->_dict.empty());
}
