// The story scene's colour mood: set by a row's LOOKS text, neutral again on a story reload.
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
