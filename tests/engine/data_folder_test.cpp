/*
 * Exercises where the player's data lives: how the default path is derived from the environment,
 * what setting a folder creates on disk, who may read it and how its creation time is kept.
 * Setting a folder also redirects the preference, protected and device-id stores, so the tests
 * write through those stores and then look at the files. Paths sit under a temporary directory,
 * apart from the default-path test, which compares paths alone and restores the environment
 * variables it changes. Permission checks compare exact mode bits.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "EngineTest.h"
#include "TempDir.h"
#include "engine/DataFolder.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProtectedStorage.h"

using engine::DataFolder;
namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

namespace {

// Restores an environment variable when it goes away.
class EnvVar {
public:
    // The value is copied into a string because the pointer from getenv may stop being valid once
    // setenv changes the environment.
    explicit EnvVar(const char* name) : _name(name) {
        if (const char* value = std::getenv(name)) _saved = value;
    }
    // Unsets the variable if it was absent at construction, so absent and empty stay two different
    // states.
    ~EnvVar() {
        if (_saved)
            ::setenv(_name, _saved->c_str(), 1);
        else
            ::unsetenv(_name);
    }
    void Set(const char* value) {
        if (value)
            ::setenv(_name, value, 1);
        else
            ::unsetenv(_name);
    }

private:
    // Kept as a bare pointer, so the name must outlive this object; the tests pass string
    // literals.
    const char* _name;
    // Empty when the variable was not set at all.
    std::optional<std::string> _saved;
};

class DataFolderTest : public testsupport::EngineTest {
protected:
    testsupport::TempDir dir;
};

TEST_F(DataFolderTest, DefaultFollowsXdgDataHomeThenHome) {
    // Both are saved before either is changed, and both are put back when the test leaves scope,
    // also after a failure.
    EnvVar xdg("XDG_DATA_HOME"), home("HOME");
    home.Set("/home/player");
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/quendal"},
        {nullptr, "/home/player/.local/share/quendal"},
        {"", "/home/player/.local/share/quendal"},
        {"relative/xdg", "/home/player/.local/share/quendal"},  // relative ones are ignored
    };
    // Only an absolute XDG_DATA_HOME wins. Unset, empty and relative values all fall back to HOME,
    // giving /home/player/.local/share/quendal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "unset");
        xdg.Set(c.xdg);
        EXPECT_EQ(DataFolder::Default(), fs::path(c.expected));
    }
}

TEST_F(DataFolderTest, SetCreatesTheFolderAndPointsTheStoresAtIt) {
    const fs::path folder = dir / "deep/data";
    ASSERT_TRUE(DataFolder::Set(folder));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(DataFolder::Get(), folder);

    // Each store has to write something first, since the checks below look for its file inside the
    // folder.
    engine::PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    ASSERT_TRUE(engine::ProtectedStorage::Set("token", "t"));
    const std::string id = engine::Device::DeviceUniqueIdentifier();
    EXPECT_TRUE(fs::exists(folder / engine::PlayerPrefs::FileName));
    EXPECT_TRUE(fs::exists(folder / engine::ProtectedStorage::FileName));
    EXPECT_EQ(dir.Read("deep/data/device-id"), id + "\n");

    // The settings name the linked account: the folder and every file in it are the owner's alone.
    auto mode = [](const fs::path& p) { return static_cast<unsigned>(fs::status(p).permissions()) & 0777u; };
    EXPECT_EQ(mode(folder), 0700u);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(mode(entry.path()), 0600u) << entry.path().filename();
}

// The game's default folder is ~/.local/share/quendal: on a fresh machine the folders above it are
// made too, and none of them may be left open to all by the umask.
TEST_F(DataFolderTest, EveryFolderMadeForTheDataIsTheOwnersAloneWhateverTheUmask) {
    auto mode = [](const fs::path& p) { return static_cast<unsigned>(fs::status(p).permissions()) & 0777u; };
    fs::permissions(dir.Path(), fs::perms(0755), fs::perm_options::replace);
    // Mask 022 would turn a plain 0777 into 0755, open to others. Mask 0277 takes away the owner's
    // write bit, so even a request for 0700 yields 0500. Reaching 0700 under both means the mode
    // cannot be left to the umask.
    for (mode_t mask : {mode_t{022}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        // The mask is printed in decimal, so octal 022 gives the folder home-18, which is used
        // again after the loop.
        const fs::path top = dir / ("home-" + std::to_string(mask));
        // The umask belongs to the whole process. It is restored before any assertion, because
        // ASSERT_TRUE returns early and would leave it changed for later tests.
        const mode_t before = ::umask(mask);
        const bool set = DataFolder::Set(top / ".local/share/quendal/");
        ::umask(before);
        ASSERT_TRUE(set);
        for (const fs::path& made : {top, top / ".local", top / ".local/share", top / ".local/share/quendal"})
            EXPECT_EQ(mode(made), 0700u) << made;
        EXPECT_EQ(mode(dir.Path()), 0755u) << "a folder that was there is left as it is";
    }
    std::error_code ec;
    // A false result alone is ambiguous: an existing folder leaves the error code clear, while a
    // real failure sets it.
    EXPECT_FALSE(DataFolder::MakePrivate(dir / "home-18", ec)) << "there already";
    EXPECT_FALSE(ec);
    dir.Write("file", "x");
    // A regular file stands where a parent folder is needed, so nothing can be created below it.
    EXPECT_FALSE(DataFolder::MakePrivate(dir / "file/below", ec));
    EXPECT_TRUE(ec);
}

TEST_F(DataFolderTest, AnExistingFolderKeepsItsModeAndItsFilesBecomePrivate) {
    const fs::path folder = dir / "mine";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms(0755));
    ASSERT_TRUE(DataFolder::Set(folder));
    EXPECT_EQ(static_cast<unsigned>(fs::status(folder).permissions()) & 0777u, 0755u)
        << "a folder the player chose is not changed";
    engine::PlayerPrefs::SetString("email", "someone@example.invalid");
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    EXPECT_EQ(static_cast<unsigned>(fs::status(folder / engine::PlayerPrefs::FileName).permissions()) & 0777u,
              0600u);
}

TEST_F(DataFolderTest, UnusablePathIsRefusedAndChangesNothing) {
    ASSERT_TRUE(DataFolder::Set(dir / "good"));
    const fs::path file = dir.Write("a-file", "");
    engine::LogCapture logged;
    // Two kinds of bad path: one is itself a regular file, the other lies below one. Each refusal
    // logs one error, hence the count of two.
    EXPECT_FALSE(DataFolder::Set(file));
    EXPECT_FALSE(DataFolder::Set(file / "below"));
    EXPECT_EQ(logged.CountLevel(engine::LogLevel::Error), 2u);
    EXPECT_EQ(DataFolder::Get(), dir / "good");
    // The stores must keep the old folder as well, not just DataFolder itself.
    EXPECT_EQ(engine::PlayerPrefs::DataFolder(), dir / "good");
}

TEST_F(DataFolderTest, CreationTimeIsRecordedOnceAndKept) {
    // Rounded down to milliseconds, the unit the record is kept in. Otherwise a start at 5.7 ms
    // could look later than a creation time stored as 5 ms.
    const auto before = std::chrono::floor<std::chrono::milliseconds>(Clock::now());
    ASSERT_TRUE(DataFolder::Set(dir / "new"));
    const auto created = DataFolder::CreationTime();
    EXPECT_GE(created, before);
    EXPECT_LE(created, Clock::now());

    // Touching the folder does not move it; setting it again reads the record.
    dir.Write("new/other", "");
    // Switching away and back makes the last Set find a folder that already has its record.
    ASSERT_TRUE(DataFolder::Set(dir / "elsewhere"));
    ASSERT_TRUE(DataFolder::Set(dir / "new"));
    EXPECT_EQ(DataFolder::CreationTime(), created);
}

TEST_F(DataFolderTest, CreationTimeComesFromAnExistingRecord) {
    // The record is a decimal count of milliseconds since the epoch, followed by a newline.
    dir.Write("old/created", "1500000000123\n");
    ASSERT_TRUE(DataFolder::Set(dir / "old"));
    EXPECT_EQ(DataFolder::CreationTime(), Clock::time_point(std::chrono::milliseconds(1500000000123)));
}

}  // namespace
