// Colour moods: the LOOKS text, the blend on the two materials (characters at half), the
// shader by settings and quality.
#include <gtest/gtest.h>

#include <string>

#include "GameTest.h"
#include "engine/Random.h"
#include "framework/Performance.h"
#include "stage/LooksController.h"

using engine::Engine;

namespace {

// Loads mood texts into the controller and reads back the shader values of its two materials. Load
// parses a text into a list of looks and a time range held by the player, and the player then
// blends from the current values, writing the full mood to the background and half of it to the
// characters. A blend spends one frame waiting before its time counts, which is why many step
// counts are written as 1 + n. Shader choice is a separate path, driven by the settings switch and
// by quality events.
class LooksControllerTest : public testsupport::GameTest {
protected:
    LooksController* Ready() {
        LooksController* looks = LooksController::Instance();
        // The two getters are called for their effect, as asking for a material is what sets it
        // up. The step that follows keeps the neutral reset from landing on top of values a test
        // has blended in.
        looks->BackgroundMaterial();
        looks->CharactersMaterial();
        Engine::Step();  // the neutral reset of the new materials lands
        return looks;
    }
    static void ExpectFloats(const engine::Material& m, float temperature, float tint, float sepia,
                             float contrast, const std::string& what) {
        EXPECT_NEAR(m.GetFloat("_Temperature"), temperature, 1e-5) << what;
        EXPECT_NEAR(m.GetFloat("_TintFloat"), tint, 1e-5) << what;
        EXPECT_NEAR(m.GetFloat("_Sepia"), sepia, 1e-5) << what;
        EXPECT_NEAR(m.GetFloat("_Contrast"), contrast, 1e-5) << what;
    }
};

using LooksController_ = LooksControllerTest;

}  // namespace

TEST_F(LooksController_, LooksTextsBlendToTheirMoodInTheirTime) {
    // Frames are seconds times 60. "sunny(50)|3" takes half of sunny, 0.12 / 2 = 0.06 for the
    // temperature, over 180 frames. A comma works as the decimal sign, so "tension|0,5" lasts 30
    // frames. Negative times count as 0, and an unknown name such as "night" blends to neutral.
    struct Case {
        const char* text;
        float temperature, tint, sepia, contrast;
        int frames;  // after the frame the blend waits first
    } cases[] = {
        {"warm", 0.1f, 0, 0, 0.05f, 120},
        {"sunny(50)|3", 0.06f, 0.03f, 0.02f, 0.035f, 180},
        {"  Sunny |1", 0.12f, 0.06f, 0.04f, 0.07f, 60},
        {"night|1", 0, 0, 0, 0, 60},
        {"cold|0", -0.1f, 0, 0, 0.05f, 0},
        {"cold|-5", -0.1f, 0, 0, 0.05f, 0},
        {"warm|3|1", 0.1f, 0, 0, 0.05f, 60},
        {"sepia(abc)|0", 0, 0, 0, 0, 0},  // an unreadable percent reads 0
        {"tension|0,5", -0.12f, -0.22f, 0.25f, 0.05f, 30},
    };
    LooksController* looks = Ready();
    const engine::Material& background = *looks->BackgroundMaterial();
    const engine::Material& characters = *looks->CharactersMaterial();
    for (const auto& c : cases) {
        // Every blend starts from neutral.
        looks->PlayMood(LooksParameters::Default(), {0, 0});
        Engine::Step();
        looks->Load(c.text);
        Engine::Step();  // the blend starts
        // Stopping one frame early shows that the blend does not finish too soon. Cases with no
        // duration have already landed in the step above.
        if (c.frames > 1) {
            Engine::StepFrames(c.frames - 1);
            // A target of 0 equals the neutral start, so being unfinished would not show in this
            // value.
            if (c.temperature != 0) {
                EXPECT_NE(background.GetFloat("_Temperature"), c.temperature)
                    << c.text << ": one frame short";
            }
            Engine::Step();
        }
        ExpectFloats(background, c.temperature, c.tint, c.sepia, c.contrast, c.text);
        ExpectFloats(characters, c.temperature / 2, c.tint / 2, c.sepia / 2, c.contrast / 2,
                     std::string(c.text) + " characters");
        EXPECT_FALSE(looks->Player()->Blending()) << c.text;
    }
    EXPECT_EQ(looks->CurrentLook().name, "tension");
    EXPECT_FLOAT_EQ(background.GetFloat("_Saturation"), 0) << "saturation is never written";
}

TEST_F(LooksController_, ABlendFollowsTheEaseCurveFromTheCurrentValues) {
    LooksController* looks = Ready();
    looks->Load("warm|0");
    Engine::Step();
    looks->Load("cold|2");
    // One waiting frame, then 30 of the 120 frames that 2 seconds take.
    Engine::StepFrames(1 + 30);  // a quarter of the way in time
    // The ease weight at a quarter: 3 * 0.0625 - 2 * 0.015625 = 0.15625. The temperature is then
    // 0.1 - 0.2 * 0.15625 = 0.06875, where a linear blend would be at 0.05.
    const float e = 0.15625f;
    EXPECT_NEAR(looks->BackgroundMaterial()->GetFloat("_Temperature"), 0.1f + (-0.1f - 0.1f) * e, 1e-5);
    // Warm and cold share the same contrast, so it must hold still throughout the blend.
    EXPECT_NEAR(looks->BackgroundMaterial()->GetFloat("_Contrast"), 0.05f, 1e-6);
    EXPECT_TRUE(looks->Player()->Blending());
}

TEST_F(LooksController_, ARangeDrawsEachFramesDurationAnewSoTheBlendEndsBetweenItsEnds) {
    LooksController* looks = Ready();
    for (uint32_t seed : {1u, 2u, 3u}) {
        // Fixed seeds make the drawn durations repeatable from run to run.
        engine::Random::InitState(seed);
        looks->PlayMood(LooksParameters::Default(), {0, 0});
        Engine::Step();
        looks->Load("warm|1|3");
        Engine::StepFrames(1 + 59);
        EXPECT_TRUE(looks->Player()->Blending()) << seed << ": not before the shortest";
        // This brings the blend to 179 counted frames, just under 3 seconds. A single draw shorter
        // than the time already run is enough to end it.
        Engine::StepFrames(120);
        EXPECT_FALSE(looks->Player()->Blending()) << seed << ": done by the longest";
        EXPECT_NEAR(looks->BackgroundMaterial()->GetFloat("_Temperature"), 0.1f, 1e-6);
    }
}

TEST_F(LooksController_, ALoopKeepsBlendingUntilASingleMoodEndsIt) {
    LooksController* looks = Ready();
    looks->Load("loop(warm, COLD)|4");
    EXPECT_TRUE(looks->Player()->_loopMode);
    ASSERT_EQ(looks->Player()->_looksList.size(), 2u);
    EXPECT_EQ(looks->Player()->_looksList[1].name, "cold");
    for (int blend = 0; blend < 3; ++blend) {
        // Each blend of the loop costs its own waiting frame plus 4 seconds, so the checks land
        // exactly on the ends.
        Engine::StepFrames(1 + 240);
        const std::string reached = looks->CurrentLook().name;
        EXPECT_TRUE(reached == "warm" || reached == "cold") << reached;
        const float t = looks->BackgroundMaterial()->GetFloat("_Temperature");
        // Which of the two looks comes next is not fixed, but their temperatures are 0.1 and -0.1,
        // so the size alone tells that one was fully reached.
        EXPECT_NEAR(std::abs(t), 0.1f, 1e-5);
    }
    looks->Load("love|0");
    Engine::Step();
    EXPECT_EQ(looks->CurrentLook().name, "love");
    // Five seconds is longer than one blend of the old loop, so a loop still running would have
    // moved the tint by now.
    Engine::StepFrames(300);
    EXPECT_NEAR(looks->BackgroundMaterial()->GetFloat("_TintFloat"), -0.15f, 1e-6) << "no more wandering";

    // A drawn duration of 0 never divides: the blend still ends.
    looks->Load("cold|0|0,5");
    Engine::StepFrames(40);
    EXPECT_FALSE(looks->Player()->Blending());
}

TEST_F(LooksController_, LoadReadsTimesAndNamesAsWritten) {
    LooksController* looks = Ready();
    struct Case {
        const char* text;
        float from, to;
        float opacity;
    } cases[] = {
        {"warm", 2, 2, 1},          {"warm|3", 3, 3, 1},     {"warm|3|1", 1, 1, 1},
        {"warm|1|3|9", 1, 3, 1},    {"warm|-2|-1", 0, 0, 1}, {"warm(25)", 2, 2, 0.25f},
        {"warm(25))", 2, 2, 0.25f},
    };
    // No frame is stepped here, so only what Load stored is checked. One time sets both ends, none
    // means 2 seconds, and a fourth field is ignored. When the first time is larger than the
    // second, both ends take the second: "warm|3|1" gives 1 to 1.
    for (const auto& c : cases) {
        looks->Load(c.text);
        EXPECT_FLOAT_EQ(looks->Player()->_timeRange.x, c.from) << c.text;
        EXPECT_FLOAT_EQ(looks->Player()->_timeRange.y, c.to) << c.text;
        ASSERT_EQ(looks->Player()->_looksList.size(), 1u) << c.text;
        EXPECT_FLOAT_EQ(looks->Player()->_looksList[0].opacity, c.opacity) << c.text;
        EXPECT_FALSE(looks->Player()->_loopMode);
    }
    EXPECT_EQ(looks->Looks().size(), 18u);
    // An unknown name is no error: the result has an empty name but still carries the requested
    // opacity.
    LooksParameters unknown = looks->GetMaterialParametersBasedOnExpression("night", 0.5f);
    EXPECT_TRUE(unknown.name.empty());
    EXPECT_FLOAT_EQ(unknown.opacity, 0.5f);
}

TEST_F(LooksController_, ShadersFollowTheSwitchAndTheQuality) {
    LooksController* looks = Ready();
    // The shader is read anew on each call, because quality events replace it on the same
    // material.
    auto shaderOf = [&] { return looks->BackgroundMaterial()->shader->name(); };
    EXPECT_EQ(shaderOf(), LooksController::HighQualityShader) << "the resource's own shader";
    Performance::Instance()->SetQuality(PerformanceQuality::LOW);
    EXPECT_EQ(shaderOf(), LooksController::LowQualityShader);
    EXPECT_EQ(looks->CharactersMaterial()->shader->name(), LooksController::LowQualityShader);
    Performance::Instance()->SetQuality(PerformanceQuality::MEDIUM);
    EXPECT_EQ(shaderOf(), LooksController::HighQualityShader);

    settings->useLooks = false;
    // The quality event makes the controller look at the switch again. With moods off even high
    // quality gets the plain sprite shader.
    Performance::Instance()->SetQuality(PerformanceQuality::HIGH);
    EXPECT_EQ(shaderOf(), LooksController::DefaultSpriteShader);
    looks->Load("warm|0");
    Engine::StepFrames(2);
    EXPECT_FLOAT_EQ(looks->BackgroundMaterial()->GetFloat("_Temperature"), 0)
        << "moods off: texts change nothing";
}

TEST_F(LooksController_, MaterialsAreCopiesAndMoodsOffDrawsPlainFromTheStart) {
    settings->useLooks = false;
    LooksController* looks = LooksController::Instance();
    // The materials must be separate objects, since the characters hold half the values of the
    // background.
    EXPECT_NE(looks->BackgroundMaterial(), looks->CharactersMaterial());
    EXPECT_EQ(looks->BackgroundMaterial()->shader->name(), LooksController::DefaultSpriteShader);
    EXPECT_EQ(looks->CharactersMaterial()->shader->name(), LooksController::DefaultSpriteShader);
    EXPECT_EQ(looks->transform()->childCount(), 1);
    EXPECT_EQ(looks->Player()->gameObject()->name(), "LooksPlayer");
    // Destroy lands in the next step, which also has to clear the static instance. The quality
    // event after it would otherwise reach a handler of a destroyed controller.
    engine::Object::Destroy(looks->gameObject());
    Engine::Step();
    EXPECT_FALSE(LooksController::_instance);
    Performance::Instance()->SetQuality(PerformanceQuality::LOW);  // no handler left behind
}
