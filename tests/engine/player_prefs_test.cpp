/*
 * Checks stored preferences against a real folder: values are set in memory, written to one JSON
 * file by Save and read back after a simulated restart. The fixture points PlayerPrefs at a
 * temporary folder before the test body runs, and pointing it there again, or calling
 * ReloadForTests, makes the next read come from the file. Later tests plant damaged files,
 * leftover temporaries or a folder in the file's place, then check what reads return, what is
 * logged and which names remain in the folder.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

#include "EngineTest.h"
#include "TempDir.h"
#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

class StoredPrefsTest : public testsupport::EngineTest {
protected:
    // The base set-up comes first, then the folder is set. Without a folder Save fails, so the
    // tests of saving depend on this.
    void SetUp() override {
        EngineTest::SetUp();
        PlayerPrefs::SetDataFolder(dir.Path());
    }

    // Gives the names of files and subfolders alike. They are sorted because directory iteration
    // has no set order and the callers compare whole lists.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A member of the fixture, so the folder exists before SetUp uses it and lasts until after the
    // test's tear-down.
    testsupport::TempDir dir;
};

TEST_F(StoredPrefsTest, EachKindReadsOnlyAsItself) {
    PlayerPrefs::SetInt("int", 7);
    PlayerPrefs::SetFloat("float", 2.5f);
    PlayerPrefs::SetString("string", "text");
    // What the three getters should return for one key. A getter of another kind than the stored
    // value gives its default, not a conversion.
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Defaults are -1, -1.5 and "default".
    const Case cases[] = {
        {"int", 7, -1.5f, "default"},
        {"float", -1, 2.5f, "default"},
        {"string", -1, -1.5f, "text"},
        {"missing", -1, -1.5f, "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -1.5f), c.asFloat);
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "default"), c.asString);
    }
    // With no default passed, a missing key reads as zero or an empty string.
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
}

TEST_F(StoredPrefsTest, SettingAnotherKindReplacesTheValue) {
    PlayerPrefs::SetInt("key", 3);
    // A key holds one value of one kind. If the old integer stayed beside the string, GetInt would
    // still find 3.
    PlayerPrefs::SetString("key", "now a string");
    EXPECT_EQ(PlayerPrefs::GetInt("key", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("key"), "now a string");
}

TEST_F(StoredPrefsTest, HasKeyDeleteKeyDeleteAllAndDirtiness) {
    EXPECT_FALSE(PlayerPrefs::IsDirty());
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetFloat("b", 1.0f);
    // An empty string is a stored value like others, so HasKey must be true for it even though
    // GetString gives the same for a missing key.
    PlayerPrefs::SetString("c", "");
    EXPECT_TRUE(PlayerPrefs::HasKey("a") && PlayerPrefs::HasKey("b") && PlayerPrefs::HasKey("c"));
    EXPECT_TRUE(PlayerPrefs::IsDirty());
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::IsDirty());

    // Deleting what is not there changes nothing, so there is nothing new to save.
    PlayerPrefs::DeleteKey("missing");
    EXPECT_FALSE(PlayerPrefs::IsDirty());
    PlayerPrefs::DeleteKey("a");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    EXPECT_TRUE(PlayerPrefs::IsDirty());

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b") || PlayerPrefs::HasKey("c"));
    ASSERT_TRUE(PlayerPrefs::Save());
    // The checks are repeated after a reload to show that the saved file lost the keys too, not
    // only the memory.
    PlayerPrefs::ReloadForTests();
    EXPECT_FALSE(PlayerPrefs::HasKey("b") || PlayerPrefs::HasKey("c"));
}

TEST_F(StoredPrefsTest, ReloadReadsBackExactlyWhatWasSaved) {
    const std::pair<const char*, int> ints[] = {{"zero", 0}, {"min", INT_MIN}, {"max", INT_MAX}};
    // A NaN with extra bits set in its payload. Storing it as the word "nan" would lose those
    // bits, so it shows whether floats are kept bit for bit.
    const float nanWithPayload = std::bit_cast<float>(uint32_t{0x7fc12345});
    const std::pair<const char*, float> floats[] = {
        {"tenth", 0.1f},
        {"negativeZero", -0.0f},
        {"nan", nanWithPayload},
        {"infinity", -std::numeric_limits<float>::infinity()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"max", FLT_MAX},
    };
    // The "nul" entry is built with its length, 3; from a plain literal it would end at the zero
    // byte and hold only "a".
    const std::pair<const char*, std::string> strings[] = {
        {"quotes", R"(say "hi" \ 'there')"},
        {"lines", "one\ntwo\r\n\tthree"},
        {"unicode", "café 日本語 🎉"},
        {"nul", std::string("a\0b", 3)},
        {"empty", ""},
        {"json", R"({"looks":"like json"})"},
    };
    // The prefixes keep the groups apart: "max" is both an integer and a float here, and under one
    // key the later would replace the earlier.
    for (auto& [key, value] : ints) PlayerPrefs::SetInt(std::string("i.") + key, value);
    for (auto& [key, value] : floats) PlayerPrefs::SetFloat(std::string("f.") + key, value);
    for (auto& [key, value] : strings) PlayerPrefs::SetString(std::string("s.") + key, value);
    PlayerPrefs::SetString("key with \"quotes\"\nand é", "odd key");
    ASSERT_TRUE(PlayerPrefs::Save());
    // Set after the save, so it is in memory only and must be gone once the file is reread.
    PlayerPrefs::SetInt("unsaved", 1);

    // Both ways a new process is simulated must reread the file.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "ReloadForTests" : "SetDataFolder");
        if (way == 0)
            PlayerPrefs::ReloadForTests();
        else
            PlayerPrefs::SetDataFolder(dir.Path());
        // The default, 42, is none of the saved values, so a lost key cannot pass. A default of 0
        // would hide the loss of "zero".
        for (auto& [key, value] : ints)
            EXPECT_EQ(PlayerPrefs::GetInt(std::string("i.") + key, 42), value) << key;
        for (auto& [key, value] : floats) {
            float read = PlayerPrefs::GetFloat(std::string("f.") + key, 42.0f);
            // Bits are compared because a NaN is not equal to itself, while -0.0 equals 0.0 and a
            // lost sign would go unseen.
            EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(value)) << key;
        }
        for (auto& [key, value] : strings)
            EXPECT_EQ(PlayerPrefs::GetString(std::string("s.") + key, "missing"), value) << key;
        EXPECT_EQ(PlayerPrefs::GetString("key with \"quotes\"\nand é"), "odd key");
        EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
        EXPECT_FALSE(PlayerPrefs::IsDirty());
    }
}

TEST_F(StoredPrefsTest, SaveLeavesOnlyThePrefsFile) {
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // The second save has an existing file to replace, which the first did not.
    PlayerPrefs::SetInt("a", 2);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"prefs.json"});
}

// A kill during a save leaves its temporary file; the next start removes what no writer holds.
TEST_F(StoredPrefsTest, TemporaryFilesOfAWriteThatDidNotEndGoAtTheNextStart) {
    // A child that exits at once provides the id of a process that has ended. It must be waited
    // for: until then its id still belongs to a zombie and would count as existing.
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    const std::string self = std::to_string(::getpid());
    const std::string running = std::to_string(::getppid());  // another process, still there
    // Of the eight files only the first two should go: one names the ended process, the other this
    // process with a number that no write in progress holds. The rest stay, because their writer
    // still runs, they belong to another file, or their name lacks the exact form of file name,
    // process id and number.
    for (const std::string& name : std::vector<std::string>{
             "prefs.json.tmp-" + dead + "-3", "prefs.json.tmp-" + self + "-99",
             "prefs.json.tmp-" + running + "-1", "other.json.tmp-" + dead + "-1", "prefs.json.tmp-" + dead,
             "prefs.json.tmp-x-1", "prefs.json.tmp-" + dead + "-1.bak", "prefs.json.bak"})
        dir.Write(name, "{");
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::ReloadForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    std::vector<std::string> kept{"other.json.tmp-" + dead + "-1",
                                  "prefs.json",
                                  "prefs.json.bak",
                                  "prefs.json.tmp-" + dead,
                                  "prefs.json.tmp-" + dead + "-1.bak",
                                  "prefs.json.tmp-" + running + "-1",
                                  "prefs.json.tmp-x-1"};
    // Sorted at run time, since the digits of the process ids decide the order of some names.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(FolderNames(), kept);
}

// Reads while another thread of this process writes the same file take none of its temporaries.
TEST_F(StoredPrefsTest, AReadLeavesTheTemporaryFileOfAWriteUnderWay) {
    const fs::path file = dir / "store.json";
    std::atomic<bool> writing{true};
    // Reads without pause until the writer is done. The result is ignored, as early reads may find
    // no file yet; only the effect on the writer matters.
    std::thread reader([&] {
        std::string text;
        while (writing) engine::AtomicFile::Read(file, text);
    });
    int failed = 0;
    // Failures are counted and checked after the join. An ASSERT inside the loop would leave the
    // function with the thread still running, and destroying a joinable thread ends the program.
    for (int i = 0; i < 300; ++i) failed += engine::AtomicFile::Write(file, std::to_string(i)) ? 0 : 1;
    // Must come before the join, which would otherwise wait for ever on the reader's loop.
    writing = false;
    reader.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"store.json"});
}

TEST_F(StoredPrefsTest, FailedSaveCleansUpAndStaysDirty) {
    PlayerPrefs::SetInt("a", 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));  // loads (no file yet)
    // A non-empty folder in the file's place makes the final rename fail.
    dir.Write("prefs.json/blocker", "");
    engine::LogCapture logged;
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(logged.CountLevel(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(PlayerPrefs::IsDirty());
    // The one name left is the blocking folder itself, so the temporary of the failed save is
    // gone.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"prefs.json"});
}

TEST_F(StoredPrefsTest, SaveWithoutDataFolderLogsAndDoesNothing) {
    // An empty path means no folder. The value set next is still held in memory and stays unsaved.
    PlayerPrefs::SetDataFolder({});
    PlayerPrefs::SetInt("a", 1);
    engine::LogCapture logged;
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(logged.CountLevel(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(PlayerPrefs::IsDirty());
}

// Saves two known values and returns the text of the file. It uses EXPECT because ASSERT cannot be
// used in a function that returns a value.
std::string SavedText() {
    PlayerPrefs::SetString("name", "a fairly long value so that half the file is not valid");
    PlayerPrefs::SetInt("level", 12);
    EXPECT_TRUE(PlayerPrefs::Save());
    return testsupport::TempDir::ReadFile(PlayerPrefs::DataFolder() / PlayerPrefs::FileName);
}

TEST_F(StoredPrefsTest, CorruptOrTruncatedFileIsKeptAsideAndReadsAsEmpty) {
    const std::string saved = SavedText();
    struct Case {
        const char* name;
        std::string contents;
    };
    // The cases range from text that does not parse to valid JSON of the wrong shape. 4294967296
    // is 2 to the power 32: cut to 32 bits it would quietly read as 0, so it has to be refused.
    const Case cases[] = {
        {"truncated", saved.substr(0, saved.size() / 2)},
        {"empty", ""},
        {"garbage", "\x01\x02 not json"},
        {"wrong layout", R"({"format":1,"ints":{"a":"not an int"}})"},
        {"int out of range", R"({"format":1,"ints":{"a":4294967296}})"},
        {"bad float", R"({"format":1,"floats":{"a":"3f80"}})"},
        {"unknown format", R"({"format":2})"},
        {"not an object", "[1,2]"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        dir.Write("prefs.json", c.contents);
        // The file is not read here but at the first HasKey below, which is why the capture can be
        // opened after the reload and still see the error.
        PlayerPrefs::ReloadForTests();
        engine::LogCapture logged;
        // Neither the badly typed "a" nor the "level" of the saved text may come through: a
        // damaged file is dropped whole, not read in part.
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_FALSE(PlayerPrefs::HasKey("level"));
        EXPECT_EQ(logged.CountLevel(engine::LogLevel::Error), 1u);
        // The second HasKey adds no line, so the file is read and reported once.
        EXPECT_EQ(logged.Lines().size(), 1u);
        // Each case gets its own aside; earlier ones are untouched.
        EXPECT_FALSE(fs::exists(dir / "prefs.json"));
        EXPECT_EQ(dir.Read("prefs.json.corrupt-" + std::to_string(n)), c.contents);
        EXPECT_EQ(dir.Read("prefs.json.corrupt-1"), cases[0].contents);
    }

    // Saving after a corrupt file writes a fresh one beside the asides.
    PlayerPrefs::SetInt("fresh", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::ReloadForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
}

TEST_F(StoredPrefsTest, ValidFileIsNotMovedAside) {
    SavedText();
    // Opened before the reload, so a line logged while the good file is read would be caught.
    engine::LogCapture logged;
    PlayerPrefs::ReloadForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
    EXPECT_TRUE(logged.Lines().empty());
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"prefs.json"});
}

}  // namespace
