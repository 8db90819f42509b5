// The autobot plays the whole sample story against the local game server over loopback, at its
// fastest pace, once for each choice rule that answers choices, closing every popup by itself;
// and stops, saying why, once the server refuses a step for want of energy.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "StoryServerFixture.h"
#include "debug/Autobot.h"
#include "debug/UI_DebugMenuCurrentStatusWindow.h"
#include "engine/Json.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "framework/ConfigSettings.h"
#include "framework/ConfigSettingsAsset.h"
#include "scenes/Scenes.h"
#include "scenes/SpriteTemplates.h"
#include "scenes/StageTemplates.h"

using gameserver::StoryPosition;

namespace {

constexpr double kStallSeconds = 30;

struct SoakCase {
    Autobot::ChoiceType rule;
    Autobot::SecretSceneChoiceType secret;
};

class AutobotOverLoopback : public StoryServerTest {
protected:
    explicit AutobotOverLoopback(int energy = 500) : _energy(energy) {}
    void SetUp() override {
        StoryServerTest::SetUp();
        // The stage's templates, as the game has them.
        for (const char* folder : {"GAIN", "BG", "BG_flou", "CH", "FG"})
            scenes::RegisterSpriteTemplates(folder);
        scenes::RegisterStageTemplates();
        settings->testBuild = true;  // the status page asks for scores in test builds only
        // The packaged skin table: the settings screen's tabs take their pictures from it.
        auto packaged = engine::Resources::LoadText(scenes::kPackagedSettings);
        ASSERT_TRUE(packaged);
        auto packagedData = engine::ParseJson(packaged->text);
        ASSERT_TRUE(packagedData);
        settings->uiSpriteLinker = ConfigSettingsAsset::FromJson(*packagedData)->uiSpriteLinker;
        saveId = server->Saves().Issue();
        server->Saves().SetEnergy(saveId, _energy, 0);
        OpenStory();
    }
    // Once the bot has stopped and nothing is on its way, game time alone passes: any later step
    // would reach the server.
    void ExpectNoStepAfterTheStop() {
        ASSERT_TRUE(StepUntil(
            [&] { return !Autobot::Instance()->IsPlaying() && engine::WebRequest::InFlight() == 0; }, 20000));
        const int spends = Spends();
        engine::Engine::StepSeconds(10);
        ASSERT_TRUE(StepUntil([] { return engine::WebRequest::InFlight() == 0; }, 20000));
        EXPECT_FALSE(Autobot::Instance()->IsPlaying());
        EXPECT_EQ(Spends(), spends) << "no tap after the stop";
    }

private:
    int _energy;
};

class AutobotSoak : public AutobotOverLoopback, public ::testing::WithParamInterface<SoakCase> {
protected:
    static bool AtAnEnd(const StoryPosition& at) {
        return at == StoryPosition{3, 2, 2} || at == StoryPosition{3, 1, 5};
    }
};

class AutobotWithLittleEnergy : public AutobotOverLoopback {
protected:
    AutobotWithLittleEnergy() : AutobotOverLoopback(3) {}
};

}  // namespace

TEST_P(AutobotSoak, PlaysTheSampleStoryToAnEnd) {
    auto* status = engine::GameObject::Create("Status")->AddComponent<UI_DebugMenuCurrentStatusWindow>();
    status->_label = engine::GameObject::Create("StatusText")->AddComponent<engine::RichText>();
    Autobot* bot = Autobot::Instance();
    engine::Engine::Step();
    bot->SetSpeed(Autobot::SpeedMode::VERY_FAST);
    bot->SetChoiceMode(GetParam().rule);
    bot->SetSecretSceneChoiceMode(GetParam().secret);
    // scripts/soak plays again with other seeds.
    if (const char* seed = std::getenv("QUENDAL_SOAK_SEED")) engine::Random::InitState(std::stoul(seed));
    bot->PlayAutobot();

    // A stall is a stretch of game time without a step.
    uint64_t steps = bot->_steps;
    double lastStep = engine::Time::timeAsDouble;
    bool stalled = false;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(StepUntil(
        [&] {
            if (bot->_steps != steps) {
                steps = bot->_steps;
                lastStep = engine::Time::timeAsDouble;
            }
            stalled = engine::Time::timeAsDouble - lastStep > kStallSeconds;
            return stalled || AtAnEnd(server->Saves().Get(saveId).position);
        },
        60000))
        << "no end after " << bot->_steps << " steps, at " << Key();
    ASSERT_FALSE(stalled) << "no step for " << kStallSeconds << " s of game time at " << Key();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("soak: steps %llu seconds %.3f\n", static_cast<unsigned long long>(bot->_steps), seconds);
    StoryPosition end = server->Saves().Get(saveId).position;
    // At the end it stops and says so, rather than tapping under the end for good. Waited on
    // the game (stopped, its last reply in), never on how far the log has come.
    ExpectNoStepAfterTheStop();
    EXPECT_EQ(log.Count("The story has ended: the autobot stops"), 1u);
    EXPECT_EQ(server->Saves().Get(saveId).position, end);
    switch (GetParam().rule) {
        case Autobot::ChoiceType::ALWAYS_1ST:
        case Autobot::ChoiceType::BEST:
            EXPECT_EQ(end, (StoryPosition{3, 2, 2})) << "the lamp is lit";
            break;
        case Autobot::ChoiceType::ALWAYS_2ND:
        case Autobot::ChoiceType::WORST:
            EXPECT_EQ(end, (StoryPosition{3, 1, 5})) << "the oil is saved: the dead end";
            break;
        default:
            break;
    }
    EXPECT_EQ(server->Saves().Get(saveId).tokens.value("firstname", ""), Autobot::InputName);
    // The first choice moved Maren's influence by the option taken; the status page shows it.
    ASSERT_TRUE(StepUntil([&] { return status->_score.count("maren") > 0; }, 5000));
    if (GetParam().rule == Autobot::ChoiceType::ALWAYS_1ST) {
        EXPECT_EQ(status->_score["maren"], "1");
        EXPECT_EQ(status->_score["_"], "2");
    }
    // The sample story ships every asset it names: the play logs no error.
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    bot->StopAutobot();
}

INSTANTIATE_TEST_SUITE_P(
    EachChoiceRule, AutobotSoak,
    ::testing::Values(
        SoakCase{Autobot::ChoiceType::RANDOM, Autobot::SecretSceneChoiceType::ALWAYS_UNLOCK},
        SoakCase{Autobot::ChoiceType::ALWAYS_1ST, Autobot::SecretSceneChoiceType::ALWAYS_UNLOCK},
        SoakCase{Autobot::ChoiceType::ALWAYS_2ND, Autobot::SecretSceneChoiceType::ALWAYS_NON_UNLOCK},
        SoakCase{Autobot::ChoiceType::BEST, Autobot::SecretSceneChoiceType::ALWAYS_NON_UNLOCK},
        SoakCase{Autobot::ChoiceType::WORST, Autobot::SecretSceneChoiceType::ALWAYS_UNLOCK}),
    [](const auto& soak) { return std::string(Autobot::ChoiceName(soak.param.rule)); });

TEST_F(AutobotWithLittleEnergy, StopsAndSaysWhyOnceAStepIsRefusedForWantOfEnergy) {
    Autobot* bot = Autobot::Instance();
    engine::Engine::Step();
    bot->SetSpeed(Autobot::SpeedMode::VERY_FAST);
    bot->SetChoiceMode(Autobot::ChoiceType::ALWAYS_1ST);
    bot->PlayAutobot();
    ASSERT_TRUE(StepUntil([&] { return !bot->IsPlaying(); }, 30000)) << "still tapping after " << Spends();
    ExpectNoStepAfterTheStop();
    EXPECT_EQ(log.Count("No energy left: the autobot stops"), 1u) << log.All();
    EXPECT_EQ(server->Saves().Get(saveId).energy, 0);
    EXPECT_LE(Spends(), 5) << "the steps the energy paid for, and the one refused";
}
