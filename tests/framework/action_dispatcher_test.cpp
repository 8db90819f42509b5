/*
 * Work is handed between threads in both directions here: actions posted from workers or the main
 * thread are queued and run by a frame step on the main thread, while RunAsync sends a function to
 * a worker. The tests use latches to know that posting is over, then step the engine and look at
 * what ran. The result vectors carry no lock, which works because queued actions touch them only
 * during a step on the test's own thread.
 */
#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "GameTest.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "framework/ActionDispatcher.h"

using engine::Engine;

class ActionDispatcherTest : public testsupport::GameTest {
protected:
    // Set while the fixture is built, on the thread that later runs the test body and steps the
    // engine.
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(ActionDispatcherTest, WorkerActionsRunOnTheMainThreadInOrderAtTheNextFrame) {
    std::vector<int> ran;
    std::vector<bool> onMain;
    // Latches are shared with the workers, so one still returning from its count-down never
    // outlives its latch.
    auto posted = std::make_shared<std::latch>(1);
    ActionDispatcher::RunAsync([&ran, &onMain, main = mainThread, posted] {
        for (int i = 1; i <= 3; ++i)
            ActionDispatcher::RunOnMainThread([&ran, &onMain, main, i] {
                ran.push_back(i);
                onMain.push_back(std::this_thread::get_id() == main);
            });
        posted->count_down();
    });
    // All three posts are queued once this returns. Without the wait, the emptiness check could
    // pass just because the worker had not started.
    posted->wait();
    EXPECT_TRUE(ran.empty());  // nothing runs inline
    auto* object = engine::GameObject::Find("ActionDispatcher");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->scene(), engine::SceneManager::KeptScene());
    Engine::Step();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
    // Two more frames prove that a batch leaves the queue once run; a leftover would push the size
    // above 3.
    Engine::StepFrames(2);
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(ActionDispatcherTest, ConcurrentPostersKeepEachOnesOrderAndLoseNothing) {
    constexpr int Threads = 6, PerThread = 400;
    ActionDispatcher::Initialize();
    // One slot per poster, with index 6 for the pool worker. Posters only capture the reference;
    // the pushes happen on the main thread.
    std::vector<std::vector<int>> seen(Threads + 1);
    auto done = std::make_shared<std::latch>(Threads + 1);
    auto post = [&seen, done](int who) {
        for (int i = 0; i < PerThread; ++i)
            ActionDispatcher::RunOnMainThread([&seen, who, i] { seen[who].push_back(i); });
        done->count_down();
    };
    {
        std::vector<std::jthread> posters;
        for (int who = 0; who < Threads; ++who) posters.emplace_back(post, who);
        ActionDispatcher::RunAsync([post] { post(Threads); });  // a pool worker posts too
        // The main thread drains while the others are still posting.
        for (int frame = 0; frame < 20; ++frame) Engine::Step();
        // The jthreads are joined at the end of the block, but the pool worker is not, so the
        // latch has to cover it.
        done->wait();
    }
    // Each poster counts down after its last post, so one more step collects whatever the twenty
    // frames missed.
    Engine::Step();
    std::vector<int> expected(PerThread);
    for (int i = 0; i < PerThread; ++i) expected[i] = i;
    for (int who = 0; who <= Threads; ++who) EXPECT_EQ(seen[who], expected) << "poster " << who;
}

TEST_F(ActionDispatcherTest, ActionsQueuedWhileABatchRunsWaitForTheNextFrame) {
    std::vector<std::string> ran;
    ActionDispatcher::RunOnMainThread([&] {
        ran.push_back("first");
        ActionDispatcher::RunOnMainThread([&] { ran.push_back("queued by first"); });
    });
    ActionDispatcher::RunOnMainThread([&] { ran.push_back("second"); });
    Engine::Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    Engine::Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "queued by first"}));
}

TEST_F(ActionDispatcherTest, AFailingActionIsReportedAndTheRestOfItsBatchRunsOnce) {
    int after = 0;
    ActionDispatcher::RunOnMainThread([] { throw std::runtime_error("disk full"); });
    ActionDispatcher::RunOnMainThread([&] { ++after; });
    // Three frames, so that a batch retried after the exception would show as a second increment
    // or a second logged error.
    Engine::StepFrames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(log.Count("disk full"), 1u);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1u);
}

TEST_F(ActionDispatcherTest, RunAsyncHandsItsStateToAWorker) {
    std::atomic<bool> offMain{false};
    std::string got;
    auto done = std::make_shared<std::latch>(1);
    ActionDispatcher::RunAsync(
        [&offMain, &got, main = mainThread, done](std::any state) {
            offMain = std::this_thread::get_id() != main;
            got = std::any_cast<std::string>(state);
            done->count_down();
        },
        std::string("unsent events"));
    // The latch also orders memory: the worker writes the plain string before counting down, so
    // reading it after the wait is no data race.
    done->wait();
    EXPECT_TRUE(offMain);
    EXPECT_EQ(got, "unsent events");
}
