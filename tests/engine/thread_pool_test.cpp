/*
 * Runs work on the shared worker pool and checks where it runs, what a throwing item does to its
 * worker, and how jobs are stopped and joined. The tests hold items at a latch, a barrier, a long
 * wait or a counter, so that the state to be checked is reached without timing guesses. The pool
 * is static and serves all these tests, so none may leave a worker occupied. Items that capture
 * locals by reference must have ended before the test returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/ThreadPool.h"

using engine::ThreadPool;

TEST(ThreadPool, RunsEveryItemOffTheCallingThreadFromAnyPoster) {
    constexpr int Posters = 4, PerPoster = 250;
    const auto caller = std::this_thread::get_id();
    std::atomic<int> ran{0}, onCaller{0};
    // Shared with the items, so a worker still returning from its count-down never outlives it.
    auto done = std::make_shared<std::latch>(Posters * PerPoster);
    {
        // The jthreads join at the closing brace, so all 4 * 250 = 1000 items are queued before
        // the wait below begins.
        std::vector<std::jthread> posters;
        for (int p = 0; p < Posters; ++p)
            posters.emplace_back([&] {
                for (int i = 0; i < PerPoster; ++i)
                    ThreadPool::QueueUserWorkItem([&ran, &onCaller, caller, done] {
                        ++ran;
                        if (std::this_thread::get_id() == caller) ++onCaller;
                        // The count-down comes last, so both counters are final once the latch
                        // opens.
                        done->count_down();
                    });
            });
    }
    done->wait();
    EXPECT_EQ(ran.load(), Posters * PerPoster);
    EXPECT_EQ(onCaller.load(), 0);
    EXPECT_GE(ThreadPool::WorkerCount(), 2);
}

TEST(ThreadPool, AFailingItemIsLoggedAndItsWorkerGoesOn) {
    engine::LogCapture log;
    const int workers = ThreadPool::WorkerCount();
    for (int i = 0; i < workers; ++i)
        ThreadPool::QueueUserWorkItem([] { throw std::runtime_error("bad item"); });
    // Once every worker sits in one of these, each has finished what it took before.
    auto all = std::make_shared<std::barrier<>>(workers + 1);
    for (int i = 0; i < workers; ++i) ThreadPool::QueueUserWorkItem([all] { all->arrive_and_wait(); });
    all->arrive_and_wait();
    EXPECT_EQ(log.Count("bad item"), static_cast<size_t>(workers));
}

TEST(ThreadPool, TheRunsEndStopsWaitingWorkDropsQueuedWorkAndReturnsOnceAllHaveEnded) {
    const int workers = ThreadPool::WorkerCount();
    std::atomic<int> started{0}, stopped{0}, queuedRan{0};
    std::vector<ThreadPool::Job> waiting;
    for (int i = 0; i < workers; ++i)
        waiting.push_back(ThreadPool::QueueUserWorkItem([&] {
            ++started;
            // An hour, unless asked to stop.
            if (!ThreadPool::WaitFor(std::chrono::hours(1))) ++stopped;
            // Inside an item the question is about that item's own job; the same call on the test
            // thread below answers false.
            EXPECT_TRUE(ThreadPool::StopRequested());
        }));
    ThreadPool::Job queued = ThreadPool::QueueUserWorkItem([&] { ++queuedRan; });
    while (started < workers) std::this_thread::yield();
    EXPECT_FALSE(queued.Done()) << "every worker is busy";
    EXPECT_FALSE(ThreadPool::StopRequested()) << "outside any item";

    // The call returns only after the running items have ended, so the counters are final and the
    // captured locals are no longer in use.
    ThreadPool::CancelAndJoinAll();
    EXPECT_EQ(stopped.load(), workers);
    for (const auto& job : waiting) EXPECT_TRUE(job.Done());
    EXPECT_TRUE(queued.Done());
    EXPECT_EQ(queuedRan.load(), 0) << "dropped, never run";

    auto after = std::make_shared<std::latch>(1);
    ThreadPool::QueueUserWorkItem([after] { after->count_down(); });
    after->wait();  // work queued afterwards runs as usual
}

TEST(ThreadPool, AnOwnerCancelsAndJoinsItsOwnJobOnly) {
    std::atomic<bool> otherStopped{false};
    std::atomic<int> running{0};
    ThreadPool::Job mine = ThreadPool::QueueUserWorkItem([&] {
        ++running;
        ThreadPool::WaitFor(std::chrono::hours(1));
    });
    ThreadPool::Job other = ThreadPool::QueueUserWorkItem([&] {
        ++running;
        // Ends by itself once the first is joined, unless someone stopped it.
        while (running < 3 && !ThreadPool::StopRequested()) std::this_thread::yield();
        otherStopped = ThreadPool::StopRequested();
    });
    while (running < 2) std::this_thread::yield();
    mine.CancelAndJoin();
    EXPECT_TRUE(mine.Done());
    // This third count releases the other job's loop, which has been spinning at 2 since both
    // started.
    ++running;
    // Join waits without asking for a stop, and otherStopped is final only once it returns.
    other.Join();
    EXPECT_FALSE(otherStopped);
    ThreadPool::Job none;
    none.CancelAndJoin();  // no work: nothing to wait for
    EXPECT_TRUE(none.Done());
}
