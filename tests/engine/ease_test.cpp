/*
 * Checks the easing curves and the timer that turns frame times into progress. Ease maps a time to
 * a curve value and is tested for every type by casting 0 to kEaseTypeCount - 1, which needs the
 * enum values to be contiguous. AnimationTimer keeps the elapsed time between Step calls and
 * returns what is left over once its duration is reached.
 */
#include "engine/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ValueAnimation.h"

using namespace engine;

TEST(Ease, EveryCurveStartsAtZeroAndLandsExactlyOnOne) {
    for (int i = 0; i < kEaseTypeCount; ++i) {
        auto type = static_cast<EaseType>(i);
        // Punch swings away and comes back, so it ends at 0 where the other curves end at 1.
        const float end = type == EaseType::Punch ? 0.0f : 1.0f;
        EXPECT_EQ(Ease(type, 0), 0.0f) << i;
        EXPECT_EQ(Ease(type, -0.5f), 0.0f) << i;
        // Comparisons with NaN are false, so a plain range check could let it through; it has to
        // read as the start.
        EXPECT_EQ(Ease(type, std::numeric_limits<float>::quiet_NaN()), 0.0f) << i;
        EXPECT_EQ(Ease(type, 1), end) << i;
        EXPECT_EQ(Ease(type, 3), end) << i;
        // No jump at the ends: the curve meets its end values.
        EXPECT_NEAR(Ease(type, 1e-4f), 0.0f, 0.02f) << i;
        // The margin leaves room for steep curves: EaseOutCirc has already reached about 0.014 at
        // t = 1e-4.
        EXPECT_NEAR(Ease(type, 1 - 1e-4f), end, 0.02f) << i;
        for (float t = 0.05f; t < 1; t += 0.05f)
            EXPECT_TRUE(std::isfinite(Ease(type, t))) << i << " at " << t;
    }
}

TEST(Ease, StandardListOrderAndShapes) {
    EXPECT_EQ(static_cast<int>(EaseType{}), static_cast<int>(EaseType::EaseInQuad));
    // Pins the numbering, so inserting a type before Linear fails here instead of silently
    // changing what a stored number selects.
    EXPECT_EQ(static_cast<int>(EaseType::Linear), 21);
    EXPECT_EQ(kEaseTypeCount, 33);
    struct Case {
        EaseType type;
        float t;
        float value;
    };
    // Values follow from the formulas: EaseInOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and
    // EaseOutQuart at 0.5 is 1 - 0.5^4 = 0.9375.
    const Case cases[] = {
        {EaseType::EaseInQuad, 0.5f, 0.25f},      {EaseType::EaseOutQuad, 0.5f, 0.75f},
        {EaseType::EaseInOutQuad, 0.25f, 0.125f}, {EaseType::EaseInCubic, 0.5f, 0.125f},
        {EaseType::EaseInOutCubic, 0.5f, 0.5f},   {EaseType::EaseOutQuart, 0.5f, 0.9375f},
        {EaseType::EaseInQuint, 0.5f, 0.03125f},  {EaseType::EaseInOutSine, 0.5f, 0.5f},
        {EaseType::EaseInExpo, 0.5f, 0.03125f},   {EaseType::EaseOutCirc, 0.5f, 0.8660254f},
        {EaseType::Linear, 0.3f, 0.3f},           {EaseType::EaseOutBounce, 0.5f, 0.765625f},
        {EaseType::EaseInOutBounce, 0.5f, 0.5f},
    };
    for (const auto& c : cases) EXPECT_NEAR(Ease(c.type, c.t), c.value, 1e-5f) << static_cast<int>(c.type);
    // Overshooting curves leave [0, 1] on their way.
    EXPECT_LT(Ease(EaseType::EaseInBack, 0.2f), 0.0f);
    EXPECT_GT(Ease(EaseType::EaseOutBack, 0.8f), 1.0f);
    EXPECT_GT(Ease(EaseType::Spring, 0.3f), 1.0f);
    EXPECT_GT(Ease(EaseType::EaseOutElastic, 0.1f), 1.0f);
    // Punch is 0 at both ends, so only a sample in between shows that it moves at all.
    EXPECT_NE(Ease(EaseType::Punch, 0.1f), 0.0f);
}

TEST(AnimationTimer, StepHandsBackTheTimePastTheEnd) {
    AnimationTimer timer(1);
    EXPECT_EQ(timer.Step(0.4f), 0);
    EXPECT_FLOAT_EQ(timer.Progress(), 0.4f);
    EXPECT_EQ(timer.Step(0.4f), 0);
    // 0.4 + 0.4 + 0.5 = 1.3 against a duration of 1 leaves 0.3 for the caller to carry on with.
    EXPECT_NEAR(timer.Step(0.5f), 0.3f, 1e-6f);
    EXPECT_TRUE(timer.Finished());
    EXPECT_EQ(timer.Progress(), 1.0f);

    // Sixty frames of a sixtieth end a one-second cycle on the sixtieth, not one late.
    AnimationTimer second(1);
    // A sixtieth has no exact float value, so sixty of them need not add up to exactly 1.
    for (int i = 0; i < 59; ++i) second.Step(1.0f / 60);
    EXPECT_FALSE(second.Finished());
    second.Step(1.0f / 60);
    EXPECT_TRUE(second.Finished());

    // A zero duration ends on the first step, hands all of it back, and reports full progress
    // rather than dividing by zero.
    AnimationTimer instant(0);
    EXPECT_FLOAT_EQ(instant.Step(0.02f), 0.02f);
    EXPECT_TRUE(instant.Finished());
    EXPECT_EQ(instant.Progress(), 1.0f);
}
