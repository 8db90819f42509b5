/*
 * Drives Timer with frames of chosen length and checks its elapsed time and its finished event. A
 * running count is advanced by a routine on the KorvCoroutine host, so it moves only when the
 * engine steps. StartTimer already counts the current frame, which is why most tests step once
 * before starting, to give that frame a known length.
 */
#include "framework/Timer.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <memory>

#include "GameTest.h"
#include "engine/Engine.h"
#include "framework/KorvCoroutine.h"

using engine::Engine;

class TimerTest : public testsupport::GameTest {
protected:
    // Counts the finished events of a timer.
    void Watch(Timer& timer) {
        timer.OnTimerFinishedEvent += [this] { ++finished; };
    }
    int finished = 0;
};

TEST_F(TimerTest, OneShotFinishesOnTheStepThatReachesTheDuration) {
    auto timer = std::make_shared<Timer>(1.0f);
    Watch(*timer);
    Engine::Step(0.3);  // the frame in which the timer starts counts too
    timer->StartTimer();
    EXPECT_FLOAT_EQ(timer->ElapsedTime, 0.3f);
    // Two more frames make 0.9, just short of the duration; the next one gives 1.2 and finishes.
    Engine::StepFrames(2, 0.3);
    EXPECT_EQ(finished, 0);
    timer->StartTimer();  // already counting: nothing changes
    EXPECT_FLOAT_EQ(timer->ElapsedTime, 0.9f);
    Engine::Step(0.3);
    EXPECT_EQ(finished, 1);
    // Elapsed time over duration, not capped at 1.
    EXPECT_FLOAT_EQ(timer->Percent(), 1.2f);
    EXPECT_FALSE(timer->IsCounting());
    Engine::StepFrames(5, 0.3);
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(timer->ElapsedTime, 1.2f);
}

TEST_F(TimerTest, LoopingRestartsFromTheFrameThatFinished) {
    auto timer = std::make_shared<Timer>(Timer::TimerParameters{1.0f, true});
    std::vector<float> elapsedAfterEvent;
    timer->OnTimerFinishedEvent += [&] { ++finished; };
    Engine::Step(0.3);
    timer->StartTimer();
    // The start counts 0.3, so steps 3, 6 and 9 reach 1.2 and finish, which makes three events in
    // ten steps.
    for (int i = 0; i < 10; ++i) {
        int before = finished;
        Engine::Step(0.3);
        if (finished != before) elapsedAfterEvent.push_back(timer->ElapsedTime);
    }
    // 0.3 0.6 0.9 1.2! then 0.3 0.6 0.9 1.2! ...: the overshoot is not carried over.
    EXPECT_EQ(finished, 3);
    for (float e : elapsedAfterEvent) EXPECT_FLOAT_EQ(e, 0.3f);
    EXPECT_TRUE(timer->IsCounting());
}

TEST_F(TimerTest, StopKeepsTheCountAndResetRestartsItSilently) {
    auto timer = std::make_shared<Timer>(10.0f);
    Watch(*timer);
    Engine::Step(0.5);
    timer->StartTimer();
    Engine::StepFrames(3, 0.5);
    // The count stands at 2.0 here. Unlike a start, the reset does not count the current frame, so
    // the two frames after it give exactly 1.0.
    timer->ResetTimer();
    Engine::StepFrames(2, 0.5);
    EXPECT_FLOAT_EQ(timer->ElapsedTime, 1.0f);
    timer->StopTimer();
    Engine::StepFrames(4, 0.5);
    EXPECT_FLOAT_EQ(timer->ElapsedTime, 1.0f);
    EXPECT_EQ(finished, 0);
}

TEST_F(TimerTest, StopAndStartInOneFrameLeaveOneCount) {
    auto timer = std::make_shared<Timer>(10.0f);
    Engine::Step(0.5);
    timer->StartTimer();
    // If the stopped count lived on, two counts would add 0.5 per frame each and the result would
    // exceed 0.5 + 4 * 0.5 = 2.5.
    timer->StopTimer();
    timer->StartTimer();
    Engine::StepFrames(4, 0.5);
    EXPECT_FLOAT_EQ(timer->ElapsedTime, 2.5f);
}

TEST_F(TimerTest, APeriodNoLongerThanAFrameFinishesOncePerFrame) {
    // Restarting at once would finish again within the same frame, for ever.
    auto zero = std::make_shared<Timer>(0.0f, true);
    auto shortLoop = std::make_shared<Timer>(5.0f, true);
    int shortFinished = 0;
    Watch(*zero);
    shortLoop->OnTimerFinishedEvent += [&] { ++shortFinished; };
    Engine::Step(10);  // a long hitch, as after a pause
    // The current frame of 10 s is longer than both periods, so both timers finish within
    // StartTimer itself.
    zero->StartTimer();
    shortLoop->StartTimer();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(shortFinished, 1);
    Engine::StepFrames(3, 10);
    EXPECT_EQ(finished, 4);
    EXPECT_EQ(shortFinished, 4);
    Engine::StepFrames(3, 1);  // frames shorter than the period: back to one event per period
    EXPECT_EQ(shortFinished, 4);
    // With the three frames before, these make 5 s, one full period of the short loop.
    Engine::StepFrames(2, 1);
    EXPECT_EQ(shortFinished, 5);
}

TEST_F(TimerTest, ARunningCountKeepsItsTimerAliveAndATimerHeldElsewhereJustStops) {
    auto shared = std::make_shared<Timer>(1.0f);
    Watch(*shared);
    shared->StartTimer();
    shared.reset();  // the count holds it, as a collector would
    Engine::StepFrames(90);
    EXPECT_EQ(finished, 1);

    // A timer held by a unique_ptr has no shared owner that the count could join, so destroying it
    // ends the count without an event.
    auto owned = std::make_unique<Timer>(1.0f);
    owned->OnTimerFinishedEvent += [this] { ++finished; };
    owned->StartTimer();
    owned.reset();
    Engine::StepFrames(90);
    EXPECT_EQ(finished, 1);
}

TEST_F(TimerTest, LosingTheRoutineHostStopsTheCountButLeavesItMarkedCounting) {
    auto timer = std::make_shared<Timer>(1.0f);
    Watch(*timer);
    Engine::Step(0.25);
    timer->StartTimer();
    engine::Object::DestroyImmediate(KorvCoroutine::Instance()->gameObject());
    Engine::StepFrames(10, 0.25);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(timer->IsCounting());
    // Without effect, as the timer still counts as running; only StopTimer clears that mark so
    // that a new start can take hold.
    timer->StartTimer();
    EXPECT_FLOAT_EQ(timer->ElapsedTime, 0.25f);
    timer->StopTimer();
    timer->StartTimer();
    // The new start counts 0.25 at once, and three more frames reach 1.0.
    Engine::StepFrames(3, 0.25);
    EXPECT_EQ(finished, 1);
}

TEST_F(TimerTest, ElapsedFormattedUsesTheProcessCulture) {
    // The default locale belongs to the whole process, so it is put back at the end.
    const icu::Locale saved = icu::Locale::getDefault();
    Timer timer(1.0f);
    // 1234.25 is exact in binary, so one digit is a true tie: 1234.3 shows that halves round away
    // from zero. A negative digit count acts like 0, a larger one pads with zeros, and thousands
    // are not grouped.
    timer.ElapsedTime = 1234.25f;
    struct Case {
        const char* locale;
        int digits;
        const char* text;
    } cases[] = {{"en_US", 2, "1234.25"}, {"fr_FR", 2, "1234,25"}, {"en_US", 1, "1234.3"},
                 {"en_US", 0, "1234"},    {"en_US", -1, "1234"},   {"en_US", 4, "1234.2500"}};
    for (const auto& c : cases) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(c.locale), status);
        EXPECT_EQ(timer.GetElapsedFormatted(c.digits), c.text) << c.locale << " F" << c.digits;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved, status);
}
