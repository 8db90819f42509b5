/*
 * Checks a small store of credentials kept in one file, which is written on every successful Set.
 * Setting the data folder again plays a restart: memory is dropped, stale temporaries are removed
 * and later reads come from the file. The tests cover the file's permissions, failed writes, which
 * must leave memory and file in agreement, damaged files, and that no stored value appears in the
 * log.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EngineTest.h"
#include "TempDir.h"
#include "engine/Log.h"
#include "engine/ProtectedStorage.h"

using engine::ProtectedStorage;
namespace fs = std::filesystem;

namespace {

class ProtectedStorageTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ProtectedStorage::SetDataFolder(dir.Path());
    }

    // The mask drops the file type bits that stat returns along with the permissions, so the
    // result can be compared with 0600 directly.
    mode_t FileMode() const {
        struct stat info {};
        EXPECT_EQ(::stat((dir / ProtectedStorage::FileName).c_str(), &info), 0);
        return info.st_mode & 07777;
    }

    testsupport::TempDir dir;
};

TEST_F(ProtectedStorageTest, FileIsOwnerOnlyWhateverTheUmaskOrTheOldFile) {
    // An old world-readable file must not pass its mode on.
    dir.Write(ProtectedStorage::FileName, R"({"format":1,"entries":{}})");
    fs::permissions(dir / ProtectedStorage::FileName, fs::perms(0644));
    // With mask 0 a file created with default permissions would be open to others. 0277 also takes
    // the owner's write bit: 0600 would become 0400, so asking for the mode at creation is not
    // enough to end at 0600.
    for (mode_t mask : {mode_t{022}, mode_t{0}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        mode_t previous = ::umask(mask);
        // The result is kept and checked only after the mask is restored. The mask belongs to the
        // whole process, and a failing ASSERT returns at once, which would leave it changed for
        // later tests.
        bool stored = ProtectedStorage::Set("token", "value");
        ::umask(previous);
        ASSERT_TRUE(stored);
        EXPECT_EQ(FileMode(), 0600u);
    }
}

// A kill during a write leaves its temporary, holding credentials: it goes at the next start,
// before anything reads the store (which may not happen in that run at all).
TEST_F(ProtectedStorageTest, ATemporaryOfADeadWriterGoesWhenTheFolderIsSet) {
    // The child exits at once, without running the test program's own exit work, and is waited
    // for, so its id no longer names an existing process.
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string stale = std::string(ProtectedStorage::FileName) + ".tmp-" + std::to_string(gone) + "-1";
    dir.Write(stale, R"({"format":1,"entries":{"token":"secret"}})");
    // The fixture set this folder before the stale file was there, so it is set again. Nothing is
    // read in between: this call alone must remove the file.
    ProtectedStorage::SetDataFolder(dir.Path());
    EXPECT_FALSE(fs::exists(dir / stale));
}

TEST_F(ProtectedStorageTest, RoundTripThroughReload) {
    ASSERT_TRUE(ProtectedStorage::Set("session", "abc\"def\n"));
    ASSERT_TRUE(ProtectedStorage::Set("account", "ünïcode"));
    ASSERT_TRUE(ProtectedStorage::Set("gone", "x"));
    ASSERT_TRUE(ProtectedStorage::Set("session", "replaced"));
    ASSERT_TRUE(ProtectedStorage::Delete("gone"));
    // Deleting an absent key counts as success, since the key is not there afterwards, as asked.
    EXPECT_TRUE(ProtectedStorage::Delete("never there"));

    ProtectedStorage::SetDataFolder(dir.Path());
    EXPECT_EQ(ProtectedStorage::Get("session"), "replaced");
    EXPECT_EQ(ProtectedStorage::Get("account"), "ünïcode");
    EXPECT_EQ(ProtectedStorage::Get("gone"), std::nullopt);
    // The keys come back sorted, not in the order of setting: "session" was set first.
    EXPECT_EQ(ProtectedStorage::Keys(), (std::vector<std::string>{"account", "session"}));
}

TEST_F(ProtectedStorageTest, FailedWriteLeavesMemoryAsTheFileIs) {
    ASSERT_TRUE(ProtectedStorage::Set("token", "old"));
    engine::LogCapture logged;
    // The file makes way for a folder of the same name with something in it, so the final step of
    // a write fails while the value is already in memory.
    fs::remove(dir / ProtectedStorage::FileName);
    dir.Write(std::string(ProtectedStorage::FileName) + "/blocker",
              "");  // the rename cannot replace a folder
    // A new value, a new key and a deletion are each refused. Afterwards memory must show the last
    // state that reached the file: "token" with "old", and no "other".
    EXPECT_FALSE(ProtectedStorage::Set("token", "new"));
    EXPECT_FALSE(ProtectedStorage::Set("other", "new"));
    EXPECT_FALSE(ProtectedStorage::Delete("token"));
    EXPECT_EQ(ProtectedStorage::Get("token"), "old");
    EXPECT_EQ(ProtectedStorage::Keys(), std::vector<std::string>{"token"});
}

TEST_F(ProtectedStorageTest, RefusesWithoutFolderOrWithInvalidUtf8) {
    engine::LogCapture quiet;
    // 0xff occurs nowhere in valid UTF-8, and the 0xc3 used as a key below begins a two-byte
    // character that never ends. Values and keys are both checked.
    EXPECT_FALSE(ProtectedStorage::Set("key", "\xff\xfe"));
    EXPECT_FALSE(ProtectedStorage::Set("\xc3", "value"));
    EXPECT_TRUE(ProtectedStorage::Keys().empty());

    ProtectedStorage::SetDataFolder({});
    engine::LogCapture logged;
    EXPECT_FALSE(ProtectedStorage::Set("key", "value"));
    EXPECT_EQ(logged.CountLevel(engine::LogLevel::Error), 1u);
    // A value that could not be written is not kept in memory either, so the caller cannot mistake
    // it for stored.
    EXPECT_EQ(ProtectedStorage::Get("key"), std::nullopt);
}

TEST_F(ProtectedStorageTest, CorruptFileIsKeptAsideAndReadsAsEmpty) {
    dir.Write(ProtectedStorage::FileName, R"({"format":1,"entries":{"token":"abc)");
    engine::LogCapture logged;
    // This first read finds the cut-off text, reports it once and moves the file aside with its
    // contents unchanged.
    EXPECT_TRUE(ProtectedStorage::Keys().empty());
    EXPECT_EQ(logged.CountLevel(engine::LogLevel::Error), 1u);
    EXPECT_EQ(dir.Read(std::string(ProtectedStorage::FileName) + ".corrupt-1"),
              R"({"format":1,"entries":{"token":"abc)");
    // The store works again at once, and the write creates a new file in the usual place.
    ASSERT_TRUE(ProtectedStorage::Set("token", "fresh"));
    ProtectedStorage::SetDataFolder(dir.Path());
    EXPECT_EQ(ProtectedStorage::Get("token"), "fresh");
}

TEST_F(ProtectedStorageTest, ValuesNeverReachTheLog) {
    engine::LogCapture logged;
    // The values tried here all contain "SECRET", so one search at the end finds a leak from
    // whichever path it came.
    ASSERT_TRUE(ProtectedStorage::Set("token", "SECRET-stored"));
    ProtectedStorage::SetDataFolder(dir.Path());
    EXPECT_EQ(ProtectedStorage::Get("token"), "SECRET-stored");

    // Error paths, where a careless message would quote what it handled.
    dir.Write(ProtectedStorage::FileName, R"({"format":1,"entries":{"token":"SECRET-in-broken-file)");
    ProtectedStorage::SetDataFolder(dir.Path());
    EXPECT_TRUE(ProtectedStorage::Keys().empty());
    // The broken file may already have been moved aside; removing a path that does not exist only
    // returns false.
    fs::remove(dir / ProtectedStorage::FileName);
    dir.Write(std::string(ProtectedStorage::FileName) + "/blocker", "");
    EXPECT_FALSE(ProtectedStorage::Set("token", "SECRET-failed-write"));
    EXPECT_FALSE(ProtectedStorage::Set("token", "SECRET-bad-utf8-\xff"));
    ProtectedStorage::SetDataFolder({});
    EXPECT_FALSE(ProtectedStorage::Set("token", "SECRET-no-folder"));

    // The broken file, the failed write, the bad UTF-8 and the missing folder each log an error.
    // Without this count, a log that stayed empty because those paths never ran would pass the
    // search below.
    EXPECT_GE(logged.CountLevel(engine::LogLevel::Error), 4u);
    EXPECT_FALSE(logged.Contains("SECRET")) << logged.All();
}

}  // namespace
