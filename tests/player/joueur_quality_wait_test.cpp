// The wait before the first story screen: the effects benchmark on a device whose quality is
// still AUTO, and the default level when no result comes.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/Performance.h"
#include "scenes/GlobalPopups.h"
#include "stage/FXController.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"

using Q = PerformanceQuality;

// The session's coroutine waits until a quality level is known, pauses for half a second, and then
// requests the story screen. The tests start that coroutine and move time forward to just before
// and just after each limit. The level is watched in two places, the live Performance object and
// the stored preference, since a default or a measurement must reach both. The screen itself is
// not needed: a request line in the log stands for it.
class JoueurQualityWait : public testsupport::PlayerTest {
protected:
    Joueur* joueur = nullptr;

    void SetUp() override {
        PlayerTest::SetUp();
        engine::SceneManager::RegisterScene("Main", [this](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            engine::GameObject::Create("HistoireEngine")->AddComponent<HistoireEngine>();
            joueur = engine::GameObject::Create(Joueur::DetachedObjectName)->AddComponent<Joueur>();
            KorvCoroutine::Instance();
        });
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
        SavesManager::Instance()->SetId("S1");
    }
    // The screen load is a request to the game server; its log line marks it.
    size_t ScreenLoads() const {
        return log.Count("[LOADING REQUEST]: " + settings->host + "gateway.php?action=histoire_progress");
    }
    // The default of -99 differs from -1, which a test stores on purpose, so a missing key cannot
    // be mistaken for it.
    static int StoredLevel() { return MyPlayerPrefs::GetInt(KorvPlayerPrefs::APP_PERFORMANCE, -99); }
};

TEST_F(JoueurQualityWait, AutoLevelRunsTheEffectsBenchmarkAndTheScreenFollowsItsResult) {
    KorvCoroutine::Start(joueur->LaunchGameScreenCoroutine(0));
    // No frame has been stepped yet: starting the coroutine runs it up to its first wait, and the
    // benchmark must already exist by then.
    FXController* fx = FXController::_instance.get();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->_currentExpression, FXController::BenchmarkEffects);
    // The limit of 1000 frames ends the loop if no result arrives. At 60 frames a second, 2.5 s is
    // about 150 frames, well above the 100 checked below and well under the limit.
    int frames = 0;
    while (Performance::Instance()->Quality() == Q::AUTO && frames++ < 1000) engine::Engine::Step();
    EXPECT_GT(frames, 100) << "about 2.5 s of samples at 60 frames a second";
    EXPECT_EQ(Performance::Instance()->Quality(), Q::HIGH);
    EXPECT_EQ(StoredLevel(), 3);
    EXPECT_EQ(fx->_currentExpression, "");
    EXPECT_EQ(ScreenLoads(), 0u);
    // The half second begins once the level is known: nothing is requested after 0.45 s, and the
    // request has gone out by 0.55 s.
    engine::Engine::StepSeconds(0.45);
    EXPECT_EQ(ScreenLoads(), 0u);
    engine::Engine::StepSeconds(0.1);
    EXPECT_EQ(ScreenLoads(), 1u);
}

TEST_F(JoueurQualityWait, WithoutABenchmarkTheScreenOpensHalfASecondLater) {
    struct Case {
        bool useFX;
        int stored;  // -1: none
        Q level;
    };
    // A stored 1 is a known level, so there is nothing to measure. In the second case the level is
    // still AUTO, but with effects off there is nothing to measure it with, so it stays AUTO and
    // the stored -1 is left alone.
    const Case cases[] = {{true, 1, Q::LOW}, {false, -1, Q::AUTO}};
    for (const auto& c : cases) {
        settings->useFX = c.useFX;
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::APP_PERFORMANCE, c.stored);
        // The request count is taken from the log, so the previous case's line must go before the
        // next count.
        log.Clear();
        KorvCoroutine::Start(joueur->LaunchGameScreenCoroutine(0));
        EXPECT_FALSE(FXController::_instance) << "no benchmark, useFX " << c.useFX;
        engine::Engine::StepSeconds(0.45);
        EXPECT_EQ(ScreenLoads(), 0u);
        engine::Engine::StepSeconds(0.1);
        EXPECT_EQ(ScreenLoads(), 1u) << "useFX " << c.useFX;
        EXPECT_EQ(Performance::Instance()->Quality(), c.level);
        EXPECT_EQ(StoredLevel(), c.stored);
        engine::Object::DestroyImmediate(Performance::Instance()->gameObject());  // read again next case
    }
}

TEST_F(JoueurQualityWait, ACheckThatNeverReportsEndsTheWaitOnMediumAfterTheTimeOut) {
    // The session's routine outlives the shared host here, which takes the check with it.
    joueur->StartCoroutine(joueur->LaunchGameScreenCoroutine(0));
    engine::Object::DestroyImmediate(KorvCoroutine::Instance()->gameObject());
    // The wait is checked 0.1 s before its limit, then 0.1 s after it, so the default can only
    // come from the time-out itself.
    engine::Engine::StepSeconds(Joueur::QualityWaitTimeout - 0.1);
    EXPECT_EQ(Performance::Instance()->Quality(), Q::AUTO);
    EXPECT_FALSE(MyPlayerPrefs::HasKey(KorvPlayerPrefs::APP_PERFORMANCE));
    engine::Engine::StepSeconds(0.2);
    EXPECT_EQ(Performance::Instance()->Quality(), Q::MEDIUM);
    EXPECT_EQ(StoredLevel(), 2);
    EXPECT_TRUE(log.Contains("No quality level measured, default set"));
    EXPECT_EQ(ScreenLoads(), 0u);
    // The half-second pause starts at the time-out, not at the beginning of the wait. About 0.1 s
    // of it has already passed, so this step takes it to about 0.6 s.
    engine::Engine::StepSeconds(0.5);
    EXPECT_EQ(ScreenLoads(), 1u);
}

TEST_F(JoueurQualityWait, TheTimeOutCountsRealTime) {
    // A paused game (time scale 0) stops the benchmark's scaled samples, not the time-out.
    engine::Time::timeScale = 0;
    KorvCoroutine::Start(joueur->LaunchGameScreenCoroutine(0));
    // All of this time passes at scale 0, so a time-out counted in scaled time would still stand
    // at zero and leave the level on AUTO.
    engine::Engine::StepSeconds(Joueur::QualityWaitTimeout + 0.1);
    EXPECT_EQ(Performance::Instance()->Quality(), Q::MEDIUM);
    // The scale is a static value, so it has to be put back before later tests run.
    engine::Time::timeScale = 1;
    engine::Engine::StepSeconds(0.55);
    EXPECT_EQ(ScreenLoads(), 1u);
}
