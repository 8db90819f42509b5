/*
 * Exercises the process-wide device description, which is held behind static setters and getters
 * on Device. The tests set values, read them back, and call ResetForTests to get the defaults
 * again; since no object owns this state, one test's leftovers would reach the next. The
 * identifier is the value with a life beyond the process state: it is read from or written to a
 * file in the data folder, so SetDataFolder has to come before the first read of it.
 */
#include "engine/Device.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "EngineTest.h"
#include "TempDir.h"
#include "engine/Log.h"

using engine::Device;
using engine::Rect;

namespace {

// The tests count on starting from defaults: ActionsAreRecorded expects exactly two vibrations, so
// a count left by an earlier test would break it.
class DeviceTest : public testsupport::EngineTest {};

// Accepts exactly 32 lowercase hexadecimal digits; uppercase letters or a trailing newline make it
// false.
bool IsHexId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(DeviceTest, ResetRestoresEveryDefault) {
    // OpenURL writes a log line, which this capture takes for as long as the test runs.
    engine::LogCapture quiet;
    Device::SetSystemLanguage("French");
    Device::SetDeviceModel("Phone");
    Device::SetOperatingSystem("Other");
    Device::SetDeviceUniqueIdentifier("fixed");
    Device::SetScreenSize(640, 480);
    Device::SetSafeArea({1, 2, 3, 4});
    Device::SetDpi(160);
    Device::OpenURL("https://example.org");
    Device::Vibrate();
    Device::SetClipboard("copied");
    Device::SetDeviceName("Ilse's phone");
    Device::SetOperatingSystemFamily("Android");
    Device::SetDeviceType("Handheld");
    Device::SetTimeZoneOffset("+09:30");
    EXPECT_EQ(Device::TimeZoneOffset(), "+09:30");

    Device::ResetForTests();
    utsname info{};
    ASSERT_EQ(::uname(&info), 0);
    EXPECT_EQ(Device::SystemLanguage(), "English");
    EXPECT_EQ(Device::DeviceModel(), "Linux PC");
    // rfind with position 0 matches only at the start, so the system name and release must come
    // first and more text may follow.
    EXPECT_EQ(Device::OperatingSystem().rfind(std::string(info.sysname) + " " + info.release, 0), 0u);
    EXPECT_NE(Device::DeviceUniqueIdentifier(), "fixed");
    EXPECT_EQ(Device::Width(), 1080);
    EXPECT_EQ(Device::Height(), 1920);
    EXPECT_EQ(Device::SafeArea(), (Rect{0, 0, 1080, 1920}));
    EXPECT_EQ(Device::Dpi(), 420.0f);
    EXPECT_TRUE(Device::OpenedUrls().empty());
    EXPECT_EQ(Device::VibrationCount(), 0);
    EXPECT_EQ(Device::Clipboard(), "");
    EXPECT_NE(Device::DeviceName(), "Ilse's phone");
    EXPECT_EQ(Device::OperatingSystemFamily(), "Linux");
    EXPECT_EQ(Device::DeviceType(), "Desktop");
    // The system's offset from UTC, "+HH:MM" or "-HH:MM".
    const std::string offset = Device::TimeZoneOffset();
    ASSERT_EQ(offset.size(), 6u) << offset;
    EXPECT_TRUE((offset[0] == '+' || offset[0] == '-') && offset[3] == ':') << offset;
    // The search starts at index 1 to skip the sign, so the first character that is no digit must
    // be the colon: "+09:30" gives 3.
    EXPECT_EQ(offset.find_first_not_of("0123456789", 1), 3u) << offset;
}

TEST_F(DeviceTest, SafeAreaFollowsTheScreenUntilSet) {
    Device::SetScreenSize(750, 1334);
    EXPECT_EQ(Device::SafeArea(), (Rect{0, 0, 750, 1334}));
    // An explicit safe area stops following the screen: the resize to 800 by 1400 below must leave
    // it as it is.
    Device::SetSafeArea({0, 34, 750, 1256});
    Device::SetScreenSize(800, 1400);
    EXPECT_EQ(Device::SafeArea(), (Rect{0, 34, 750, 1256}));
}

TEST_F(DeviceTest, IdentifierIsStablePerDataFolder) {
    testsupport::TempDir one, two;
    Device::SetDataFolder(one.Path());
    const std::string id = Device::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(id)) << id;
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), id);

    // A later run with the same folder reads the same identifier back.
    Device::ResetForTests();
    // The reset comes first, so that the match shows what the folder holds rather than a value
    // still in memory.
    Device::SetDataFolder(one.Path());
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), id);

    // No reset here: changing the folder must by itself drop the identifier held for the first
    // one.
    Device::SetDataFolder(two.Path());
    const std::string other = Device::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(other));
    EXPECT_NE(other, id);
}

TEST_F(DeviceTest, DamagedIdentifierFileIsKeptAsideWithOneLineAndReplaced) {
    // The three cases are wrong characters, an empty file, and 31 digits, one short of a full
    // identifier.
    for (const char* damaged : {"not an id\n", "", "0123456789abcdef0123456789abcde\n"}) {
        SCOPED_TRACE(damaged);
        testsupport::TempDir dir;
        dir.Write(Device::IdFileName, damaged);
        Device::SetDataFolder(dir.Path());
        // Capturing starts after SetDataFolder because the file is examined when the identifier is
        // first asked for, and that is where the error line appears.
        engine::LogCapture logged;
        const std::string id = Device::DeviceUniqueIdentifier();
        EXPECT_TRUE(IsHexId(id)) << id;
        EXPECT_EQ(logged.CountLevel(engine::LogLevel::Error), 1u) << logged.All();
        EXPECT_TRUE(logged.Contains("is corrupt; kept as")) << logged.All();
        // Each round has a fresh folder, so the number in the kept file's name is 1 every time.
        EXPECT_EQ(dir.Read(std::string(Device::IdFileName) + ".corrupt-1"), damaged);
        EXPECT_EQ(dir.Read(Device::IdFileName), id + "\n");
    }
}

TEST_F(DeviceTest, IdentifierWithoutFolderLastsTheRun) {
    // With no folder set, a second read can agree with the first only if the value is kept in
    // memory.
    const std::string id = Device::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsHexId(id));
    EXPECT_EQ(Device::DeviceUniqueIdentifier(), id);
}

TEST_F(DeviceTest, ActionsAreRecorded) {
    engine::LogCapture logged;
    Device::OpenURL("https://example.org/a");
    Device::OpenURL("mailto:someone@example.org");
    Device::Vibrate();
    Device::Vibrate();
    Device::SetClipboard("code 1234");
    EXPECT_EQ(Device::OpenedUrls(),
              (std::vector<std::string>{"https://example.org/a", "mailto:someone@example.org"}));
    EXPECT_TRUE(logged.Contains("https://example.org/a"));
    EXPECT_EQ(Device::VibrationCount(), 2);
    EXPECT_EQ(Device::Clipboard(), "code 1234");
}

}  // namespace
