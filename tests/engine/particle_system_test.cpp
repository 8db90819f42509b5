/*
 * Steps particle systems through simulated time and checks how many particles live, how they move
 * and when emission ends. MakeSystem builds a system with a two-second cycle and a fixed seed and
 * starts it; the tests then advance the engine and read the counts. Expected counts follow from
 * rate, lifetime and cycle length, with a small tolerance where emission is spread over frames.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/ParticleSystem.h"

using namespace engine;

class ParticleSystemTest : public testsupport::EngineTest {
protected:
    // The system is already playing when it is returned, so a test that changes its emission
    // afterwards has to restart it.
    ParticleSystem* MakeSystem(float rate, float lifetime, bool loop = true) {
        auto* go = GameObject::Create("fx");
        auto* system = go->AddComponent<ParticleSystem>();
        system->main.duration = 2;
        system->main.loop = loop;
        system->main.startLifetime = lifetime;
        system->main.startSpeed = MinMaxCurve::Range(1, 2);
        system->emission.rateOverTime = rate;
        system->randomSeed = 42;
        system->Play();
        return system;
    }
};

TEST_F(ParticleSystemTest, RateTimesLifetimeParticlesLiveAtOnce) {
    ParticleSystem* system = MakeSystem(140, 1.5f);
    // 140 a second for one second gives 140, and a lifetime of 1.5 seconds means that none has
    // died.
    Engine::StepSeconds(1);
    EXPECT_NEAR(system->particleCount(), 140, 2) << "a second of emission, none dead yet";
    // At four seconds births and deaths balance: 140 × 1.5 = 210.
    Engine::StepSeconds(3);
    EXPECT_NEAR(system->particleCount(), 210, 3) << "the steady state: rate × lifetime";
    for (const auto& p : system->particles()) {
        float speed = std::hypot(p.velocity.x, p.velocity.y);
        EXPECT_GE(speed, 1.0f);
        EXPECT_LE(speed, 2.0f);
        EXPECT_GE(p.position.y, 0) << "they travel up, the default direction";
    }
}

TEST_F(ParticleSystemTest, BurstsFireEachCycleAndStopEndsEmissionWhileParticlesLiveOut) {
    ParticleSystem* system = MakeSystem(0, 1);
    // The rate is 0, so only this burst of five at time 0 emits. It is added after play began,
    // hence the clear, stop and play that begin the cycle again.
    system->emission.bursts.push_back({0, MinMaxCurve(5)});
    system->Clear();
    system->Stop();
    system->Play();
    Engine::Step(0.1);
    EXPECT_EQ(system->particleCount(), 5);
    // Now at 1.15 seconds: the burst has outlived its one second, and the next is due at 2. The
    // step after this one ends at 2.15, just past it.
    Engine::StepSeconds(1.05);
    EXPECT_EQ(system->particleCount(), 0) << "lived a second";
    Engine::StepSeconds(1.0);
    EXPECT_EQ(system->particleCount(), 5) << "the next cycle's burst";
    system->Stop();
    EXPECT_TRUE(system->isPlaying()) << "its particles still live";
    EXPECT_FALSE(system->isEmitting());
    Engine::StepSeconds(1.1);
    EXPECT_EQ(system->particleCount(), 0);
    EXPECT_FALSE(system->isPlaying());
}

TEST_F(ParticleSystemTest, AOneShotStopsEmittingAfterItsDurationAndTheSameSeedGivesTheSameRun) {
    // 50 a second over the two-second duration makes 100, and a lifetime of five seconds keeps
    // them all alive at the third.
    ParticleSystem* a = MakeSystem(50, 5, false);
    ParticleSystem* b = MakeSystem(50, 5, false);
    Engine::StepSeconds(3);
    EXPECT_NEAR(a->particleCount(), 100, 2) << "two seconds of emission only";
    // The loop indexes both lists by the size of the first, so the counts must agree before it
    // runs.
    ASSERT_EQ(a->particleCount(), b->particleCount());
    for (size_t i = 0; i < a->particles().size(); ++i)
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
}

TEST_F(ParticleSystemTest, PlayOnAwakeRestartsWhenActivatedAndAnInactiveSystemDoesNotAdvance) {
    ParticleSystem* system = MakeSystem(10, 10);
    Engine::StepSeconds(1);
    const int before = system->particleCount();
    // At ten a second, a system that went on while inactive would gain about ten particles in the
    // next second.
    system->gameObject()->SetActive(false);
    Engine::StepSeconds(1);
    EXPECT_EQ(system->particleCount(), before);
    system->gameObject()->SetActive(true);
    EXPECT_EQ(system->particleCount(), 0) << "played again from a clear state";
    EXPECT_TRUE(system->isPlaying());
}
