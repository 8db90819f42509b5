// The saves database: what an older version's saves file carries over, a store that cannot be
// read kept aside for an empty start, one that lost tables refused, changes that are kept
// together or not at all, the credited store transactions kept across restarts, the last save
// id refused and the files the owner's alone.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "TempDir.h"
#include "engine/Log.h"
#include "tools/gameserver/SaveStore.h"

namespace fs = std::filesystem;
using gameserver::SaveState;
using gameserver::SaveStore;
using gameserver::StoryPosition;
using gameserver::StoryState;

namespace {
// A saves file as the earlier version wrote it.
const char* kOldSaves = R"({"nextId": 100007, "saves": {
  "100003": {"energy": 7, "bonus": 2, "refillDay": 19700, "position": [2, 1, 3], "stepped": true,
             "lastPlayed": 1700000000, "tokens": {"firstname": "Ilse", "answer": "b"},
             "accountId": "fb-9", "appleAccountId": "", "chapters": {"1": 100, "2": 1},
             "images": ["gain_b", "gain_a"], "gift": 0,
             "stories": {"1": {"progress": 1, "position": [1, 2, 1]}, "3": {"progress": 0, "offered": 1699990000}}},
  "100005": {"energy": 20, "bonus": 0, "refillDay": 19700, "position": [1, 1, 1], "stepped": false,
             "lastPlayed": 0, "tokens": {}, "accountId": "", "appleAccountId": "apple-2", "chapters": {"1": 0},
             "images": [], "gift": 20, "stories": {}}}})";

std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Fills a database in `folder` and closes it.
void MakeDatabase(const fs::path& folder) {
    SaveStore saves({1, 1, 1});
    ASSERT_TRUE(saves.Open(folder));
    for (int i = 0; i < 50; ++i) saves.SetToken(saves.Issue(), "firstname", std::string(200, 'x'));
}

// Runs SQL on a closed database, as someone at its file might.
void Tamper(const fs::path& folder, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / SaveStore::FileName).c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

unsigned Mode(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}
}  // namespace

TEST(SaveStoreFile, AnOlderVersionsSavesAreTakenOverOnce) {
    testsupport::TempDir data;
    data.Write(SaveStore::OldFileName, kOldSaves);
    const int64_t now = 19700LL * 86400 + 60;  // the same UTC day: no refill
    {
        SaveStore saves({1, 1, 1}, [&] { return now; });
        std::string warning;
        ASSERT_TRUE(saves.Open(data.Path(), &warning));
        EXPECT_EQ(warning, "");
        auto save = saves.Find("100003");
        ASSERT_TRUE(save);
        EXPECT_EQ(save->energy, 7);
        EXPECT_EQ(save->bonus, 2);
        EXPECT_EQ(save->position, (StoryPosition{2, 1, 3}));
        EXPECT_TRUE(save->stepped);
        EXPECT_EQ(save->lastPlayed, 1700000000);
        EXPECT_EQ(engine::DumpJson(save->tokens), R"({"firstname":"Ilse","answer":"b"})") << "in their order";
        EXPECT_EQ(save->chapters, (std::map<int, int>{{1, 100}, {2, 1}}));
        EXPECT_EQ(save->images, (std::set<std::string>{"gain_a", "gain_b"}));
        EXPECT_EQ(save->stories.at(1), (StoryState{StoryPosition{1, 2, 1}, 1, std::nullopt}));
        EXPECT_EQ(save->stories.at(3), (StoryState{std::nullopt, 0, 1699990000}));
        EXPECT_EQ(saves.FindAccount("fb-9", gameserver::Network::Facebook), "100003");
        EXPECT_EQ(saves.FindAccount("apple-2", gameserver::Network::Apple), "100005");
        EXPECT_EQ(saves.Get("100005").gift, 20);
        EXPECT_EQ(saves.Issue(), "100007") << "ids carry on";
        EXPECT_EQ(saves.Check(), "ok");
    }
    EXPECT_FALSE(fs::exists(data / SaveStore::OldFileName));
    EXPECT_EQ(data.Read(std::string(SaveStore::OldFileName) + ".migrated-1"), kOldSaves)
        << "kept, not deleted";

    // Reopened: the database carries on and the old file is not read again.
    data.Write(SaveStore::OldFileName, R"({"nextId": 5, "saves": {"9": {"energy": 1}}})");
    SaveStore again({1, 1, 1}, [&] { return now; });
    ASSERT_TRUE(again.Open(data.Path()));
    EXPECT_EQ(again.Find("100003")->energy, 7);
    EXPECT_FALSE(again.Find("9"));
    EXPECT_EQ(again.Issue(), "100008");
}

TEST(SaveStoreFile, AStoreThatCannotBeReadIsKeptAsideAndTheServerStartsEmpty) {
    struct Case {
        const char* name;
        std::string file;
        std::function<void(const fs::path&)> damage;  // else the file is written with `contents`
        std::string contents;
    };
    const Case cases[] = {
        {"old file, not JSON", SaveStore::OldFileName, {}, "{not json"},
        {"old file, truncated", SaveStore::OldFileName, {}, std::string(kOldSaves).substr(0, 200)},
        {"old file, nested far too deep",
         SaveStore::OldFileName,
         {},
         R"({"nextId": 1, "saves": {"1": {"tokens": {"a": )" + Nested(200000) + "}}}}"},
        {"database, not a database", SaveStore::FileName, {}, std::string(4096, 'q')},
        {"database, truncated", SaveStore::FileName,
         [](const fs::path& folder) {
             MakeDatabase(folder);
             fs::resize_file(folder / SaveStore::FileName, fs::file_size(folder / SaveStore::FileName) / 2);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir data;
        if (c.damage)
            c.damage(data.Path());
        else
            data.Write(c.file, c.contents);
        const std::string before = data.Read(c.file);

        SaveStore saves({1, 1, 1});
        std::string warning;
        ASSERT_TRUE(saves.Open(data.Path(), &warning));
        EXPECT_NE(warning, "");
        EXPECT_EQ(warning.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(data.Read(c.file + ".unreadable-1"), before) << "kept as it was";
        EXPECT_FALSE(saves.Find("100001")) << "an empty start";
        std::string id = saves.Issue();
        EXPECT_EQ(saves.Check(), "ok");

        SaveStore reopened({1, 1, 1});
        warning.clear();
        ASSERT_TRUE(reopened.Open(data.Path(), &warning));
        EXPECT_EQ(warning, "") << "the new store reads back";
        EXPECT_TRUE(reopened.Find(id));
    }
}

TEST(SaveStoreFile, ADatabaseOfANewerVersionIsLeftAlone) {
    testsupport::TempDir data;
    MakeDatabase(data.Path());
    {
        // The schema version is the big-endian number at byte 60 of the file's header.
        std::fstream file(data / SaveStore::FileName, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(60);
        const char version[4] = {0, 0, 0, SaveStore::SchemaVersion + 1};
        file.write(version, 4);
    }
    auto names = Names(data.Path());
    SaveStore saves({1, 1, 1});
    std::string error;
    EXPECT_FALSE(saves.Open(data.Path(), &error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    EXPECT_EQ(Names(data.Path()), names) << "nothing moved aside";
}

TEST(SaveStoreFile, ARequestsChangesAreKeptTogetherOrNotAtAll) {
    testsupport::TempDir data;
    auto saves = std::make_shared<SaveStore>(StoryPosition{1, 1, 1});
    ASSERT_TRUE(saves->Open(data.Path()));
    const std::string id = saves->Issue();
    const SaveState before = saves->Get(id);

    // An action that fails half-way leaves nothing of what it did.
    auto failing = gameserver::InOneTransaction(saves, [saves, id](int) -> int {
        saves->Spend(id, {1, 1, 2});
        saves->SetToken(id, "firstname", "Ilse");
        saves->GainImage(id, "gain_a");
        throw std::runtime_error("half-way");
    });
    EXPECT_THROW(failing(0), std::runtime_error);
    SaveState after = saves->Get(id);
    EXPECT_EQ(after.energy, before.energy);
    EXPECT_EQ(after.position, before.position);
    EXPECT_EQ(after.tokens, before.tokens);
    EXPECT_TRUE(after.images.empty());

    // One that returns keeps all of it, also after a restart.
    auto working = gameserver::InOneTransaction(saves, [saves, id](int) {
        saves->Spend(id, {1, 1, 2});
        saves->SetToken(id, "firstname", "Ilse");
        return 0;
    });
    working(0);
    saves.reset();
    SaveStore reopened({1, 1, 1});
    ASSERT_TRUE(reopened.Open(data.Path()));
    after = *reopened.Find(id);
    EXPECT_EQ(after.energy, before.energy - 1);
    EXPECT_EQ(after.position, (StoryPosition{1, 1, 2}));
    EXPECT_EQ(after.tokens.value("firstname", ""), "Ilse");
}

TEST(SaveStoreFile,
     ACreditedTransactionStaysCreditedAcrossRestartsAndTheLastVersionsDatabaseGainsTheirTable) {
    testsupport::TempDir data;
    std::string id;
    {
        SaveStore saves({1, 1, 1});
        ASSERT_TRUE(saves.Open(data.Path()));
        id = saves.Issue();
        EXPECT_TRUE(saves.Credit("t1", id, "app.inapp2"));
        EXPECT_FALSE(saves.Credit("t1", id, "app.inapp2"));
    }
    {
        SaveStore reopened({1, 1, 1});
        ASSERT_TRUE(reopened.Open(data.Path()));
        EXPECT_FALSE(reopened.Credit("t1", id, "app.inapp2")) << "after a restart too";
        EXPECT_TRUE(reopened.Credit("t2", id, "app.inapp2"));
    }
    // A database of the version before, which had no such table.
    Tamper(data.Path(), "DROP TABLE credits; PRAGMA user_version = 1;");
    SaveStore upgraded({1, 1, 1});
    std::string warning;
    ASSERT_TRUE(upgraded.Open(data.Path(), &warning)) << warning;
    EXPECT_EQ(warning, "");
    EXPECT_TRUE(upgraded.Find(id)) << "its saves kept";
    EXPECT_TRUE(upgraded.Credit("t1", id, "app.inapp2"));
    EXPECT_FALSE(upgraded.Credit("t1", id, "app.inapp2"));
    EXPECT_EQ(upgraded.Check(), "ok");
}

TEST(SaveStoreFile, ADatabaseThatLostATableOrWhoseTablesHaveAnotherShapeIsRefusedAndLeftAsItIs) {
    struct Case {
        std::string sql;
        std::string says;
    };
    const Case cases[] = {
        {"DROP TABLE saves;", "lacks its table(s) saves"},
        {"DROP TABLE merges;", "lacks its table(s) merges"},
        {"DROP TABLE credits;", "lacks its table(s) credits"},
        {"ALTER TABLE saves DROP COLUMN gift;", "has tables of another shape (saves lacks gift)"},
        {"ALTER TABLE credits RENAME COLUMN product TO item;",
         "has tables of another shape (credits lacks product, credits has item, which this server never "
         "fills)"},
        {"DROP TABLE devices; CREATE TABLE devices (device_id TEXT, sponsor_id TEXT NOT NULL);",
         "has tables of another shape (devices lacks its unique key)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        testsupport::TempDir data;
        MakeDatabase(data.Path());
        Tamper(data.Path(), c.sql.c_str());
        const auto names = Names(data.Path());
        const std::string before = data.Read(SaveStore::FileName);
        SaveStore saves({1, 1, 1});
        std::string error;
        EXPECT_FALSE(saves.Open(data.Path(), &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(Names(data.Path()), names);
        EXPECT_EQ(data.Read(SaveStore::FileName), before);
    }
    // A column this server does not know but need not fill is no reason to refuse.
    testsupport::TempDir data;
    MakeDatabase(data.Path());
    Tamper(data.Path(),
           "ALTER TABLE saves ADD COLUMN note TEXT; ALTER TABLE tokens ADD COLUMN at INTEGER NOT NULL "
           "DEFAULT 0;");
    SaveStore saves({1, 1, 1});
    std::string error;
    EXPECT_TRUE(saves.Open(data.Path(), &error)) << error;
    saves.SetToken(saves.Issue(), "firstname", "Ilse");
}

TEST(SaveStoreFile, StoredNumbersOutOfRangeAreTakenAtTheNearerEndWithOneLineEach) {
    testsupport::TempDir data;
    std::string id;
    {
        SaveStore saves({1, 1, 1});
        ASSERT_TRUE(saves.Open(data.Path()));
        id = saves.Issue();
        saves.Spend(id, {1, 1, 2}, 3);
    }
    Tamper(data.Path(), ("UPDATE saves SET energy = 9223372036854775807, bonus = -5, gift = 4294967296, "
                         "chapitre = -9223372036854775808 WHERE id = '" +
                         id + "'; UPDATE stories SET progress = 4294967397, offered = 9223372036854775807;")
                            .c_str());
    engine::LogCapture log;
    SaveStore saves({1, 1, 1});
    ASSERT_TRUE(saves.Open(data.Path()));
    for (int i = 0; i < 2; ++i) {
        SaveState save = *saves.Find(id);
        EXPECT_EQ(save.energy, INT32_MAX) << "not -1";
        EXPECT_EQ(save.bonus, 0);
        EXPECT_EQ(save.gift, INT32_MAX);
        EXPECT_EQ(save.position.chapitre, INT32_MIN);
        EXPECT_EQ(save.stories.at(3).progress, INT32_MAX);
    }
    EXPECT_EQ(log.Count("out of range"), 6u) << log.All();
    EXPECT_TRUE(log.Contains("SaveStore: save " + id +
                             ": the stored energy 9223372036854775807 is out of "
                             "range; taken as 2147483647"))
        << log.All();
    // What is added to the most a save holds stays the most.
    EXPECT_EQ(SaveStore::Sum(INT32_MAX, 220), INT32_MAX);
    EXPECT_EQ(SaveStore::Sum(0, -3), 0);
    EXPECT_EQ(SaveStore::Sum(5, 220), 225);
    saves.OfferedAt(id, 3);  // the time left of its offer is a plain sum
}

TEST(SaveStoreFile, TheLastSaveIdIsRefusedRatherThanWrappedOntoTheIdsInUse) {
    testsupport::TempDir data;
    MakeDatabase(data.Path());
    Tamper(data.Path(), "UPDATE meta SET value = 9223372036854775806 WHERE name = 'next_id';");
    SaveStore saves({1, 1, 1});
    ASSERT_TRUE(saves.Open(data.Path()));
    EXPECT_EQ(saves.Issue(), "9223372036854775806");
    EXPECT_THROW(saves.Issue(), gameserver::StoreError);
    EXPECT_THROW(saves.Issue(), gameserver::StoreError) << "and again: nothing was used up";
    EXPECT_TRUE(saves.Find("100001")) << "the saves in use are untouched";
    EXPECT_EQ(saves.Check(), "ok");
}

TEST(SaveStoreFile, AFolderMadeForTheSavesAndTheDatabaseAreTheOwnersAlone) {
    testsupport::TempDir data;
    // As scripts/play starts it first: the game's data folder is made for the server's.
    const fs::path folder = data / "game" / "server";
    {
        SaveStore saves({1, 1, 1});
        const mode_t before = ::umask(022);
        const bool open = saves.Open(folder);
        ::umask(before);
        ASSERT_TRUE(open);
        saves.Issue();
        EXPECT_EQ(Mode(data / "game"), 0700u);
        EXPECT_EQ(Mode(folder), 0700u);
        EXPECT_EQ(Mode(folder / SaveStore::FileName), 0600u);
        EXPECT_EQ(Mode(folder / (std::string(SaveStore::FileName) + "-wal")), 0600u);
    }
    // A database an earlier version left readable to all is made the owner's at the next start.
    fs::permissions(folder / SaveStore::FileName, fs::perms(0644), fs::perm_options::replace);
    SaveStore reopened({1, 1, 1});
    ASSERT_TRUE(reopened.Open(folder));
    EXPECT_EQ(Mode(folder / SaveStore::FileName), 0600u);
}
