// Sprite controller: the translation language, fades, zoom, stopping and resetting, on the
// stepped clock (frames of 1/60 s unless a test says otherwise).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTest.h"
#include "engine/Device.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "scenes/SpriteTemplates.h"
#include "stage/Calque.h"
#include "stage/SpriteController.h"
#include "ui/screens/UI_Settings.h"

using engine::Engine;
using engine::Vector3;

namespace {

class SpriteControllerTest : public testsupport::GameTest {
protected:
    // An object with its own renderer, at `at`, and its controller.
    SpriteController* Make(Vector3 at = {}, engine::Color color = engine::Color::white()) {
        auto* go = engine::GameObject::Create("layer");
        go->transform()->localPosition = at;
        go->AddComponent<engine::SpriteRenderer>()->color = color;
        return go->AddComponent<SpriteController>();
    }
    // Adds a renderer below the sprite. Call it before the first alpha or sorting call on that
    // sprite: the controller looks its renderers up once, and a later child is left out.
    static engine::SpriteRenderer* Child(SpriteController* sprite, const std::string& name,
                                         engine::Color color) {
        auto* child = engine::GameObject::Create(name, sprite->transform());
        auto* r = child->AddComponent<engine::SpriteRenderer>();
        r->color = color;
        return r;
    }
    // Compares x and y with a tolerance, for positions in mid-move. Arrivals are compared exactly
    // elsewhere, since a finished move sets its end point.
    static void ExpectAt(SpriteController* sprite, float x, float y, const std::string& what) {
        EXPECT_NEAR(sprite->transform()->localPosition.x, x, 1e-4) << what;
        EXPECT_NEAR(sprite->transform()->localPosition.y, y, 1e-4) << what;
    }
};

using SpriteController_ = SpriteControllerTest;

}  // namespace

// The parts are x, y, a kind, an offset and a time. "horizontal" and "vertical" jump to (x, y)
// plus the offset and come back to (x, y); the "out" kinds go from the present place to (x, y)
// plus the offset; "slide" goes to (x, y) and ignores the offset. A number as the kind makes the
// third and fourth parts the destination. With a word as the kind the time is divided by three:
// "1" lasts 20 frames.
TEST_F(SpriteController_, TranslationsMoveByTheirKindOrToAbsoluteCoordinates) {
    struct Case {
        std::vector<std::string> parts;
        Vector3 standing;  // where the object stands before the call
        Vector3 start;     // where it is put at once
        Vector3 end;       // where it arrives
        int frames;        // frames of 1/60 s it takes
    } cases[] = {
        {{"2", "3", "horizontal", "5", "1"}, {0, 0, 4}, {7, 3, 4}, {2, 3, 4}, 20},
        {{"2", "3", "vertical", "-1", "1"}, {}, {2, 2, 0}, {2, 3, 0}, 20},
        {{"2", "3", "horizontalout", "5", "1"}, {2, 3, 0}, {2, 3, 0}, {7, 3, 0}, 20},
        {{"2", "3", "horizontalout", "5", "1"}, {0, 0, 0}, {0, 0, 0}, {7, 3, 0}, 20},
        {{"2", "3", "verticalout", "2", "0,5"}, {1, 1, 0}, {1, 1, 0}, {2, 5, 0}, 10},
        {{"2", "3", "slide", "5", "1"}, {-4, 6, 0}, {-4, 6, 0}, {2, 3, 0}, 20},
        {{"2", "3", "4", "5", "1"}, {9, 9, 0}, {2, 3, 0}, {4, 5, 0}, 60},  // numeric: time not divided
        {{"2,5", "0,3", "horizontal", "1", "0.5", "ignored"}, {}, {3.5f, 0.3f, 0}, {2.5f, 0.3f, 0}, 10},
        {{"-2", "3", "horizontal", "x", "0.3"}, {}, {-2, 3, 0}, {-2, 3, 0}, 6},  // unreadable offset reads 0
    };
    for (const auto& c : cases) {
        std::string what =
            c.parts[0] + "|" + c.parts[1] + "|" + c.parts[2] + "|" + c.parts[3] + "|" + c.parts[4];
        // A new object for each case, so that no home position or running move carries over.
        SpriteController* sprite = Make(c.standing);
        // For the first case x starts at 2 + 5 = 7 and ends at 2, while z stays 4: moves leave the
        // depth alone. In the out cases the end is 2 + 5 = 7 wherever the object stood. "0,5"
        // reads as 0.5, and 0.5 / 3 s is 10 frames.
        sprite->Translation(c.parts);
        EXPECT_EQ(sprite->transform()->localPosition, c.start) << what;
        // True even when start and end coincide, as in the last case: the move still runs for its
        // whole time, so callers waiting on it wait just as long.
        EXPECT_TRUE(sprite->ActionInProgress()) << what;
        Engine::StepFrames(c.frames / 2);
        if (c.start != c.end) {  // halfway in time is halfway on the ease curve
            Vector3 mid = c.start + (c.end - c.start) * 0.5f;
            ExpectAt(sprite, mid.x, mid.y, what + " halfway");
        }
        // Stops one frame short of the end: for 20 frames, 10 were stepped above and 9 are stepped
        // here. The single step below must then finish the move, which fixes the length to the
        // exact frame.
        Engine::StepFrames(c.frames - c.frames / 2 - 1);
        EXPECT_TRUE(sprite->_translating) << what << " one frame short";
        Engine::Step();
        EXPECT_FALSE(sprite->_translating) << what;
        EXPECT_EQ(sprite->transform()->localPosition, c.end) << what;
        engine::Object::Destroy(sprite->gameObject());
    }
}

TEST_F(SpriteController_, TranslationsSetHomeAndTooFewPartsDoNothing) {
    SpriteController* sprite = Make({1, 1, 0});
    // Four parts are one too few. The text is stored, but no move starts and home keeps its NoHome
    // marker.
    sprite->Translation({"2", "3", "horizontalout", "5"});
    EXPECT_EQ(sprite->transform()->localPosition, (Vector3{1, 1, 0}));
    EXPECT_FALSE(sprite->ActionInProgress());
    EXPECT_EQ(sprite->_defaultX, SpriteController::NoHome);
    EXPECT_EQ(sprite->_translationParameters.size(), 4u) << "kept all the same";

    sprite->Translation({"2", "3", "horizontalout", "5", "1"});
    // Home comes from the x and y in the text, not from (1, 1) where the object stands, nor from
    // the end point at x = 7.
    EXPECT_EQ(sprite->_defaultX, 2);
    EXPECT_EQ(sprite->_defaultY, 3);
    // The object has not moved yet and stands at x = 1, so a second save that overwrote home would
    // show up here as 1.
    sprite->SaveDefaultXY();
    EXPECT_EQ(sprite->_defaultX, 2) << "home is saved once";

    // A new translation replaces the running move from where the object is now.
    Engine::StepFrames(10);
    const Vector3 midway = sprite->transform()->localPosition;
    // An unknown word behaves like "slide": it starts where the object is and keeps the divided
    // time, 3 / 3 = 1 s or 60 frames. Had the first move survived, it would have pulled the object
    // towards (7, 3).
    sprite->Translation({"0", "0", "other", "0", "3"});
    EXPECT_EQ(sprite->transform()->localPosition, midway);
    Engine::StepFrames(60);
    EXPECT_EQ(sprite->transform()->localPosition, (Vector3{0, 0, 0}));
}

TEST_F(SpriteController_, FadesChangeAlphaOnlyAndPassObjectsNamedOff) {
    SpriteController* sprite = Make({}, {1, 0, 0, 1});
    // Both children are added before the first fade, which is when the controller collects its
    // renderers.
    engine::SpriteRenderer* tinted = Child(sprite, "leaf", {0, 1, 0, 1});
    // Its alpha of 0.3 matches neither end of a fade, so any write to it would be noticed.
    engine::SpriteRenderer* off = Child(sprite, "off", {0, 0, 1, 0.3f});
    auto* self = sprite->GetComponent<engine::SpriteRenderer>();

    sprite->FadeOut(0.5f);
    // 15 frames are 0.25 s, half of the fade.
    Engine::StepFrames(15);
    EXPECT_NEAR(self->color.a, 0.5f, 1e-4);
    EXPECT_NEAR(tinted->color.a, 0.5f, 1e-4);
    Engine::StepFrames(15);
    EXPECT_EQ(self->color, (engine::Color{1, 0, 0, 0}));
    EXPECT_EQ(tinted->color, (engine::Color{0, 1, 0, 0})) << "its own tint kept";
    EXPECT_EQ(off->color, (engine::Color{0, 0, 1, 0.3f})) << "never faded";
    EXPECT_FALSE(sprite->_fadingOut);

    sprite->FadeIn(0.5f);
    // A fade-in sets alpha 0 at once, before any frame passes.
    EXPECT_FLOAT_EQ(sprite->Alpha(), 0);
    Engine::StepFrames(30);
    EXPECT_EQ(self->color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(tinted->color, (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(off->color, (engine::Color{0, 0, 1, 0.3f}));
}

TEST_F(SpriteController_, AFadeIgnoresItsOwnRepeatAndStopsTheOtherDirection) {
    SpriteController* sprite = Make();
    sprite->FadeIn(1);
    Engine::StepFrames(30);
    // A restart would drop alpha back to 0, and the fade would need 60 more frames instead of the
    // 30 stepped below.
    sprite->FadeIn(1);  // ignored: the running fade keeps its time and progress
    EXPECT_NEAR(sprite->Alpha(), 0.5f, 1e-4);
    Engine::StepFrames(30);
    EXPECT_FLOAT_EQ(sprite->Alpha(), 1);
    EXPECT_FALSE(sprite->_fadingIn);

    sprite->FadeOut(1);
    Engine::StepFrames(30);
    EXPECT_NEAR(sprite->Alpha(), 0.5f, 1e-4);
    // Alpha jumps from 0.5 to 0 here: a fade-in does not continue from the present alpha. The new
    // 2 s then take 120 frames.
    sprite->FadeIn(2);  // stops the fade-out and starts again from 0
    EXPECT_FALSE(sprite->_fadingOut);
    EXPECT_TRUE(sprite->_fadingIn);
    EXPECT_FLOAT_EQ(sprite->Alpha(), 0);
    Engine::StepFrames(120);
    EXPECT_FLOAT_EQ(sprite->Alpha(), 1);
}

TEST_F(SpriteController_, ZeroAndNegativeDurationsEndOnTheNextFrameEvenWithNoTimePassing) {
    for (float duration : {0.0f, -2.0f}) {
        SpriteController* sprite = Make({0, 0, 0});
        sprite->FadeOut(duration);
        // The numeric kind moves from (0, 0) to (4, 5). std::to_string writes the duration as
        // "0.000000" or "-2.000000", so the parser's handling of zero and negative times is tested
        // as well.
        sprite->Translation({"0", "0", "4", "5", std::to_string(duration)});
        sprite->Zoom({2, 3}, duration);
        EXPECT_FLOAT_EQ(sprite->Alpha(), 1) << duration << ": the start shows for one frame";
        EXPECT_EQ(sprite->transform()->localPosition, (Vector3{0, 0, 0})) << duration;
        EXPECT_EQ(sprite->transform()->localScale, (Vector3{2, 3, 1})) << duration << ": a zoom sets at once";
        // A frame with no elapsed time. Completion cannot depend on time adding up, and a ratio of
        // elapsed time to duration would be 0 / 0 here.
        Engine::Step(0);
        EXPECT_FLOAT_EQ(sprite->Alpha(), 0) << duration;
        EXPECT_EQ(sprite->transform()->localPosition, (Vector3{4, 5, 0})) << duration;
        EXPECT_FALSE(sprite->ActionInProgress()) << duration;
        engine::Object::Destroy(sprite->gameObject());
    }
}

TEST_F(SpriteController_, ZoomScalesOverItsTimeAndIgnoresASecondOneMeanwhile) {
    SpriteController* sprite = Make();
    // A negative x scale mirrors the sprite. ZoomValue drops the sign, but the zoom below
    // interpolates the signed value: halfway from -1 to 3 is 1, where starting from +1 would give
    // 2.
    sprite->transform()->localScale = {-1, 1, 1};
    EXPECT_FLOAT_EQ(sprite->ZoomValue(), 1) << "mirrored reads positive";
    sprite->Zoom({3, 3}, 1);
    Engine::StepFrames(30);
    EXPECT_NEAR(sprite->transform()->localScale.x, 1, 1e-4) << "halfway from -1 to 3";
    // A zero duration would normally set the scale at once, so this shows that the running zoom
    // blocks even an immediate one. Its request is dropped, not queued.
    sprite->Zoom({9, 9}, 0);
    Engine::StepFrames(30);
    EXPECT_EQ(sprite->transform()->localScale, (Vector3{3, 3, 1}));
    EXPECT_FALSE(sprite->_zooming);
}

TEST_F(SpriteController_, StopAllEndsAMoveAtItsDestinationAndResetGoesHomeAtFullAlpha) {
    SpriteController* sprite = Make();
    // Divided by three, the move lasts 1 s, so after the 5 frames below the move, the fade and the
    // zoom are all still running.
    sprite->Translation({"2", "3", "horizontal", "5", "3"});
    sprite->FadeOut(1);
    sprite->Zoom({2, 2}, 1);
    Engine::StepFrames(5);
    // The move is completed and the fade merely halted: the object lands on (2, 3) while alpha
    // stays wherever it had got to. Stopping a move midway would leave the layer off its slot.
    sprite->StopAllCoroutinesRunning();
    EXPECT_EQ(sprite->transform()->localPosition, (Vector3{2, 3, 0}));
    EXPECT_FALSE(sprite->ActionInProgress());
    const float alpha = sprite->Alpha();
    Engine::StepFrames(5);
    EXPECT_FLOAT_EQ(sprite->Alpha(), alpha) << "the fade stopped too";

    // The z of 5 differs from the value before, so the check below can tell whether the reset
    // writes the depth.
    sprite->transform()->localPosition = {8, 8, 5};
    // Starting the coroutine runs it up to its first wait, so position and alpha are restored
    // before this line returns. It then ends on the next frame, and a caller can wait on it like
    // on a fade.
    auto reset = sprite->StartCoroutine(sprite->Reset());
    EXPECT_EQ(sprite->transform()->localPosition, (Vector3{2, 3, 5})) << "home, keeping z";
    EXPECT_FLOAT_EQ(sprite->Alpha(), 1);
    EXPECT_TRUE(reset.IsRunning());
    Engine::Step();
    EXPECT_FALSE(reset.IsRunning());
}

TEST_F(SpriteController_, RenderersAreLookedUpOnceAndAbsentOnesReadAsMinusOne) {
    // With no renderer, alpha and sorting order read -1, a value outside the alpha range, and the
    // bounds are empty. A fade must refuse to start as well, or its flag would report an action
    // for nothing.
    auto* bare = engine::GameObject::Create("bare")->AddComponent<SpriteController>();
    EXPECT_FLOAT_EQ(bare->Alpha(), -1);
    EXPECT_EQ(bare->SortingOrder(), -1);
    EXPECT_EQ(bare->Bounds().size, (Vector3{}));
    bare->FadeIn(1);
    EXPECT_FALSE(bare->_fadingIn) << "nothing to fade";

    SpriteController* sprite = Make();
    // This first call makes the controller look up and keep its renderers. The child added next is
    // missed by SetAlpha and by the second SetSortingOrder, so it keeps alpha 1 and order 0.
    sprite->SetSortingOrder(4);
    engine::SpriteRenderer* late = Child(sprite, "late", engine::Color::white());
    sprite->SetAlpha(0.25f);
    sprite->SetSortingOrder(6);
    EXPECT_EQ(sprite->SortingOrder(), 6);
    EXPECT_FLOAT_EQ(late->color.a, 1) << "added after the lookup: not seen";
    EXPECT_EQ(late->sortingOrder, 0);
}

TEST_F(SpriteController_, ThePackagedLampsHaloStaysLitWhileTheLampFades) {
    scenes::RegisterSpriteTemplates("FG");
    auto* root = engine::GameObject::Create("Foregrounds");
    engine::GameObject* lamp = Calque::AddCalque(root->transform(), "FG/lamp", "FG", 0, 0, 1);
    auto renderers = lamp->GetComponentsInChildren<engine::SpriteRenderer>();
    ASSERT_EQ(renderers.size(), 2u);
    // The exemption from fading goes by the object's name alone. A template that renamed this
    // child would have it fade with the rest, so the test stops here if the names no longer agree.
    ASSERT_EQ(renderers[1]->gameObject()->name(), SpriteController::UnfadedName);
    lamp->GetComponent<SpriteController>()->FadeOut(0.5f);
    Engine::StepFrames(30);
    EXPECT_FLOAT_EQ(renderers[0]->color.a, 0);
    EXPECT_FLOAT_EQ(renderers[1]->color.a, 1);
}

TEST_F(SpriteController_, VibrateNeedsTheSettingsScreen) {
    // The counter is shared by the whole process, so the test compares with its starting value
    // instead of with 0.
    const int before = engine::Device::VibrationCount();
    SpriteController::Vibrate();
    EXPECT_EQ(engine::Device::VibrationCount(), before);
    // Vibrate is static and depends on a UI_Settings being present: without one the call is
    // silently ignored, and with one it reaches the device once.
    engine::GameObject::Create("Settings")->AddComponent<UI_Settings>();
    SpriteController::Vibrate();
    EXPECT_EQ(engine::Device::VibrationCount(), before + 1);
    EXPECT_TRUE(log.Contains("viiiiiibration"));
}
