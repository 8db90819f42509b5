// The effects text applied screen after screen, and the effects benchmark.
#include "FXFixture.h"
#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "framework/KorvCoroutine.h"

using testsupport::FXFixture;

// Feeds effect texts to the controller's LoadEffects one after another and checks what is left
// running. Instances are looked up by name, so loading a new text compares its names with the
// running ones: a name that stays keeps its object, a name that goes starts its exit, and a new
// name gets a new object. Engine time only moves when a test steps it, so checks made straight
// after a load see effects that are ending but not yet destroyed. The fixture's settings switch
// turns the whole path off, the benchmark and the transition included.
class FXControllerTest : public FXFixture {};

TEST(FXController, ItemsAreTrimmedLowerCasedAndSplitAtTheFirstParenthesis) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
        std::vector<std::string> parameters;  // "-" for an item without a list
    };
    // The closing parenthesis is not stripped at this stage, so "rain_1(speed=2)" yields
    // "speed=2)". With a second opening parenthesis only the piece between the two is kept:
    // "dust(a(b)" yields "a". A trailing semicolon still produces an item, with an empty name.
    const Case cases[] = {
        {"rain", {"rain"}, {"-"}},
        {" Rain ;FOG", {"rain", "fog"}, {"-", "-"}},
        {"Fog ( Density = 2 )", {"fog"}, {"density = 2 )"}},
        {"rain_1(speed=2);rain_2(speed=0.5)", {"rain_1", "rain_2"}, {"speed=2)", "speed=0.5)"}},
        {"dust(a(b)", {"dust"}, {"a"}},
        {"rain;", {"rain", ""}, {"-", "-"}},
    };
    for (const Case& c : cases) {
        auto items = FXController::ParseExpression(c.text);
        ASSERT_EQ(items.size(), c.names.size()) << c.text;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].name, c.names[i]) << c.text;
            EXPECT_EQ(items[i].parameters.value_or("-"), c.parameters[i]) << c.text;
        }
    }
    // Here the outer parentheses do go, and keys and values are trimmed and lower-cased. "broken"
    // has no equals sign and "a=b=c" has two, so neither gives a pair.
    auto pairs = FXInstance::ParseParameters("(density=3, density=5, Color = #FF0000,broken, a=b=c)");
    EXPECT_EQ(pairs, (std::map<std::string, std::string>{{"density", "3"}, {"color", "#ff0000"}}))
        << "the first value of a key wins; pieces that are not one pair are dropped";
}

TEST_F(FXControllerTest, AnEmptyTextRunsTheDefaultSetAndKeepsTheTextEmpty) {
    fx()->LoadEffects("");
    // The stored text stays as the caller wrote it, although two default effects are now running.
    EXPECT_EQ(fx()->_currentExpression, "");
    ASSERT_EQ(fx()->FXInstances().size(), 2u);
    EXPECT_FLOAT_EQ(Particles("dust")->Parameters().density, 15);
    EXPECT_FALSE(Particles("godrays")->Parameters().HasParameters());
    EXPECT_EQ(Particles("dust")->gameObject()->transform()->parent(), fx()->transform());
}

TEST_F(FXControllerTest, DuplicatesAreRecordedAndSkippedWhileSuffixedNamesAreSeparateEffects) {
    fx()->LoadEffects("rain(speed=2);rain(speed=3)");
    EXPECT_EQ(fx()->FXInstances().size(), 1u);
    EXPECT_FLOAT_EQ(Particles("rain")->Parameters().speed, 2);
    const auto recorded = RuntimeMissingAssetsStacktrace::Instance()->MissingAssets();
    ASSERT_TRUE(recorded);
    const auto& missing = *recorded;
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].assetName, "Duplicate FX rain in rain(speed=2);rain(speed=3)");
    EXPECT_EQ(missing[0].type, MissingAssetType::BACKGROUND);

    fx()->LoadEffects("rain_1(speed=2);rain_2(speed=0.5)");
    ASSERT_TRUE(Particles("rain_1") && Particles("rain_2"));
    EXPECT_NE(Particles("rain_1"), Particles("rain_2"));
    // Both effects scale the same template, whose top start speed is 3: 3 * 2 = 6 and 3 * 0.5 =
    // 1.5. Shared state between the suffixed names would make the two values equal.
    EXPECT_FLOAT_EQ(System("rain_1")->main.startSpeed.constantMax, 6);
    EXPECT_FLOAT_EQ(System("rain_2")->main.startSpeed.constantMax, 1.5f);
    EXPECT_EQ(Particles("rain_2")->gameObject()->name(), "rain_2");
}

TEST_F(FXControllerTest, AKeptEffectTakesNewParametersOrKeepsItsOwnAndAnEndedOneDiesOut) {
    fx()->LoadEffects("rain;fog(density=2)");
    FXParticles* fog = Particles("fog");
    // A Ref is needed because this object is destroyed later in the test; it then tests as false,
    // where a raw pointer would dangle.
    engine::Ref<FXParticles> rain = Particles("rain");
    fx()->LoadEffects("fog");
    EXPECT_EQ(Particles("fog"), fog);
    EXPECT_FLOAT_EQ(fog->Parameters().density, 2) << "no list keeps the previous parameters";
    // The lookup forgets an ended effect at once, while its object lives on until its particles
    // are gone.
    EXPECT_FALSE(fx()->GetInstance("rain"));
    ASSERT_TRUE(rain) << "an ended particle effect lives out its particles";
    EXPECT_EQ(rain->_particleSystem->emission.rateOverTime.constant, 0);
    EXPECT_TRUE(log.Contains("Destroying fx: rain"));

    fx()->LoadEffects("fog(density=1);rain");
    EXPECT_EQ(Particles("fog"), fog);
    EXPECT_FLOAT_EQ(fog->Parameters().density, 1);
    ASSERT_TRUE(Particles("rain"));
    EXPECT_NE(Particles("rain"), rain.get()) << "named again while ending: a new object";
    engine::Engine::StepSeconds(2.1);
    EXPECT_FALSE(rain) << "destroyed after the longest start lifetime";
    EXPECT_TRUE(Particles("rain"));

    // A second "(": the running fog takes the piece between the two, a new dust none.
    fx()->LoadEffects("fog(density=4(x);dust(density=9(y)");
    EXPECT_FLOAT_EQ(fog->Parameters().density, 4);
    EXPECT_FALSE(Particles("dust")->Parameters().HasParameters());
}

TEST_F(FXControllerTest, MissingTemplatesAndComponentsAreLoggedAndTheRestStillApplies) {
    fx()->LoadEffects("snow;plain;fog");
    EXPECT_TRUE(log.Contains("FXInstance: FX prefab could not be found: snow"));
    EXPECT_TRUE(log.Contains("FXInstance: FX script could not be found: plain"));
    EXPECT_EQ(fx()->FXInstances().size(), 1u);
    EXPECT_TRUE(Particles("fog"));
    // Unlike a duplicate name, a missing template or component is only logged; it leaves no entry
    // in the missing assets record.
    const auto recorded = RuntimeMissingAssetsStacktrace::Instance()->MissingAssets();
    EXPECT_TRUE(!recorded || recorded->empty());
    EXPECT_FALSE(engine::GameObject::Find("plain")) << "the copy without an effect is destroyed";
}

TEST_F(FXControllerTest, WithEffectsOffNothingChangesAndTheBenchmarkNeverCallsBack) {
    settings->useFX = false;
    bool called = false;
    fx()->LoadEffects("rain");
    fx()->LaunchBenchmark([&] { called = true; });
    // The same stretch of time is enough for the callback in the next test, so silence here means
    // the benchmark never started.
    engine::Engine::StepSeconds(5, 1.0 / 30);
    EXPECT_TRUE(fx()->FXInstances().empty());
    EXPECT_EQ(fx()->_currentExpression, "");
    EXPECT_FALSE(called);
}

TEST_F(FXControllerTest, TheBenchmarkRestoresTheLatestScreensEffects) {
    fx()->LoadEffects("fog");
    int called = 0;
    fx()->LaunchBenchmark([&] { ++called; });
    // No step has run yet, so the heavy set must replace the fog within the launch call itself.
    EXPECT_FLOAT_EQ(Particles("dust")->Parameters().density, 3) << "the heavy set is on stage";
    fx()->LoadEffects("godrays");  // a screen applied while the check runs
    engine::Engine::StepSeconds(5, 1.0 / 30);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(fx()->_currentExpression, "godrays");
    EXPECT_TRUE(Particles("godrays"));
    EXPECT_FALSE(Particles("fog")) << "not the text from before the benchmark";
}

TEST_F(FXControllerTest, StartTransitionRestartsTheTransitionObject) {
    fx()->StartTransition();  // none set: nothing
    auto* transition = engine::GameObject::Create("transition");
    std::vector<std::string> calls;
    transition->AddComponent<testsupport::Recorder>(&calls, "t");
    // Adding the component can already record calls, so the list is emptied to leave only what the
    // transition causes.
    calls.clear();
    fx()->_transition = transition;
    fx()->StartTransition();
    EXPECT_EQ(calls, (std::vector<std::string>{"t.OnDisable", "t.OnEnable"}));
    settings->useFX = false;
    fx()->StartTransition();
    EXPECT_EQ(calls.size(), 2u);
    // The recorder holds a pointer to the local list, so it must go before the list leaves scope;
    // a later callback would write to a dead vector.
    engine::Object::DestroyImmediate(transition->GetComponent<testsupport::Recorder>());
}
