// The Java bridge stand-in: recorded accesses, scripted static fields, safe defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTest.h"
#include "framework/AndroidVersion.h"
#include "platform/javabridge/JavaBridge.h"

using platform::JavaBridge;

class JavaBridgeTest : public testsupport::EngineTest {};

TEST_F(JavaBridgeTest, SdkLevelIsTheScriptedBuildFieldAndZeroWhenUnknown) {
    EXPECT_EQ(AndroidVersion::GetSDKLevel(), 0);
    JavaBridge::SetStaticInt("android.os.Build$VERSION", "SDK_INT", 29);  // either spelling of the class
    EXPECT_EQ(AndroidVersion::GetSDKLevel(), 29);
    EXPECT_EQ(JavaBridge::GetStaticInt("android.os.Build$VERSION", "MISSING"), 0);
    EXPECT_EQ(JavaBridge::Calls(), (std::vector<std::string>{"GetStatic android/os/Build$VERSION SDK_INT",
                                                             "GetStatic android/os/Build$VERSION SDK_INT",
                                                             "GetStatic android.os.Build$VERSION MISSING"}));
}

TEST_F(JavaBridgeTest, OnlySystemExitQuitsAndEveryCallIsRecorded) {
    int quits = 0;
    engine::Application::quitting += [&] { ++quits; };
    JavaBridge::CallStatic("java.lang.Runtime", "exit", {0});
    JavaBridge::CallStatic("java.lang.System", "gc");
    EXPECT_EQ(quits, 0);
    JavaBridge::CallStatic("java/lang/System", "exit", {3});
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(JavaBridge::Calls(), (std::vector<std::string>{"CallStatic java.lang.Runtime exit 0",
                                                             "CallStatic java.lang.System gc",
                                                             "CallStatic java/lang/System exit 3"}));
}
