#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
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
        std::vector<std::jthread> posters;
        for (int p = 0; p < Posters; ++p)
            posters.emplace_back([&] {
                for (int i = 0; i < PerPoster; ++i)
                    ThreadPool::QueueUserWorkItem([&ran, &onCaller, caller, done] {
                        ++ran;
                        if (std::this_thread::get_id() == caller) ++onCaller;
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
