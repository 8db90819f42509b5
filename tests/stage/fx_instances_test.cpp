// Effect instances: particles scaled by their parameters and the quality, the vignette and
// its overlay, and the parameters' text form.
#include "FXFixture.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"

using testsupport::FXFixture;
using Q = PerformanceQuality;

// Loads effects through the controller and checks what reaches the particle systems and the
// overlay image. Particle effects combine three inputs: the template's own values, the parameters
// in the text and the current quality, and they apply them again on each quality event unless they
// are ending. The vignette instead fades one shared image over engine time and ignores quality.
// The plain tests at the top cover the parameters' text form and the layer lookup, which need no
// stage.
class FXParticlesTest : public FXFixture {};
class FXVignettingTest : public FXFixture {};

TEST(FXInstance, TheTextFormNamesOnlyTheChangedFields) {
    struct Case {
        void (*change)(FXInstance::FXParameters&);
        const char* text;
    };
    const Case cases[] = {
        {[](FXInstance::FXParameters&) {}, ""},
        {[](FXInstance::FXParameters& p) { p.speed = 2; }, "(speed=2)"},
        {[](FXInstance::FXParameters& p) {
             p.density = 0.5f;
             p.layer = "ch";
         },
         "(density=0.5,layer=ch)"},
        {[](FXInstance::FXParameters& p) {
             // Channels are written as two hex digits and alpha is left out: 0.25 * 255 = 63.75
             // rounds to 64, which is 40 in hex.
             p.color = {1, 0, 0.25f, 0.5f};
         },
         "(color=#FF0040)"},
        {[](FXInstance::FXParameters& p) {
             p.position = {1.5f, -2, 0};
         },
         "(position=(1.5, -2.0, 0.0))"},
        {[](FXInstance::FXParameters& p) {
             p.time = 2;
             p.opacity = 0.3f;
         },
         "(time=2,opacity=0.3)"},
    };
    for (const Case& c : cases) {
        FXInstance::FXParameters p;
        c.change(p);
        EXPECT_EQ(p.ToString(), c.text);
        // HasParameters must agree with the text form: it is false exactly when that text is
        // empty.
        EXPECT_EQ(p.HasParameters(), std::string(c.text) != "");
    }
}

TEST(FXInstance, LayersFollowTheLayerValue) {
    // The value is matched without regard to case; an unknown, empty or absent layer falls back to
    // the background one.
    const std::pair<std::optional<std::string>, const char*> cases[] = {
        {"ch", "CH_FX"},    {"FG", "FG_FX"}, {"bg", "BG_FX"},
        {"front", "BG_FX"}, {"", "BG_FX"},   {std::nullopt, "BG_FX"},
    };
    for (const auto& [layer, sorting] : cases) EXPECT_EQ(FXInstance::GetLayerSorting(layer), sorting);
}

TEST_F(FXParticlesTest, RatesFollowDensityQualityAndBurstOnlyTemplates) {
    struct Case {
        Q quality;
        const char* text;
        const char* name;
        float rate;
        float burst;  // -1: the template has none
    };
    // Medium quality gives 0.35 of the high rate and low gives nothing. For dust at density 15,
    // high is 15 * 40 = 600 and medium 600 * 0.35 = 210. The godrays template works by burst, and
    // there the density itself is the base for both rate and burst: 15 at high, 2 * 0.35 = 0.7 at
    // medium, and 0 when no density is given.
    const Case cases[] = {
        {Q::MEDIUM, "dust(density=15)", "dust", 210, -1},
        {Q::HIGH, "dust(density=15)", "dust", 600, -1},
        {Q::LOW, "dust(density=15)", "dust", 0, -1},
        {Q::HIGH, "godrays(density=15)", "godrays", 15, 15},
        {Q::HIGH, "godrays", "godrays", 0, 0},
        {Q::MEDIUM, "godrays(density=2)", "godrays", 0.7f, 0.7f},
    };
    for (const Case& c : cases) {
        Performance::Instance()->SetQuality(c.quality);
        fx()->LoadEffects(c.text);
        engine::ParticleSystem* system = System(c.name);
        ASSERT_TRUE(system) << c.text;
        EXPECT_FLOAT_EQ(system->emission.rateOverTime.constant, c.rate) << c.text;
        if (c.burst >= 0) {
            EXPECT_FLOAT_EQ(system->emission.bursts.at(0).count.constant, c.burst) << c.text;
        }
        EXPECT_TRUE(Particles(c.name)->gameObject()->activeSelf()) << "made at any stored level but AUTO";
        // Loading another effect ends this one, and the wait lets its object disappear. Without
        // this the next case with the same name would reuse the running effect instead of making a
        // new one.
        fx()->LoadEffects("fog");
        engine::Engine::StepSeconds(2.1);
    }
}

TEST_F(FXParticlesTest, SpeedPositionLayerAndColourComeFromTheParameters) {
    fx()->LoadEffects(
        "rain(speed=2,position=1.5|-2,layer=ch,color=#ff0000);dust(position=3,color=#nothex);fog");
    engine::ParticleSystem* rain = System("rain");
    // The template's speed range of 2 to 3 is multiplied at both ends by the speed parameter of 2.
    EXPECT_FLOAT_EQ(rain->main.startSpeed.constantMin, 4);
    EXPECT_FLOAT_EQ(rain->main.startSpeed.constantMax, 6);
    // The bar separates x from y, since the comma already separates parameters; z stays 0.
    EXPECT_EQ(Particles("rain")->transform()->localPosition, (engine::Vector3{1.5f, -2, 0}));
    EXPECT_EQ(rain->GetComponent<engine::ParticleSystemRenderer>()->sortingLayerName, "CH_FX");
    EXPECT_EQ(rain->main.startColor, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(Particles("rain")->Parameters().ToString(),
              "(speed=2,layer=ch,color=#FF0000,position=(1.5, -2.0, 0.0))");

    EXPECT_EQ(Particles("dust")->transform()->localPosition, (engine::Vector3{0, 0, 0}))
        << "one number: no position";
    EXPECT_EQ(System("dust")->main.startColor, (engine::Color{0.5f, 0.6f, 0.7f, 0.8f}))
        << "an unreadable colour keeps the template's";
    EXPECT_EQ(System("fog")->GetComponent<engine::ParticleSystemRenderer>()->sortingLayerName, "BG_FX");
}

TEST_F(FXParticlesTest, QualityEventsSwitchAndReapplyButNotDuringTheExit) {
    fx()->LoadEffects("dust;fog");
    FXParticles* dust = Particles("dust");
    engine::Ref<FXParticles> fog = Particles("fog");
    Performance::Instance()->SetQuality(Q::LOW);
    EXPECT_FALSE(dust->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(System("dust")->emission.rateOverTime.constant, 0);
    Performance::Instance()->SetQuality(Q::MEDIUM);
    EXPECT_TRUE(dust->gameObject()->activeSelf());
    // Dust without a density emits 40 at high quality, so medium gives 40 * 0.35 = 14.
    EXPECT_FLOAT_EQ(System("dust")->emission.rateOverTime.constant, 14);

    fx()->LoadEffects("dust");  // the fog starts its exit
    // No time has passed since the load, so the fog still exists when this event arrives. Applying
    // the new rate to it would start it emitting again in the middle of its exit.
    Performance::Instance()->SetQuality(Q::HIGH);
    ASSERT_TRUE(fog);
    EXPECT_FLOAT_EQ(fog->_particleSystem->emission.rateOverTime.constant, 0) << "a dying effect stays dying";
    EXPECT_FLOAT_EQ(System("dust")->emission.rateOverTime.constant, 40);
}

TEST_F(FXParticlesTest, AtAStoredAutoLevelEffectsWaitSwitchedOffAndUnsubscribeWhenDestroyed) {
    MyPlayerPrefs::DeleteKey(KorvPlayerPrefs::APP_PERFORMANCE);
    fx()->LoadEffects("rain");
    EXPECT_FALSE(Particles("rain")->gameObject()->activeSelf());
    // Counted after the load, so the number includes the handler of the rain, and destroying that
    // one object must lower it by exactly one.
    const size_t handlers = Performance::Instance()->OnPerformanceQualityChangedEvent.Count();
    engine::Object::DestroyImmediate(Particles("rain")->gameObject());
    EXPECT_EQ(Performance::Instance()->OnPerformanceQualityChangedEvent.Count(), handlers - 1);
}

TEST_F(FXParticlesTest, DeactivateOnFinishedSwitchesOffAfterDurationAndLifetime) {
    RegisterParticles({"spark", 10, {}, 1.5f, true});
    fx()->LoadEffects("spark");
    engine::GameObject* spark = Particles("spark")->gameObject();
    // The switch-off is due at 3 + 1.5 = 4.5 s; the two checks fall at 4.4 s and 4.6 s, on either
    // side of it. The object is only deactivated, so the raw pointer stays valid.
    engine::Engine::StepSeconds(4.4);
    EXPECT_TRUE(spark->activeSelf());
    engine::Engine::StepSeconds(0.2);
    EXPECT_FALSE(spark->activeSelf()) << "3 s of duration plus 1.5 s of lifetime";
}

TEST_F(FXVignettingTest, TheOverlayFadesLinearlyToTheColourAndBackToClear) {
    EXPECT_EQ(image->color, engine::Color::clear()) << "transparent from the start";
    fx()->LoadEffects("vignette(color=#ff0000,alpha=0.5,time=2)");
    // One of two seconds is half the way from clear to (1, 0, 0, 0.5), which gives red 0.5 and
    // alpha 0.25. The tolerance allows for the fade moving in whole frames.
    engine::Engine::StepSeconds(1);
    EXPECT_NEAR(image->color.r, 0.5f, 0.02f);
    EXPECT_NEAR(image->color.a, 0.25f, 0.02f);
    engine::Engine::StepSeconds(1.05);
    EXPECT_EQ(image->color, (engine::Color{1, 0, 0, 0.5f}));

    // The vignette is kept and fades on to its new parameters. With both given, opacity decides
    // the final alpha, not alpha.
    fx()->LoadEffects("vignette(color=#ff0000,alpha=0.5,opacity=0.3,time=2)");
    engine::Engine::StepSeconds(2.1);
    EXPECT_FLOAT_EQ(image->color.a, 0.3f);
    EXPECT_FLOAT_EQ(fx()->GetInstance("vignette")->Parameters().opacity, 0.3f);

    Performance::Instance()->SetQuality(Q::LOW);
    EXPECT_TRUE(fx()->GetInstance("vignette")->gameObject()->activeSelf()) << "quality leaves it alone";

    fx()->LoadEffects("fog");
    EXPECT_FALSE(engine::GameObject::Find("vignette")) << "its object goes at once";
    engine::Engine::StepSeconds(0.5);
    // The exit takes one second whatever the time parameter said: after half of it, alpha is half
    // of 0.3.
    EXPECT_NEAR(image->color.a, 0.15f, 0.02f);
    EXPECT_FLOAT_EQ(image->color.r, 1) << "the colour stays while it fades";
    engine::Engine::StepSeconds(0.55);
    EXPECT_EQ(image->color, (engine::Color{1, 0, 0, 0}));
}

TEST_F(FXVignettingTest, AnUnreadableColourKeepsOpaqueBlackAndNoOverlayMeansNothing) {
    fx()->LoadEffects("vignette(color=blood,time=0.5)");
    engine::Engine::StepSeconds(0.6);
    EXPECT_EQ(image->color, engine::Color::black());

    // With the image gone, the running vignette must still be able to end, and a new one must
    // still be created. That new one takes no parameters, even though its text names a colour.
    engine::Object::DestroyImmediate(overlay->gameObject());
    fx()->LoadEffects("fog");
    fx()->LoadEffects("vignette(color=#00ff00)");
    EXPECT_FALSE(fx()->GetInstance("vignette")->Parameters().HasParameters());
    fx()->LoadEffects("");
    EXPECT_FALSE(engine::GameObject::Find("vignette"));
}
