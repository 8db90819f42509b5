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

// The merge told at a connect, from the store's side: the save ahead in the main story gives the
// position and the tokens it has, each chapter and side story its further progress, energy the
// larger and bonuses both; the merged-away save is gone, and a merge into itself keeps it.
TEST(SaveStoreMerge, TheSaveMergedIntoTakesTheFurtherProgressOfEachPartAndTheOtherGoes) {
    SaveStore saves({1, 1, 1}, [] { return int64_t{1'700'000'000}; });
    const std::string into = saves.Issue();
    const std::string from = saves.Issue();
    saves.Spend(into, {1, 1, 2});
    saves.Spend(into, {2, 1, 1});
    saves.Spend(from, {1, 1, 2});
    saves.Spend(from, {1, 2, 1}, 2);
    saves.CompleteStory(from, 3);
    saves.Spend(into, {1, 1, 2}, 3);
    saves.SetToken(into, "firstname", "Ilse");
    saves.SetToken(from, "firstname", "Maren");
    saves.SetToken(from, "lastname", "Varga");
    saves.GainImage(into, "gain_a");
    saves.GainImage(from, "gain_b");
    saves.SetEnergy(into, 5, 7);
    saves.SetEnergy(from, 9, 3);
    saves.Link(from, "fb-1", gameserver::Network::Facebook);

    saves.SetMerge(from, into);
    EXPECT_EQ(saves.TakeMerge(from), into);
    EXPECT_FALSE(saves.TakeMerge(from)) << "told once";
    EXPECT_FALSE(saves.Find(from));
    const SaveState merged = *saves.Find(into);
    EXPECT_EQ(merged.position, (StoryPosition{2, 1, 1})) << "the save ahead stays where it is";
    EXPECT_EQ(merged.chapters, (std::map<int, int>{{1, 100}, {2, 1}}));
    EXPECT_EQ(merged.tokens.value("firstname", ""), "Ilse") << "the save ahead's";
    EXPECT_EQ(merged.tokens.value("lastname", ""), "Varga") << "filled in from the other";
    EXPECT_EQ(merged.stories.at(2), (StoryState{StoryPosition{1, 2, 1}, 1, std::nullopt}));
    EXPECT_EQ(merged.stories.at(3).progress, 100) << "finished beats under way";
    EXPECT_EQ(merged.images, (std::set<std::string>{"gain_a", "gain_b"}));
    EXPECT_EQ(merged.energy, 9);
    EXPECT_EQ(merged.bonus, 10);
    EXPECT_EQ(saves.FindAccount("fb-1", gameserver::Network::Facebook), into) << "the link it lacked";

    // Ahead the other way: a new save takes the merged one's place in the story.
    const std::string fresh = saves.Issue();
    saves.SetMerge(into, fresh);
    saves.TakeMerge(into);
    EXPECT_EQ(saves.Find(fresh)->position, (StoryPosition{2, 1, 1}));
    saves.SetMerge(fresh, fresh);
    EXPECT_EQ(saves.TakeMerge(fresh), fresh);
    EXPECT_TRUE(saves.Find(fresh)) << "a merge into itself keeps the save";

    // A save the merge makes goes on with the merged one's energy, with no refill of its own.
    saves.SetEnergy(fresh, 3, 4);
    saves.TakeGift(fresh);
    saves.SetMerge(fresh, "200000");
    saves.TakeMerge(fresh);
    const SaveState made = *saves.Find("200000");
    EXPECT_EQ(made.energy, 3);
    EXPECT_EQ(made.bonus, 4);
    EXPECT_EQ(made.gift, 0) << "no energy of the day to report";
    EXPECT_EQ(saves.Check(), "ok");
}

// A store whose row of the next save id was lost or spoilt by hand: rebuilt at the start past
// every id the store names (one line says so), never handing out "0" or an id in use; ids taken
// meanwhile, by the count or by clients, are stepped over.
TEST(SaveStoreFile, ALostNextSaveIdIsRebuiltPastTheIdsInUseAndTakenIdsAreSteppedOver) {
    const char* const damages[] = {
        "DELETE FROM meta WHERE name = 'next_id';",
        "UPDATE meta SET value = 'lost' WHERE name = 'next_id';",
        "UPDATE meta SET value = 0 WHERE name = 'next_id';",
    };
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        testsupport::TempDir data;
        MakeDatabase(data.Path());  // 100001 to 100050
        Tamper(data.Path(), damage);
        // Ids named only by a purchase or a merge count as used; ids no count would reach do not.
        Tamper(
            data.Path(),
            "INSERT INTO credits VALUES ('t1', '100070', 'app.inapp1');"
            "INSERT INTO merges VALUES ('100060', '100065');"
            "INSERT INTO saves (id, energy, bonus, refill_day, chapitre, scene, phrase, stepped, "
            "last_played, gift) VALUES ('0100099', 0, 0, 0, 1, 1, 1, 0, 0, 0), ('a100', 0, 0, 0, 1, 1, 1, 0, "
            "0, 0);");
        SaveStore saves({1, 1, 1});
        std::string warning;
        ASSERT_TRUE(saves.Open(data.Path(), &warning));
        EXPECT_NE(warning.find("lost its next save id"), std::string::npos) << warning;
        EXPECT_NE(warning.find("100071"), std::string::npos) << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos) << "one line";
        ASSERT_EQ(saves.Issue(), "100071");
        EXPECT_EQ(saves.Issue(), "100072");
        EXPECT_EQ(saves.Check(), "ok");

        SaveStore reopened({1, 1, 1});
        warning.clear();
        ASSERT_TRUE(reopened.Open(data.Path(), &warning));
        EXPECT_EQ(warning, "") << "mended for good";
        EXPECT_EQ(reopened.Issue(), "100073");
    }

    testsupport::TempDir data;
    MakeDatabase(data.Path());
    Tamper(data.Path(), "UPDATE meta SET value = 100001 WHERE name = 'next_id';");
    SaveStore saves({1, 1, 1});
    ASSERT_TRUE(saves.Open(data.Path()));
    saves.Get("100052");  // a client brought it
    EXPECT_EQ(saves.Issue(), "100051") << "past the run of ids in use";
    EXPECT_EQ(saves.Issue(), "100053");
}

namespace {
// The database as a killed server leaves it: its latest changes only in the write-ahead log.
// `live` is open meanwhile, so the log is not folded into the file.
void CopyAsKilled(const fs::path& live, const fs::path& to) {
    for (const std::string& name :
         {std::string(SaveStore::FileName), std::string(SaveStore::FileName) + "-wal"})
        fs::copy_file(live / name, to / name, fs::copy_options::overwrite_existing);
}

constexpr int kFrame = 24 + 4096;  // a log frame: its header, then one page

void Flip(const fs::path& file, std::streamoff at) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekg(at);
    char byte = 0;
    out.read(&byte, 1);
    out.seekp(at);
    byte = static_cast<char>(byte ^ 0x5a);
    out.write(&byte, 1);
}
}  // namespace

// A damaged write-ahead log would take the store back to before the damage without a word, and
// the save ids handed out since would be handed out again: the start is refused in one line,
// the files left as they are. A log cut in its last frame, as a kill in the middle of a write
// leaves it, opens.
TEST(SaveStoreFile, AWriteAheadLogDamagedBeforeItsLastCommitIsRefusedAndLeftAsItIs) {
    testsupport::TempDir live;
    SaveStore writer({1, 1, 1});
    ASSERT_TRUE(writer.Open(live.Path()));
    for (int i = 0; i < 20; ++i) writer.SetToken(writer.Issue(), "firstname", "Ilse");
    const std::string wal = std::string(SaveStore::FileName) + "-wal";
    const auto frames = static_cast<std::streamoff>((fs::file_size(live.Path() / wal) - 32) / kFrame);
    ASSERT_GT(frames, 20);

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        bool refused;
    };
    const Case cases[] = {
        {"whole", [](const fs::path&) {}, false},
        {"a page in the middle", [&](const fs::path& log) { Flip(log, 32 + frames / 2 * kFrame + 24 + 100); },
         true},
        {"the log's header", [](const fs::path& log) { Flip(log, 28); }, true},
        {"cut in its last frame",
         [&](const fs::path& log) { fs::resize_file(log, 32 + frames * kFrame - 100); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir data;
        CopyAsKilled(live.Path(), data.Path());
        c.damage(data.Path() / wal);
        const std::string log = data.Read(wal);
        SaveStore saves({1, 1, 1});
        std::string error;
        EXPECT_EQ(saves.Open(data.Path(), &error), !c.refused) << error;
        if (!c.refused) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(saves.Issue(), "100021") << "past the ids in use";
            continue;
        }
        EXPECT_NE(error.find("write-ahead log"), std::string::npos) << error;
        EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(data.Read(wal), log) << "the log kept for a look";
        SaveStore again({1, 1, 1});
        EXPECT_FALSE(again.Open(data.Path())) << "and refused again";
    }
}
