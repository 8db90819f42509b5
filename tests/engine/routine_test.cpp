/*
 * Drives coroutines through a hand-stepped engine and checks when the parts of a routine body run,
 * in what order, and what ends them. The fixtures build one host whose routines append labels to a
 * trace; a test starts some, advances frames with Engine::Step and its variants, then compares the
 * trace with the expected order. Scheduler::Count() falling to 0 shows that nothing is left
 * waiting. Several routines write through pointers to a test's locals, so those locals must live
 * as long as the routine can resume.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineTest.h"
#include "engine/Scheduler.h"

using namespace engine;

namespace {
struct Host : Behaviour {
    std::vector<std::string> trace;

    // The label is taken by value because a coroutine copies its parameters into its frame. A
    // reference to the caller's temporary would dangle after the first wait.
    Routine Steps(std::string label) {
        trace.push_back(label + ".0");
        co_await NextFrame{};
        trace.push_back(label + ".1");
        co_await NextFrame{};
        trace.push_back(label + ".2");
    }
    Routine Timed(float seconds) {
        co_await WaitForSeconds{seconds};
        trace.push_back("timed");
    }
    Routine Throws() {
        trace.push_back("before");
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    Routine Child(std::string label) {
        trace.push_back(label + ".child.0");
        co_await WaitForFrames{2};
        trace.push_back(label + ".child.1");
    }
    Routine Parent() {
        trace.push_back("parent.0");
        co_await Child("p");
        trace.push_back("parent.1");
    }
    // The lambda holds the pointer, not the value, so a later change of the flag is seen the next
    // time the condition is asked.
    Routine Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        trace.push_back("until");
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        trace.push_back("eof");
    }
};

// A routine that belongs to one object but runs on another host.
struct Owner : Behaviour {
    // Must be set before the routine's first resume, which writes through it without a null check.
    int* count = nullptr;
    // Never returns by itself, so the routine can end only from outside, by a stop or by the death
    // of an object it depends on.
    Routine Tick() {
        for (;;) {
            co_await NextFrame{};
            ++*count;
        }
    }
};

// Counts destructor runs. Placed inside a coroutine frame, it makes the freeing of that frame
// visible to a test.
struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};
// A free function, so no object owns this routine. The endless loop keeps g alive until the frame
// itself is destroyed.
Routine HoldsGuard(int* destroyed) {
    Guard g{destroyed};
    for (;;) co_await NextFrame{};
}
}  // namespace

class Routines : public testsupport::EngineTest {
protected:
    Host* host = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
};

TEST_F(Routines, FirstPartRunsInsideStartThenOneStepPerFrame) {
    host->StartCoroutine(host->Steps("a"));
    EXPECT_EQ(host->trace, (std::vector<std::string>{"a.0"}));
    Engine::Step();
    Engine::Step();
    EXPECT_EQ(host->trace, (std::vector<std::string>{"a.0", "a.1", "a.2"}));
    EXPECT_EQ(Scheduler::Count(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveObjectLogsAnErrorAndRunsNothing) {
    host->gameObject()->SetActive(false);
    // Calling Steps only creates the routine; its body begins inside StartCoroutine. That is why a
    // refused start leaves even "a.0" unwritten.
    auto c = host->StartCoroutine(host->Steps("a"));
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(host->trace.empty());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u);
}

TEST_F(Routines, StartingByNameRestartsThatNameOnly) {
    host->StartCoroutine("a", host->Steps("a"));
    host->StartCoroutine("b", host->Steps("b"));
    Engine::Step();
    host->StartCoroutine("a", host->Steps("a2"));  // stops the running "a"
    Engine::StepFrames(3);
    // The first step gives a.1 and b.1. Restarting "a" drops the old routine before its a.2 and
    // writes a2.0 at once. In the next frame b.2 precedes a2.1, since b was started earlier than
    // a2; the frame after gives a2.2 and the last one nothing.
    EXPECT_EQ(host->trace,
              (std::vector<std::string>{"a.0", "b.0", "a.1", "b.1", "a2.0", "b.2", "a2.1", "a2.2"}));
    host->trace.clear();
    host->StartCoroutine("a", host->Steps("x"));
    host->StartCoroutine("b", host->Steps("y"));
    // Stopped before any frame has passed, so x.0 from the start call is all that "a" leaves.
    host->StopCoroutine("a");
    Engine::StepFrames(2);
    EXPECT_EQ(host->trace, (std::vector<std::string>{"x.0", "y.0", "y.1", "y.2"}));
}

TEST_F(Routines, ExceptionIsLoggedAndEndsThatRoutineOnly) {
    host->StartCoroutine(host->Throws());
    host->StartCoroutine(host->Steps("ok"));
    // The throw comes in the first of these frames. ok.1 must still follow in that same frame, so
    // the exception may neither leave the step nor cut short the walk over the other routines.
    Engine::StepFrames(2);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(host->trace, (std::vector<std::string>{"before", "ok.0", "ok.1", "ok.2"}));
    EXPECT_EQ(Scheduler::Count(), 0u);
}

TEST_F(Routines, SecondsFollowTheSteppedClockAndTimeScale) {
    host->StartCoroutine(host->Timed(0.5f));
    // 0.49 s leaves the 0.5 s wait unfinished; one more step of 0.01 s completes it.
    Engine::StepSeconds(0.49, 0.01);
    EXPECT_TRUE(host->trace.empty());
    Engine::Step(0.01);
    EXPECT_EQ(host->trace.size(), 1u);
    Time::timeScale = 0;
    host->StartCoroutine(host->Timed(0.1f));
    Engine::StepSeconds(1.0);
    EXPECT_EQ(host->trace.size(), 1u) << "scaled waits stop while time is stopped";
}

TEST_F(Routines, NestedRoutineRunsAtOnceAndParentGoesOnWhenItEnds) {
    host->StartCoroutine(host->Parent());
    EXPECT_EQ(host->trace, (std::vector<std::string>{"parent.0", "p.child.0"}));
    // The child waits two frames, so the first step adds nothing. The second resumes the child,
    // which ends, and the parent goes on within that same step rather than a frame later.
    Engine::Step();
    EXPECT_EQ(host->trace.size(), 2u);
    Engine::Step();
    EXPECT_EQ(host->trace, (std::vector<std::string>{"parent.0", "p.child.0", "p.child.1", "parent.1"}));
}

TEST_F(Routines, UntilAndEndOfFrame) {
    bool flag = false;
    host->StartCoroutine(host->Until(&flag));
    host->StartCoroutine(host->EndOfFrame());
    EXPECT_TRUE(host->trace.empty());
    // The flag is still false, so the condition wait stays. The end-of-frame wait is over within
    // the first step after its start.
    Engine::Step();
    EXPECT_EQ(host->trace, (std::vector<std::string>{"eof"}));
    flag = true;
    Engine::Step();
    EXPECT_EQ(host->trace, (std::vector<std::string>{"eof", "until"}));
}

TEST_F(Routines, RoutineEndsWhenItsOwnerIsDestroyedWhereverItRuns) {
    int count = 0;
    auto* owner = GameObject::Create("owner")->AddComponent<Owner>();
    owner->count = &count;
    // The routine's this is the owner, but it is started on the host. It therefore has to watch
    // the owner's life as well, or its next resume would use a destroyed object.
    host->StartCoroutine(owner->Tick());
    Engine::Step();
    EXPECT_EQ(count, 1);
    Object::Destroy(owner->gameObject());
    // The count must not grow even in the first of these frames: a requested destroy already ends
    // the routine.
    Engine::StepFrames(3);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Scheduler::Count(), 0u);
}

TEST_F(Routines, StoppedRoutineFrameIsFreedAtOnce) {
    int destroyed = 0;
    auto c = host->StartCoroutine(HoldsGuard(&destroyed));
    Engine::Step();
    host->StopCoroutine(c);
    EXPECT_EQ(destroyed, 1);
    // The guard is built during this call, because the first part runs inside the start. Without
    // that there would be no guard to count when the host is destroyed, with no frame stepped in
    // between.
    host->StartCoroutine(HoldsGuard(&destroyed));
    Object::Destroy(host->gameObject());
    EXPECT_EQ(destroyed, 2);
}

TEST_F(Routines, RoutineMayDestroyItsOwnHostMidStep) {
    struct SelfDestruct : Behaviour {
        bool after = false;
        Routine Run() {
            co_await NextFrame{};
            // This call comes from inside the running frame. Freeing that frame here would leave
            // the next line executing in freed memory, so the release has to wait until the step
            // suspends.
            Object::Destroy(gameObject());
            after = true;  // the step finishes; nothing resumes it again
            co_await NextFrame{};
            after = false;
        }
    };
    auto* s = GameObject::Create("s")->AddComponent<SelfDestruct>();
    s->StartCoroutine(s->Run());
    Engine::StepFrames(3);
    EXPECT_EQ(Scheduler::Count(), 0u);
}

TEST_F(Routines, SharedPlainObjectStaysAliveWhileItsRoutineRuns) {
    struct Worker : std::enable_shared_from_this<Worker> {
        int steps = 0;
        Routine Run() {
            co_await NextFrame{};
            ++steps;
        }
    };
    auto worker = std::make_shared<Worker>();
    std::weak_ptr<Worker> weak = worker;
    // A member coroutine by itself keeps just a raw this. The routine has to hold a strong
    // reference as well, since the test drops its own on the next line; the reference goes when
    // the routine ends.
    host->StartCoroutine(worker->Run());
    worker.reset();
    EXPECT_FALSE(weak.expired());
    Engine::Step();
    EXPECT_TRUE(weak.expired());
}

namespace {
// Routines that note their label when their one wait is over.
struct Waits : Behaviour {
    std::vector<std::string> trace;
    Coroutine victim;
    Routine Seconds(std::string label, float seconds) {
        co_await WaitForSeconds{seconds};
        trace.push_back(label);
    }
    Routine Realtime(std::string label, float seconds) {
        co_await WaitForSecondsRealtime{seconds};
        trace.push_back(label);
    }
    Routine Frames(std::string label, int frames) {
        co_await WaitForFrames{frames};
        trace.push_back(label);
    }
    Routine Next(std::string label) {
        co_await NextFrame{};
        trace.push_back(label);
    }
    Routine Until(std::string label, bool* flag) {
        WaitUntil wait{[flag] { return *flag; }};
        // The wait is a named object moved into the co_await, so its condition has to survive the
        // move.
        co_await std::move(wait);
        trace.push_back(label);
    }
    // Raises the flag during its own step, so a condition asked later in the same walk already
    // sees it.
    Routine Raise(std::string label, float seconds, bool* flag) {
        co_await WaitForSeconds{seconds};
        *flag = true;
        trace.push_back(label);
    }
    Routine NextThenEndOfFrame(std::string label) {
        co_await NextFrame{};
        co_await WaitForEndOfFrame{};
        trace.push_back(label);
    }
    Routine EndOfFrame(std::string label) {
        co_await WaitForEndOfFrame{};
        trace.push_back(label);
    }
    Routine Twice(std::string label) {
        trace.push_back(label + ".0");
        // A wait of zero seconds still suspends: the second label comes in the next frame, not in
        // the start call.
        co_await WaitForSeconds{0};
        trace.push_back(label + ".1");
    }
    Routine StopsAndStarts() {
        co_await NextFrame{};
        trace.push_back("stopper");
        StopCoroutine(victim);
        StartCoroutine(Twice("started"));
    }
};

class RoutineOrder : public testsupport::EngineTest {
protected:
    Waits* w = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        w = GameObject::Create("w")->AddComponent<Waits>();
    }
};
}  // namespace

TEST_F(RoutineOrder, WaitsDueInOneFrameResumeInStartOrderWhateverTheirKind) {
    bool flag = false;
    w->StartCoroutine(w->Until("until, started before the raise", &flag));
    w->StartCoroutine(w->Seconds("0.2 s", 0.2f));
    w->StartCoroutine(w->Raise("raise at 0.1 s", 0.1f, &flag));
    w->StartCoroutine(w->Seconds("0.1 s", 0.1f));
    w->StartCoroutine(w->Realtime("0.05 s real", 0.05f));
    w->StartCoroutine(w->Frames("1 frame", 1));
    w->StartCoroutine(w->Next("next frame"));
    w->StartCoroutine(w->Until("until, started after the raise", &flag));
    // One step of 0.25 s makes all the timed and frame waits due together. They resume by start
    // order, not by due time, so 0.2 s comes before 0.1 s. The first Until is asked while the flag
    // is still false and waits another frame; the last is asked after the raise and passes.
    Engine::Step(0.25);
    EXPECT_EQ(w->trace, (std::vector<std::string>{"0.2 s", "raise at 0.1 s", "0.1 s", "0.05 s real",
                                                  "1 frame", "next frame", "until, started after the raise"}))
        << "a condition is asked when the walk reaches it, after the earlier steps of the frame";
    Engine::Step();
    EXPECT_EQ(w->trace.back(), "until, started before the raise");
    EXPECT_EQ(Scheduler::Count(), 0u);

    w->trace.clear();
    // This routine begins its end-of-frame wait only during the step, later than the other one,
    // yet resumes first: start order counts, not the moment the wait began.
    w->StartCoroutine(w->NextThenEndOfFrame("first started"));
    w->StartCoroutine(w->EndOfFrame("began waiting first"));
    Engine::Step();
    EXPECT_EQ(w->trace, (std::vector<std::string>{"first started", "began waiting first"}));
}

TEST_F(RoutineOrder, ARoutineStoppedOrStartedByAnotherStepInTheSameWalk) {
    w->StartCoroutine(w->StopsAndStarts());
    // Started second, so the walk reaches the stopper first. Assigning the handle after the
    // stopper's start is early enough, because the stopper reads it only after its first wait.
    w->victim = w->StartCoroutine(w->Next("victim"));
    Engine::Step();
    EXPECT_EQ(w->trace, (std::vector<std::string>{"stopper", "started.0"}))
        << "the stopped one never resumes; the started one runs its first part at once, no more";
    EXPECT_FALSE(w->victim.IsRunning());
    Engine::Step();
    EXPECT_EQ(w->trace.back(), "started.1");
    EXPECT_EQ(Scheduler::Count(), 0u);
}

TEST_F(RoutineOrder, ManyStoppedTimedWaitsLeaveTheRestOnTimeAndInOrder) {
    std::vector<Coroutine> running;
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        const std::string label = std::to_string(i);
        // Label i waits 0.01 * (300 - i) seconds: label 299 wakes at 0.01 s and label 0 at 3 s,
        // the reverse of start order.
        running.push_back(w->StartCoroutine(w->Seconds(label, 0.01f * static_cast<float>(300 - i))));
        if (i % 3 == 0) expected.insert(expected.begin(), label);  // the later started wake first
    }
    // Removes two of every three waits, scattered through the whole range, and leaves the 100
    // multiples of three.
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0) w->StopCoroutine(running[static_cast<size_t>(i)]);
    EXPECT_EQ(Scheduler::Count(), 100u);
    EXPECT_EQ(Scheduler::CountOn(w), 100u);
    // The kept waits fall due 0.03 s apart, label 297 first at 0.03 s. The 49th is due at 1.47 s
    // and the 50th at 1.50 s, so stopping at 1.495 s keeps the count clear of rounding at a due
    // time.
    Engine::StepSeconds(1.495, 0.01);
    EXPECT_EQ(w->trace.size(), 49u) << "those due by 1.495 s, no more";
    Engine::StepSeconds(2.0, 0.01);
    EXPECT_EQ(w->trace, expected);
    EXPECT_EQ(Scheduler::Count(), 0u);
}
