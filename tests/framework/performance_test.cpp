// The quality level: frame-rate sampling from the smoothed frame time, the benchmark and its
// thresholds, the stored level, and the effects benchmark the stage runs over its heavy set.
#include "framework/Performance.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <vector>

#include "GameTest.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "stage/FXController.h"

using engine::Engine;
using Q = PerformanceQuality;

namespace {
// A frame time whose rate floors to `fps`, half a frame per second away from either neighbour.
double FrameTimeFor(int fps) {
    // For 30 this gives 1 / 30.5, about 0.0328 s, and the rate floors back to 30. A frame time of
    // exactly 1 / 30 could land just under 30 after rounding and floor to 29.
    return 1.0 / (fps + 0.5);
}

// The default -99 differs from the levels and from the -1 stored for a value that is no level, so
// a missing key can't pass for either.
int StoredLevel() {
    return MyPlayerPrefs::GetInt(KorvPlayerPrefs::APP_PERFORMANCE, -99);
}
}  // namespace

class PerformanceTest : public testsupport::GameTest {
protected:
    // Runs frames at `fps`, by default enough for the smoothed frame time and the sampling to
    // follow (a full smoothing window, then at least one sampling period).
    void RunAt(int fps, int frames = 20) { Engine::StepFrames(frames, FrameTimeFor(fps)); }

    // Starts a benchmark and runs frames at `fps` until it reports; the level it gave.
    std::optional<Q> Benchmark(int fps) {
        // Stays empty if the 1000 frames run out first, so callers assert on it before reading the
        // level. A benchmark is 25 waits of 0.1 s, about 175 frames at 60 fps, well inside the
        // cap.
        std::optional<Q> reported;
        performance->StartFPSCheck([&](Q q) { reported = q; });
        for (int frame = 0; frame < 1000 && !reported; ++frame) Engine::Step(FrameTimeFor(fps));
        return reported;
    }

    // Needs performance to be set already, and subscribes to that one component only; a test that
    // makes a new component must call it again.
    void Watch() {
        performance->OnPerformanceQualityChangedEvent += [this](Q q) { events.push_back(q); };
    }

    Performance* performance = nullptr;
    std::vector<Q> events;
};

TEST_F(PerformanceTest, BenchmarkLevelFollowsTheAverageFrameRate) {
    struct Case {
        int fps;
        Q level;
    };
    // The pairs sit on both sides of each threshold: 26 and up is HIGH, 15 to 25 is MEDIUM, and 14
    // down to 1 is LOW.
    const Case cases[] = {{25, Q::MEDIUM}, {26, Q::HIGH}, {14, Q::LOW},
                          {15, Q::MEDIUM}, {1, Q::LOW},   {60, Q::HIGH}};
    performance = Performance::Instance();
    Watch();
    for (const auto& c : cases) {
        // The rate has to settle before the benchmark starts, since the first sample is taken at
        // once and would otherwise still carry the previous case's rate into the average.
        RunAt(c.fps);
        ASSERT_EQ(performance->CurrentFPS(), c.fps);
        events.clear();
        auto reported = Benchmark(c.fps);
        ASSERT_TRUE(reported) << c.fps;
        EXPECT_EQ(*reported, c.level) << c.fps;
        EXPECT_EQ(performance->Quality(), c.level) << c.fps;
        EXPECT_EQ(performance->LastAverageFPS(), c.fps);
        // The samples are kept after the report, so they can still be read here.
        EXPECT_EQ(performance->_fpsStatsList.size(), 25u);
        EXPECT_EQ(StoredLevel(), static_cast<int>(c.level)) << c.fps;
        // The benchmark drops to AUTO silently, so even the same level is raised again.
        EXPECT_EQ(events, std::vector<Q>{c.level}) << c.fps;
    }
}

TEST_F(PerformanceTest, BenchmarkLastsTwentyFiveSamplesAndReadsAutoMeanwhile) {
    // Stored before the instance is first asked for, because the level is read when the component
    // starts.
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::APP_PERFORMANCE, 1);
    performance = Performance::Instance();
    RunAt(40);
    bool reported = false;
    performance->StartFPSCheck([&](Q) { reported = true; });
    EXPECT_EQ(performance->_fpsStatsList.size(), 1u) << "the first sample is taken at once";
    EXPECT_EQ(performance->Quality(), Q::AUTO);
    EXPECT_EQ(StoredLevel(), 1) << "the stored level stays until the result replaces it";
    Engine::StepFrames(99, 0.025);  // four frames a 0.1 s wait, 25 waits
    EXPECT_FALSE(reported);
    // The hundredth frame ends the last wait: 25 waits of four 0.025 s frames. The average of 40
    // then replaces the stored 1 with 3.
    Engine::Step(0.025);
    EXPECT_TRUE(reported);
    EXPECT_EQ(StoredLevel(), 3);
}

TEST_F(PerformanceTest, AverageIsTruncatedNotRounded) {
    performance = Performance::Instance();
    RunAt(26);
    std::optional<Q> reported;
    performance->StartFPSCheck([&](Q q) { reported = q; });
    while (performance->_fpsStatsList.size() < 16) Engine::Step(FrameTimeFor(26));
    // The slower frames reach the samples only gradually through the smoothed frame time, so the
    // exact mix of 26 and 25 is not fixed; the bounds on the sum below make sure it suits the
    // test.
    for (int frame = 0; frame < 1000 && !reported; ++frame) Engine::Step(FrameTimeFor(25));
    ASSERT_TRUE(reported);
    const auto& samples = performance->_fpsStatsList;
    ASSERT_EQ(samples.size(), 25u);
    const int sum = std::accumulate(samples.begin(), samples.end(), 0);
    // The bound is 637. With 16 samples of 26 and 9 of 25 the sum is 641 and the mean 25.64:
    // truncated it is 25 and MEDIUM, rounded it would be 26 and HIGH.
    ASSERT_GT(sum, 25 * 25 + 12) << "more than half the samples at 26: rounding would give 26";
    ASSERT_LT(sum, 25 * 26);
    EXPECT_EQ(performance->LastAverageFPS(), 25);
    EXPECT_EQ(*reported, Q::MEDIUM);
}

TEST_F(PerformanceTest, WithoutAnyFrameRateSampleTheBenchmarkGivesMedium) {
    performance = Performance::Instance();  // before any frame: no frame time to read
    EXPECT_EQ(performance->CurrentFPS(), 0);
    // Must come before the first frame, or a sample would be taken and the rate would no longer be
    // 0.
    performance->set_enabled(false);  // sampling stops, the benchmark still runs on the shared host
    auto reported = Benchmark(60);
    ASSERT_TRUE(reported);
    // An average of 0 means nothing was measured, so it gives MEDIUM rather than the LOW that a
    // real rate of 1 gets. The frames run at 60, which would have given HIGH had they been
    // sampled.
    EXPECT_EQ(*reported, Q::MEDIUM);
    EXPECT_EQ(performance->LastAverageFPS(), 0);
}

TEST_F(PerformanceTest, SamplingStopsWhileDisabledAndResumesAtOnce) {
    performance = Performance::Instance();
    RunAt(30);
    EXPECT_EQ(performance->CurrentFPS(), 30);
    performance->set_enabled(false);
    EXPECT_FALSE(performance->_enabled);
    RunAt(50);
    EXPECT_EQ(performance->CurrentFPS(), 30);
    // No frame runs between this call and the check, so enabling must itself take a sample; the
    // smoothed frame time kept following the 50 fps frames meanwhile.
    performance->set_enabled(true);
    EXPECT_EQ(performance->CurrentFPS(), 50);
}

TEST_F(PerformanceTest, SmoothedFrameTimeIsTheMeanOfTheLastFrames) {
    Engine::StepFrames(engine::Time::SmoothFrames, 0.02);
    EXPECT_FLOAT_EQ(engine::Time::smoothDeltaTime, 0.02f);
    // Nine frames of 0.02 and one of 0.12 add up to 0.30, and over ten frames the mean is 0.03.
    Engine::Step(0.12);  // one slow frame moves it by a tenth of the difference
    EXPECT_FLOAT_EQ(engine::Time::smoothDeltaTime, 0.03f);
    Engine::StepFrames(engine::Time::SmoothFrames, 0.02);
    EXPECT_FLOAT_EQ(engine::Time::smoothDeltaTime, 0.02f);
    engine::Time::timeScale = 0.5f;  // a frame time as deltaTime counts it
    // A full window is needed again so that no unscaled frame is left in the mean; each frame then
    // counts as 0.02 * 0.5 = 0.01.
    Engine::StepFrames(engine::Time::SmoothFrames, 0.02);
    EXPECT_FLOAT_EQ(engine::Time::smoothDeltaTime, 0.01f);
}

TEST_F(PerformanceTest, StoredLevelIsReadAtStart) {
    struct Case {
        std::optional<int> stored;
        Q level;
        int eventsRaised;
    };
    // Only 1 to 3 change the level at start and raise an event. A missing key, 0 and the
    // out-of-range -1 and 4 all leave it at AUTO, where it already was, so nothing is raised.
    const Case cases[] = {{std::nullopt, Q::AUTO, 0},
                          {0, Q::AUTO, 0},
                          {-1, Q::AUTO, 0},
                          {4, Q::AUTO, 0},
                          {1, Q::LOW, 1},
                          {3, Q::HIGH, 1}};
    for (const auto& c : cases) {
        if (c.stored)
            MyPlayerPrefs::SetInt(KorvPlayerPrefs::APP_PERFORMANCE, *c.stored);
        else
            MyPlayerPrefs::DeleteKey(KorvPlayerPrefs::APP_PERFORMANCE);
        // Woken on activation, so the handler is in place before the start reads the store.
        auto* go = engine::GameObject::Create("Performance");
        go->SetActive(false);
        performance = go->AddComponent<Performance>();
        events.clear();
        Watch();
        go->SetActive(true);
        const int label = c.stored.value_or(-99);
        EXPECT_EQ(Performance::_instance.get(), performance) << label;
        EXPECT_EQ(performance->Quality(), c.level) << label;
        EXPECT_EQ(events.size(), static_cast<size_t>(c.eventsRaised)) << label;
        // Starting must not create the key when none was stored.
        EXPECT_EQ(MyPlayerPrefs::HasKey(KorvPlayerPrefs::APP_PERFORMANCE), c.stored.has_value()) << label;
        if (c.stored) {
            EXPECT_EQ(StoredLevel(), *c.stored) << "read, not rewritten: " << label;
        }
        // Destroyed at once so that the next round begins without a live component from this one.
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(PerformanceTest, InstanceIsOneKeptObjectThatOutlivesSceneLoads) {
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::APP_PERFORMANCE, 3);
    // The scene is empty, so a Performance found after the load can only be the one that was kept.
    engine::SceneManager::RegisterScene("Next", [](engine::Scene&) {});
    performance = Performance::Instance();
    EXPECT_EQ(performance->gameObject()->name(), "Performance");
    EXPECT_EQ(performance->gameObject()->scene(), engine::SceneManager::KeptScene());
    EXPECT_EQ(performance->Quality(), Q::HIGH);
    engine::SceneManager::LoadSceneImmediate("Next");
    Engine::Step();
    EXPECT_EQ(Performance::Instance(), performance);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Performance>().size(), 1u);
}

TEST_F(PerformanceTest, OnlyAChangeOfLevelIsStoredAndRaised) {
    performance = Performance::Instance();
    Watch();
    performance->SetQuality(Q::LOW);
    EXPECT_EQ(StoredLevel(), 1);
    // SetQuality would not write 7 itself, as it stores -1 for a value that is no level, so
    // finding 7 afterwards proves that nothing was written.
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::APP_PERFORMANCE, 7);  // marks any later write
    performance->SetQuality(Q::LOW);
    EXPECT_EQ(StoredLevel(), 7);
    EXPECT_EQ(events, std::vector<Q>{Q::LOW});

    // The value 9 is still taken as the current level and raised as it is; only the stored number
    // becomes -1.
    performance->SetQuality(static_cast<Q>(9));
    EXPECT_EQ(StoredLevel(), -1) << "not a level: stored as none";
    performance->SetQuality(Q::AUTO);
    EXPECT_EQ(StoredLevel(), 0);
    // Raises the current level without any change, which is why AUTO appears twice at the end of
    // the list.
    performance->SendEventPerformanceQuality();
    EXPECT_EQ(events, (std::vector<Q>{Q::LOW, static_cast<Q>(9), Q::AUTO, Q::AUTO}));

    EXPECT_EQ(Performance::GetPerformanceQualityBasedOnInt(2), Q::MEDIUM);
    EXPECT_EQ(Performance::GetPerformanceQualityBasedOnInt(0), Q::AUTO);
    EXPECT_EQ(Performance::GetPerformanceQualityBasedOnInt(5), Q::AUTO);
    EXPECT_EQ(Performance::GetPerformanceQualityBasedOnEnum(Q::HIGH), 3);
    // The two conversions treat unknown values differently: an unknown number reads as AUTO, an
    // unknown level becomes -1.
    EXPECT_EQ(Performance::GetPerformanceQualityBasedOnEnum(static_cast<Q>(-3)), -1);
}

TEST_F(PerformanceTest, BenchmarkStopsWithoutAReportWhenTheSharedHostGoes) {
    performance = Performance::Instance();
    RunAt(30);
    bool reported = false;
    auto check = performance->StartFPSCheck([&](Q) { reported = true; });
    ASSERT_TRUE(check.IsRunning());
    // The benchmark's coroutine runs on the shared KorvCoroutine object, not on the Performance
    // component, so destroying that object ends it while performance stays alive.
    engine::Object::DestroyImmediate(KorvCoroutine::Instance()->gameObject());
    // 150 frames at 30.5 fps last about 4.9 s, well past the 2.5 s the benchmark would have
    // needed.
    RunAt(30, 150);
    EXPECT_FALSE(check.IsRunning());
    EXPECT_FALSE(reported);
    EXPECT_EQ(performance->Quality(), Q::AUTO);
}

class EffectsBenchmarkTest : public PerformanceTest {
protected:
    // Runs frames at 30 fps until the benchmark has had time to report.
    void RunBenchmarkOut() { RunAt(30, 150); }
};

TEST_F(EffectsBenchmarkTest, HeavySetRunsUnderTheCheckThenTheShownEffectsComeBack) {
    FXController* fx = FXController::Instance();
    RunAt(30);
    fx->LoadEffects("rain");
    int called = 0;
    fx->LaunchBenchmark([&] { ++called; });
    // The heavy set replaces the shown effects within the launch call itself, before any frame.
    EXPECT_EQ(fx->_currentExpression, FXController::BenchmarkEffects);
    EXPECT_EQ(Performance::Instance()->Quality(), Q::AUTO);
    // Twenty frames are about 0.66 s, so the first check is still running when the next requests
    // arrive.
    RunAt(30);
    // A second request while the check runs joins it and keeps the text to restore.
    fx->LaunchBenchmark([&] { ++called; });
    fx->LaunchBenchmark(nullptr);
    // Had the second request saved the text again, it would have kept the heavy set, and "rain"
    // would be lost.
    EXPECT_EQ(fx->_expressionBeforeBenchmark, "rain");
    EXPECT_EQ(called, 0);
    RunBenchmarkOut();
    // Both real callbacks run once each when the single check reports; the null one is accepted
    // and skipped.
    EXPECT_EQ(called, 2);
    EXPECT_EQ(fx->_currentExpression, "rain");
    EXPECT_EQ(Performance::Instance()->Quality(), Q::HIGH);
    EXPECT_EQ(Performance::Instance()->LastAverageFPS(), 30);
    EXPECT_EQ(StoredLevel(), 3);
}

TEST_F(EffectsBenchmarkTest, NothingShownBeforeLeavesNothingAfter) {
    FXController* fx = FXController::Instance();
    bool called = false;
    fx->LaunchBenchmark([&] { called = true; });
    RunBenchmarkOut();
    EXPECT_TRUE(called);
    // An empty text is restored like any other, so the heavy set does not stay on screen.
    EXPECT_EQ(fx->_currentExpression, "");
}

TEST_F(EffectsBenchmarkTest, ACheckThatDiedIsRunAgainAndRestoresTheTextFromBeforeIt) {
    FXController* fx = FXController::Instance();
    fx->LoadEffects("snow");
    fx->LaunchBenchmark(nullptr);
    // Kills the check before it can report, which leaves the heavy set showing. The next launch
    // has to start a new check instead of waiting for the dead one, and must not take the heavy
    // set as the text to restore.
    engine::Object::DestroyImmediate(KorvCoroutine::Instance()->gameObject());
    bool called = false;
    fx->LaunchBenchmark([&] { called = true; });
    EXPECT_EQ(fx->_expressionBeforeBenchmark, "snow");
    RunBenchmarkOut();
    EXPECT_TRUE(called);
    EXPECT_EQ(fx->_currentExpression, "snow");
}

TEST_F(EffectsBenchmarkTest, WithEffectsOffNothingRunsAndNoCallbackComes) {
    settings->useFX = false;
    FXController* fx = FXController::Instance();
    bool called = false;
    fx->LaunchBenchmark([&] { called = true; });
    RunBenchmarkOut();
    EXPECT_FALSE(called);
    EXPECT_EQ(fx->_currentExpression, "");
    EXPECT_EQ(Performance::Instance()->Quality(), Q::AUTO);
    // With no benchmark run there is no result, so no level may be written either.
    EXPECT_FALSE(MyPlayerPrefs::HasKey(KorvPlayerPrefs::APP_PERFORMANCE));
}
