#include <gtest/gtest.h>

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
