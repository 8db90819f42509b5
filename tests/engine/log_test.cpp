#include <gtest/gtest.h>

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
