// The engine log: captures, and sinks replaced while other threads or the sink itself write.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

TEST(Log, CaptureSeesEveryLevelAndRestoresThePreviousSink) {
    engine::LogCapture outer;
    {
        engine::LogCapture inner;
        engine::Debug::Log("one");
        engine::Debug::LogWarning("two");
        engine::Debug::LogError("three");
        EXPECT_EQ(inner.Lines().size(), 3u);
        EXPECT_EQ(inner.CountLevel(engine::LogLevel::Error), 1u);
    }
    engine::Debug::Log("after");
    EXPECT_TRUE(outer.Contains("after"));
    EXPECT_FALSE(outer.Contains("one"));
}

TEST(Log, AReplacedSinkIsNoLongerCalledOnceSetSinkReturns) {
    // A worker is inside the sink when the main thread replaces it (a test's capture ending):
    // the replacement waits for that call, so what the sink captured may go right after.
    std::atomic<bool> inside{false}, release{false}, replacing{false}, gone{false}, sawGone{false};
    auto previous = engine::Debug::SetSink([&](engine::LogLevel, std::string_view) {
        inside = true;
        while (!release) std::this_thread::yield();
        sawGone = gone.load();
    });
    std::jthread writer([] { engine::Debug::Log("from a worker"); });
    while (!inside) std::this_thread::yield();
    std::jthread replacer([&] {
        replacing = true;
        engine::Debug::SetSink(previous);
        gone = true;
    });
    while (!replacing) std::this_thread::yield();
    // Time for a replacement that does not wait to come back before the call ends.
    for (int i = 0; i < 20000 && !gone; ++i) std::this_thread::yield();
    release = true;
    replacer.join();
    writer.join();
    EXPECT_FALSE(sawGone) << "the old sink ran after it was replaced";
    EXPECT_TRUE(gone);
}

TEST(Log, ASinkMayLogAndReplaceItselfWithoutWaitingForItsOwnCall) {
    engine::LogCapture outer;
    engine::Debug::Sink previous;
    int calls = 0;
    previous = engine::Debug::SetSink([&](engine::LogLevel, std::string_view text) {
        if (++calls > 1) return;
        engine::Debug::Log(std::string("nested ") + std::string(text));
        engine::Debug::SetSink(previous);
    });
    engine::Debug::Log("once");
    EXPECT_EQ(calls, 2);
    engine::Debug::Log("after");
    EXPECT_TRUE(outer.Contains("after"));
    EXPECT_FALSE(outer.Contains("once"));
}

// Listeners hear the lines of their own thread whatever the sink, never their own lines again,
// and nothing once removed.
TEST(Log, ListenersHearTheirThreadsLinesUntilRemoved) {
    engine::LogCapture capture;  // a sink of its own: listeners hear the lines all the same
    std::vector<std::string> heard;
    engine::Debug::Listener listener([&heard](engine::LogLevel level, std::string_view text) {
        heard.push_back((level == engine::LogLevel::Warning ? "warning " : "") + std::string(text));
        engine::Debug::Log("echo");  // written by a listener: not heard again
    });
    engine::Debug::AddListener(listener);
    engine::Debug::Log("one");
    engine::Debug::LogWarning("two");
    std::thread worker([] { engine::Debug::Log("from a worker"); });
    worker.join();
    engine::Debug::RemoveListener(listener);
    engine::Debug::Log("after");
    EXPECT_EQ(heard, (std::vector<std::string>{"one", "warning two"}));
    EXPECT_TRUE(capture.Contains("from a worker")) << "the sink still has every line";
    EXPECT_EQ(capture.Count("echo"), 2u);
}
