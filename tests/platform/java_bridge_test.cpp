// The Java bridge stand-in: recorded accesses, scripted static fields, safe defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "framework/AndroidVersion.h"
#include "platform/javabridge/JavaBridge.h"

using platform::JavaBridge;

// The exact Calls() lists in these tests hold only if nothing recorded by an earlier test in the
// same process is left over.
class JavaBridgeTest : public testsupport::EngineTest {};

TEST_F(JavaBridgeTest, SdkLevelIsTheScriptedBuildFieldAndZeroWhenUnknown) {
    // With nothing scripted the level reads as 0 instead of throwing. The read is recorded all the
    // same, which is why the SDK_INT line appears twice in the list below.
    EXPECT_EQ(AndroidVersion::GetSDKLevel(), 0);
    // The value is set under the dotted class name, while GetSDKLevel asks with slashes, as the
    // recorded calls show. Lookup treats both as one class, but the record keeps the caller's
    // spelling.
    JavaBridge::SetStaticInt("android.os.Build$VERSION", "SDK_INT", 29);  // either spelling of the class
    EXPECT_EQ(AndroidVersion::GetSDKLevel(), 29);
    EXPECT_EQ(JavaBridge::GetStaticInt("android.os.Build$VERSION", "MISSING"), 0);
    EXPECT_EQ(JavaBridge::Calls(), (std::vector<std::string>{"GetStatic android/os/Build$VERSION SDK_INT",
                                                             "GetStatic android/os/Build$VERSION SDK_INT",
                                                             "GetStatic android.os.Build$VERSION MISSING"}));
}

TEST_F(JavaBridgeTest, OnlySystemExitQuitsAndEveryCallIsRecorded) {
    int quits = 0;
    // The handler refers to a local counter, so it must not be raised after this test has ended.
    engine::Application::quitting += [&] { ++quits; };
    // The same method name on another class, and another method of System, must both leave the
    // application running. It takes System together with exit to raise the quitting event.
    JavaBridge::CallStatic("java.lang.Runtime", "exit", {0});
    JavaBridge::CallStatic("java.lang.System", "gc");
    EXPECT_EQ(quits, 0);
    JavaBridge::CallStatic("java/lang/System", "exit", {3});
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(JavaBridge::Calls(), (std::vector<std::string>{"CallStatic java.lang.Runtime exit 0",
                                                             "CallStatic java.lang.System gc",
                                                             "CallStatic java/lang/System exit 3"}));
}

TEST_F(JavaBridgeTest, FakeClassesAnswerTheirMembersAndScriptedOnesAreAbsentOrThrow) {
    using platform::JavaArguments;
    using platform::JavaException;
    using platform::JavaObject;
    using platform::JavaValue;
    // Arguments arrive as variants, so the caller must pass exactly the types read here: std::get
    // throws on any other alternative, and at() throws when an argument is missing. The method is
    // defined under the slashed class name and called below under the dotted one.
    JavaBridge::DefineStaticMethod("com/example/Tool", "make", [](const JavaArguments& args) -> JavaValue {
        auto made = std::make_shared<JavaObject>("com.example.Tool");
        made->fields["names"] = std::get<std::vector<std::string>>(args.at(0));
        made->fields["size"] = std::get<int64_t>(args.at(1));
        return made;
    });
    // An instance method gets the object itself by reference, so it reads the size that make
    // stored in the fields.
    JavaBridge::DefineMethod("com.example.Tool", "isBig",
                             [](JavaObject& self, const JavaArguments&) -> JavaValue {
                                 return std::get<int64_t>(self.fields["size"]) > 10;
                             });
    JavaBridge::SetStaticField("com.example.Tool", "VERSION", std::string("2.1"));
    // 1 << 40 is 1,099,511,627,776, too large for 32 bits, so the value must travel as a 64-bit
    // integer. The cast before the shift matters, because shifting a 32-bit int that far is
    // undefined.
    auto tool = std::get<std::shared_ptr<JavaObject>>(JavaBridge::CallStaticMethod(
        "com.example.Tool", "make", {std::vector<std::string>{"a", "b"}, int64_t{1} << 40}));
    EXPECT_EQ(std::get<bool>(JavaBridge::CallMethod(tool, "isBig")), true);
    EXPECT_EQ(std::get<std::vector<std::string>>(JavaBridge::GetField(tool, "names")),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(std::get<std::string>(JavaBridge::GetStaticField("com/example/Tool", "VERSION")), "2.1");

    // A null object, a field the object lacks and a class nobody defined all end in a
    // JavaException, so callers have one type to catch.
    EXPECT_THROW(JavaBridge::CallMethod(nullptr, "isBig"), JavaException);
    EXPECT_THROW(JavaBridge::GetField(tool, "missing"), JavaException);
    EXPECT_THROW(JavaBridge::CallStaticMethod("com.example.Absent", "make"), JavaException);
    // The scripted exception takes precedence over the isBig body defined above, which returned
    // true for this same object.
    JavaBridge::ThrowFrom("com.example.Tool", "isBig", "java.lang.IllegalStateException: busy");
    try {
        JavaBridge::CallMethod(tool, "isBig");
        // Without this line a call that returned normally would skip the catch block and the test
        // would pass.
        ADD_FAILURE() << "scripted to throw";
    } catch (const JavaException& e) {
        EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: busy");
    }
    // After removal the field throws when read through GetStaticField, whereas GetStaticInt
    // answers 0 for a field it does not know.
    JavaBridge::RemoveMember("com.example.Tool", "VERSION");
    EXPECT_THROW(JavaBridge::GetStaticField("com.example.Tool", "VERSION"), JavaException);
}

TEST_F(JavaBridgeTest, TheRuntimeLoadsNativeLibrariesFromTheNativeLibraryFolderOnly) {
    auto runtime = std::get<std::shared_ptr<platform::JavaObject>>(
        JavaBridge::CallStaticMethod("java.lang.Runtime", "getRuntime"));
    // The name is wrapped in std::string so that the variant holds a string. A failed load must
    // throw and also leave LoadedLibrary null, so no half-loaded entry remains.
    EXPECT_THROW(JavaBridge::CallMethod(runtime, "loadLibrary", {std::string("nosuchlibrary")}),
                 platform::JavaException);
    EXPECT_EQ(JavaBridge::LoadedLibrary("nosuchlibrary"), nullptr);
    // The last part of this path is the very library that loads by its bare name below, so the
    // refusal concerns the path and not the library.
    EXPECT_THROW(JavaBridge::CallMethod(runtime, "loadLibrary", {std::string("../native/varnservices")}),
                 platform::JavaException)
        << "a name, never a path";
    JavaBridge::CallMethod(runtime, "loadLibrary", {std::string("varnservices")});
    EXPECT_NE(JavaBridge::LoadedLibrary("varnservices"), nullptr);
    // The bare name varnservices stands for the file libvarnservices.so, with the prefix and
    // suffix that Linux and Android use for shared libraries.
    EXPECT_TRUE(std::filesystem::exists(JavaBridge::NativeLibraryFolder() / "libvarnservices.so"));

    // The activity, its context, package manager and package info.
    JavaBridge::SetInstalledPackage("com.brisel.quendal", 1234);
    // Each step of this chain needs the object returned by the one before: activity, context,
    // manager, info. A std::get on a value of another type throws and ends the test there.
    auto activity = std::get<std::shared_ptr<platform::JavaObject>>(
        JavaBridge::GetStaticField(JavaBridge::PlayerClass, JavaBridge::PlayerActivityField));
    auto context = std::get<std::shared_ptr<platform::JavaObject>>(
        JavaBridge::CallMethod(activity, "getApplicationContext"));
    auto manager =
        std::get<std::shared_ptr<platform::JavaObject>>(JavaBridge::CallMethod(context, "getPackageManager"));
    auto info = std::get<std::shared_ptr<platform::JavaObject>>(
        JavaBridge::CallMethod(manager, "getPackageInfo", {std::string("com.brisel.quendal"), int32_t{0}}));
    // The install time registered above comes back as a 64-bit integer; reading it as int32_t
    // would throw.
    EXPECT_EQ(std::get<int64_t>(JavaBridge::GetField(info, "firstInstallTime")), 1234);
    // A package that was not registered makes getPackageInfo throw, so code that probes for an
    // installed application has to catch this.
    EXPECT_THROW(JavaBridge::CallMethod(manager, "getPackageInfo", {std::string("other"), int32_t{0}}),
                 platform::JavaException);
    // The result is read as a 32-bit integer, unlike the install time above.
    EXPECT_EQ(std::get<int32_t>(JavaBridge::CallStaticMethod("com.varnok.bridge.JavaInterface",
                                                             "injectActivityJava", {activity})),
              1);
}
