/*
 * Checks animations that drive a value over time and hand it to a callback once per frame. A test
 * starts one on an object, steps the engine clock and reads the values its target has collected.
 * Steps are a sixtieth of a second unless a length is given, so half a second makes 30 values. An
 * animation belongs to the object it was started on, which decides when it pauses or dies, even if
 * its callbacks belong to another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineTest.h"
#include "engine/SpriteRenderer.h"
#include "engine/ValueAnimation.h"

using namespace engine;

namespace {
// Collects every value it is given, so tests can check the number of frames as well as the last
// value.
struct Target : Behaviour {
    std::vector<float> values;
    std::vector<Vector2> points;
    std::vector<Vector3> spots;
    int completed = 0;
    bool chainOnce = false;
    void OnValue(float v) { values.push_back(v); }
    void OnPoint(Vector2 v) { points.push_back(v); }
    void OnSpot(Vector3 v) { spots.push_back(v); }
    void OnDone() {
        ++completed;
        if (chainOnce) {
            // The flag is cleared before the next animation starts, because that one completes
            // through this same method and would otherwise chain without end.
            chainOnce = false;
            ValueAnimation::Value(gameObject(), 10.0f, 0.0f, 0.5f, EaseType::Linear,
                                  Delegate<void(float)>::Bind(this, &Target::OnValue),
                                  Delegate<void()>::Bind(this, &Target::OnDone));
        }
    }
    // Both callbacks are bound to this component, and the animation runs on its own object.
    ValueAnimation* Run(float from, float to, float seconds, EaseType ease = EaseType::Linear) {
        return ValueAnimation::Value(gameObject(), from, to, seconds, ease,
                                     Delegate<void(float)>::Bind(this, &Target::OnValue),
                                     Delegate<void()>::Bind(this, &Target::OnDone));
    }
};
}  // namespace

class ValueAnimationTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first, so that the target is created in an engine that is ready
        // for it.
        EngineTest::SetUp();
        target = GameObject::Create("target")->AddComponent<Target>();
    }
    Target* target = nullptr;
};

TEST_F(ValueAnimationTest, RunsForItsDurationLandsOnTheEndThenCompletesOnce) {
    target->Run(0, 10, 0.5f);
    EXPECT_TRUE(target->values.empty()) << "first moves in the next frame";
    Engine::StepFrames(29);
    EXPECT_EQ(target->completed, 0);
    // After 29 of 30 frames the linear value is 10 * 29 / 30, about 9.67, so completion has not
    // been reported yet.
    EXPECT_NEAR(target->values.back(), 10.0f * 29 / 30, 1e-3f);
    Engine::Step();
    // The end is compared exactly: the last frame must give the target itself, not a sum of
    // rounded steps.
    EXPECT_EQ(target->values.back(), 10.0f);
    EXPECT_EQ(target->values.size(), 30u);
    EXPECT_EQ(target->completed, 1);
    // A finished animation is taken off its object, and the five further frames show that it
    // neither moves nor completes again.
    EXPECT_TRUE(ValueAnimation::On(target->gameObject()).empty());
    Engine::StepFrames(5);
    EXPECT_EQ(target->values.size(), 30u);
    EXPECT_EQ(target->completed, 1);
}

TEST_F(ValueAnimationTest, AnimationsOnOneObjectRunSideBySide) {
    target->Run(0, 1, 0.25f);
    // No completion callback is given here, so the single completion counted below comes from the
    // quarter-second animation.
    ValueAnimation::Value(target->gameObject(), Vector2{0, 0}, Vector2{4, -2}, 0.5f, EaseType::EaseOutQuad,
                          Delegate<void(Vector2)>::Bind(target, &Target::OnPoint));
    EXPECT_EQ(ValueAnimation::On(target->gameObject()).size(), 2u);
    Engine::StepSeconds(0.5);
    EXPECT_EQ(target->completed, 1);
    EXPECT_EQ(target->values.back(), 1.0f);
    EXPECT_EQ(target->points.back(), (Vector2{4, -2}));
    // The shorter animation ends after 15 frames without disturbing this one, which still gets all
    // its 30.
    EXPECT_EQ(target->points.size(), 30u);
}

TEST_F(ValueAnimationTest, AVectorOfThreeMovesEveryAxisOnTheCurveAndEndsExactly) {
    ValueAnimation::Value(target->gameObject(), Vector3{1, 2, 3}, Vector3{3, -2, 7}, 1.0f,
                          EaseType::EaseInOutCubic, Delegate<void(Vector3)>::Bind(target, &Target::OnSpot),
                          Delegate<void()>::Bind(target, &Target::OnDone));
    Engine::StepSeconds(0.5);
    ASSERT_EQ(target->spots.size(), 30u);
    // The curve is symmetric, so half the time gives the middle of each axis: (1 + 3) / 2 = 2, (2
    // - 2) / 2 = 0 and (3 + 7) / 2 = 5.
    EXPECT_NEAR(target->spots.back().x, 2, 1e-4f);
    EXPECT_NEAR(target->spots.back().y, 0, 1e-4f);
    EXPECT_NEAR(target->spots.back().z, 5, 1e-4f);
    // In the first frame the cubic has covered 4 * (1/60)^3 of the way, about 0.00002, which moves
    // x by 0.00004. A linear run would have moved it by 0.033.
    EXPECT_LT(target->spots.front().x - 1, 0.001f) << "slow at the start";
    Engine::StepSeconds(0.5);
    EXPECT_EQ(target->spots.back(), (Vector3{3, -2, 7}));
    EXPECT_EQ(target->completed, 1);
}

TEST_F(ValueAnimationTest, CompletionMayStartTheNextAnimationOnTheSameObject) {
    target->chainOnce = true;
    target->Run(0, 10, 0.5f);
    // The second runs from 10 back to 0 and starts inside the first one's completion. One second
    // is just enough for both halves, so the chained one may lose no frame.
    Engine::StepSeconds(1.0);
    EXPECT_EQ(target->completed, 2);
    EXPECT_EQ(target->values.back(), 0.0f);
}

TEST_F(ValueAnimationTest, StopsWithoutCompletionPausesWhileInactiveAndDiesWithItsObject) {
    auto* stopped = target->Run(0, 10, 0.5f);
    Engine::StepFrames(3);
    // Stopping leaves the 3 values already delivered and reports no completion, however long the
    // clock runs on.
    stopped->Stop();
    Engine::StepSeconds(1.0);
    EXPECT_EQ(target->completed, 0);
    EXPECT_EQ(target->values.size(), 3u);

    target->values.clear();
    target->Run(0, 10, 0.5f);
    Engine::StepFrames(3);
    target->gameObject()->SetActive(false);
    Engine::StepSeconds(1.0);
    EXPECT_EQ(target->values.size(), 3u) << "paused while inactive";
    target->gameObject()->SetActive(true);
    Engine::StepFrames(1);
    // The second spent inactive is not caught up: exactly one value arrives for the one frame
    // after reactivation.
    EXPECT_EQ(target->values.size(), 4u);

    // A callback of another object: the animation dies with its own object.
    auto* listener = GameObject::Create("listener")->AddComponent<Target>();
    auto* doomed = GameObject::Create("doomed");
    ValueAnimation::Value(doomed, 0.0f, 1.0f, 0.5f, EaseType::Linear,
                          Delegate<void(float)>::Bind(listener, &Target::OnValue),
                          Delegate<void()>::Bind(listener, &Target::OnDone));
    Engine::StepFrames(2);
    Object::Destroy(doomed);
    Engine::StepSeconds(1.0);
    // The two values came before the destruction. The listener is still alive, so only the death
    // of the owning object can have ended the calls.
    EXPECT_EQ(listener->values.size(), 2u);
    EXPECT_EQ(listener->completed, 0);
}

TEST_F(ValueAnimationTest, EndlessRelativeRotationAboutZ) {
    auto* spinner = GameObject::Create("spinner");
    spinner->transform()->localEulerAngles.z = 30;
    ValueAnimation::RotateBy(spinner, 0.5f);  // half a turn a second, linear, looping
    Engine::StepSeconds(1.0);
    // The turn is added to the starting angle: 30 + 180 = 210. Another 1.5 seconds add 270, giving
    // 480, so the angle is not wrapped at 360.
    EXPECT_NEAR(spinner->transform()->localEulerAngles.z, 210, 1e-3f);
    Engine::StepSeconds(1.5);
    EXPECT_NEAR(spinner->transform()->localEulerAngles.z, 480, 1e-2f);
    EXPECT_EQ(ValueAnimation::On(spinner).size(), 1u);

    // One long frame covering several cycles turns by all of them.
    Engine::Step(3.0);
    EXPECT_NEAR(spinner->transform()->localEulerAngles.z, 1020, 1e-2f);

    auto* once = GameObject::Create("once");
    // One full turn in half a second without a loop: it ends on exactly 360 and is removed.
    ValueAnimation::RotateBy(once, 1, 0.5f, EaseType::EaseInOutQuad, LoopType::None);
    Engine::StepSeconds(1.0);
    EXPECT_FLOAT_EQ(once->transform()->localEulerAngles.z, 360);
    EXPECT_TRUE(ValueAnimation::On(once).empty());
}

TEST_F(ValueAnimationTest, AlphaFadesEveryRendererBelowKeepingEachColourAndZeroSecondsSetsAtOnce) {
    auto* root = GameObject::Create("root");
    auto* top = root->AddComponent<SpriteRenderer>();
    top->color = {1, 0, 0, 1};
    auto* hidden = GameObject::Create("hidden", root->transform());
    auto* below = hidden->AddComponent<SpriteRenderer>();
    // The starting alpha differs from the root's, so the checks can tell whether each renderer
    // reaches the given alpha rather than a scaled one.
    below->color = {0, 1, 0, 0.8f};
    hidden->SetActive(false);

    ASSERT_NE(ValueAnimation::Alpha(root, 0, 0.5f), nullptr);
    Engine::StepSeconds(0.25);
    EXPECT_NEAR(top->color.a, 0.5f, 1e-4);
    Engine::StepSeconds(0.25);
    EXPECT_EQ(top->color, (Color{1, 0, 0, 0}));
    EXPECT_EQ(below->color, (Color{0, 1, 0, 0})) << "inactive children too, tint kept";
    EXPECT_TRUE(ValueAnimation::On(root).empty());

    bool done = false;
    // With zero seconds the colours are set and the completion is called inside this call. There
    // is no animation to return, hence the null, and no step is needed before the checks.
    EXPECT_EQ(ValueAnimation::Alpha(root, 1, 0, EaseType::Linear, Delegate<void()>([&] { done = true; })),
              nullptr);
    EXPECT_EQ(top->color, (Color{1, 0, 0, 1})) << "at once, with nothing left running";
    // The alpha becomes the requested 1, not the 0.8 this renderer had before the first fade.
    EXPECT_EQ(below->color, (Color{0, 1, 0, 1}));
    EXPECT_TRUE(done);
}
