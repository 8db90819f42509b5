// The story scene's colour mood: set by a row's LOOKS text, the first row's included, neutral
// again on a story reload.
#include <gtest/gtest.h>

#include "DialogueFixture.h"
#include "stage/LooksController.h"

class LooksControllerInTheStory : public DialogueFixture {};

TEST_F(LooksControllerInTheStory, ARowSetsTheMoodAndAReloadMakesItNeutralOnTheNextFrame) {
    // The backgrounds and characters make the materials as they first draw.
    LooksController* looks = LooksController::Instance();
    auto background = looks->BackgroundMaterial();
    looks->CharactersMaterial();
    Play(1, {{"text", "x"}, {"looks", "sunny(50)|0"}});
    engine::Engine::StepFrames(2);
    EXPECT_NEAR(background->GetFloat("_Temperature"), 0.06f, 1e-6);
    EXPECT_NEAR(looks->CharactersMaterial()->GetFloat("_Temperature"), 0.03f, 1e-6);

    Play(2, {{"text", "y"}});
    engine::Engine::StepFrames(2);
    EXPECT_NEAR(background->GetFloat("_Temperature"), 0.06f, 1e-6) << "a row without LOOKS keeps the mood";

    story->OnReloadEvent.Invoke();
    EXPECT_NEAR(background->GetFloat("_Temperature"), 0.06f, 1e-6);
    engine::Engine::Step();
    for (const char* name : {"_Temperature", "_TintFloat", "_Sepia", "_Contrast"}) {
        EXPECT_FLOAT_EQ(background->GetFloat(name), 0) << name;
        EXPECT_FLOAT_EQ(looks->CharactersMaterial()->GetFloat(name), 0) << name;
    }
}

TEST_F(LooksControllerInTheStory, TheFirstRowsMoodHoldsThoughItsBackgroundIsTheFirstToDraw) {
    // The first row makes the mood controller and then draws the backgrounds, which take the
    // shared material for the first time: the mood that row started must survive that.
    ASSERT_FALSE(LooksController::_instance) << "no mood before the first row";
    Play(1, {{"text", "x"}, {"bg1img", "harbour"}, {"looks", "sunny(50)|3"}});
    engine::Engine::StepSeconds(1.5);
    LooksController* looks = LooksController::_instance.get();
    ASSERT_TRUE(looks);
    const float halfway = looks->BackgroundMaterial()->GetFloat("_Temperature");
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 0.06f);
    engine::Engine::StepSeconds(1.6);
    EXPECT_EQ(looks->CurrentLook().name, "sunny");
    EXPECT_NEAR(looks->BackgroundMaterial()->GetFloat("_Temperature"), 0.06f, 1e-6);
    EXPECT_NEAR(looks->BackgroundMaterial()->GetFloat("_Sepia"), 0.02f, 1e-6);
    EXPECT_NEAR(looks->CharactersMaterial()->GetFloat("_Temperature"), 0.03f, 1e-6);
}
