/*
 * Keeps player saves in an SQLite database, in memory until Open switches to a file. Public calls
 * open a Transaction, which takes the store's mutex and begins or joins the database transaction;
 * inside it they load a SaveState through Ensure or Read, change that copy, and put the changed
 * parts back with the Write methods. A change made to the copy alone is lost. Open checks an
 * existing file, upgrades it and mends its id counter before the store uses it, or fills a new one
 * from the older JSON file. Failures travel as StoreError, which rolls the open transaction back.
 */
#include "tools/gameserver/SaveStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "engine/AtomicFile.h"
#include "engine/DataFolder.h"
#include "engine/Log.h"

namespace gameserver {

namespace {
// Takes an array of exactly three integers: [2, 5, 1] is chapitre 2, scene 5, phrase 1. A shorter
// array, or one with a text or a fraction in it, gives the fallback as a whole rather than a
// half-read position.
StoryPosition PositionOf(const engine::Json& value, StoryPosition fallback) {
    if (!value.is_array() || value.size() != 3) return fallback;
    for (const auto& n : value)
        if (!n.is_number_integer()) return fallback;
    return {value[0].get<int>(), value[1].get<int>(), value[2].get<int>()};
}

// Reads one member of an old save, where a wrong type counts as absent: the text "5" for an int
// gives the fallback. T comes from the fallback, so callers wanting 64 bits must name the type, as
// a plain -1 would deduce int and narrow the value.
template <class T>
T Member(const engine::Json& object, const char* key, T fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if constexpr (std::is_same_v<T, std::string>) {
        return it->is_string() ? it->get<std::string>() : fallback;
    } else if constexpr (std::is_same_v<T, bool>) {
        return it->is_boolean() ? it->get<bool>() : fallback;
    } else {
        return it->is_number_integer() ? it->get<T>() : fallback;
    }
}

std::map<int, StoryState> StoriesFromJson(const engine::Json& j) {
    std::map<int, StoryState> stories;
    if (!j.is_object()) return stories;
    for (const auto& [key, value] : j.items()) {
        const int story = Whole(key).value_or(0);
        // Number 0 stands for the main story, which is kept in the save's own position, so a key
        // that does not give a number above 0 is dropped.
        if (story <= 0 || !value.is_object()) continue;
        StoryState state;
        state.progress = Member(value, "progress", 0);
        if (auto it = value.find("position"); it != value.end()) {
            StoryPosition at = PositionOf(*it, {0, 0, 0});
            // The fallback has chapitre 0, so an unreadable position ends here and the story
            // counts as having none.
            if (at.chapitre > 0) state.position = at;
        }
        if (auto it = value.find("offered"); it != value.end() && it->is_number_integer())
            state.offered = it->get<int64_t>();
        stories[story] = state;
    }
    return stories;
}

// Builds a save from its entry in the old JSON file. A missing or mistyped member takes its
// fallback and damaged list entries are skipped one by one, so one bad value does not cost the
// player the rest of the save.
SaveState FromJson(const std::string& id, const engine::Json& j, StoryPosition start) {
    SaveState save;
    save.id = id;
    save.energy = Member(j, "energy", 0);
    save.bonus = Member(j, "bonus", 0);
    save.refillDay = Member<int64_t>(j, "refillDay", -1);
    // A missing position becomes a null value, which PositionOf turns into the story's start.
    save.position = PositionOf(j.value("position", engine::Json()), start);
    save.stepped = Member(j, "stepped", false);
    save.lastPlayed = Member<int64_t>(j, "lastPlayed", 0);
    if (auto it = j.find("tokens"); it != j.end() && it->is_object()) save.tokens = *it;
    save.accountId = Member(j, "accountId", std::string());
    save.appleAccountId = Member(j, "appleAccountId", std::string());
    if (auto it = j.find("chapters"); it != j.end() && it->is_object())
        for (const auto& [key, value] : it->items()) {
            int chapter = 0;
            try {
                chapter = std::stoi(key);
            } catch (...) {
                // A key that is no number, or too large for an int, loses this chapter and not the
                // save.
                continue;
            }
            if (value.is_number_integer()) save.chapters[chapter] = value.get<int>();
        }
    if (auto it = j.find("images"); it != j.end() && it->is_array())
        for (const auto& image : *it)
            if (image.is_string()) save.images.insert(image.get<std::string>());
    save.gift = Member(j, "gift", 0);
    if (auto it = j.find("stories"); it != j.end()) save.stories = StoriesFromJson(*it);
    return save;
}
// One prepared statement in use: bound on the way in, reset on the way out, so the cached
// statement is ready for its next use. Values are always bound, never written into the SQL.
class Statement {
public:
    // Borrows the statement: Database prepares and finalizes it. Two of these alive on the same
    // SQL would share one cursor and one set of bindings, so a use has to end before the same SQL
    // is prepared again.
    Statement(sqlite3* db, sqlite3_stmt* stmt) : _db(db), _stmt(stmt) {}
    ~Statement() {
        // Without the reset the next bind on the cached statement would be refused as misuse. The
        // result is ignored, since it only repeats an error that Next has already thrown.
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Numbers the arguments from 1 in the order given, so Bind(id, name, value) fills ?1, ?2 and
    // ?3. Returning the statement lets a caller chain Run or Next; an unnamed statement lives to
    // the end of that expression and is then reset.
    template <class... Args>
    Statement& Bind(const Args&... args) {
        int at = 0;
        (BindOne(++at, args), ...);
        return *this;
    }
    // True while there is a row to read.
    bool Next() {
        // A step gives a row, the end, or an error. Errors become StoreError, so a caller can read
        // false as "no more rows" and need not test for failure.
        int rc = sqlite3_step(_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(std::string("the saves database refused a statement: ") + sqlite3_errmsg(_db));
    }
    // Steps to the end, since a statement has finished its work only when it reports that it is
    // done; rows it gives on the way are ignored.
    void Run() {
        while (Next()) {
        }
    }
    // A NULL reads as 0; where the two must differ, callers ask Null first.
    int64_t Int(int column) const { return sqlite3_column_int64(_stmt, column); }
    bool Null(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }
    std::string Text(int column) const {
        // SQLite owns this text and may free it at the next step or reset, so it is copied. The
        // length comes from the byte count, which keeps a text with a zero byte in it whole.
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(_stmt, column)))
                    : std::string();
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) throw StoreError(std::string("cannot bind a value: ") + sqlite3_errmsg(_db));
    }
    // Pass texts as std::string: a bare char pointer would convert to bool before it converted to
    // a string, and bind 1. That is why table names are wrapped at the calls.
    void BindOne(int at, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes now. Callers bind temporaries such as
        // std::to_string(next), which may be gone before the statement runs.
        Check(sqlite3_bind_text(_stmt, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
    }
    void BindOne(int at, int value) { Check(sqlite3_bind_int64(_stmt, at, value)); }
    void BindOne(int at, int64_t value) { Check(sqlite3_bind_int64(_stmt, at, value)); }
    void BindOne(int at, bool value) { Check(sqlite3_bind_int64(_stmt, at, value ? 1 : 0)); }
    // An empty optional is stored as NULL, which Read recognises again with Null; a plain 0 would
    // look like a real chapter or time.
    template <class T>
    void BindOne(int at, const std::optional<T>& value) {
        if (value)
            BindOne(at, *value);
        else
            Check(sqlite3_bind_null(_stmt, at));
    }

    sqlite3* _db;
    sqlite3_stmt* _stmt;
};

// The newest schema, run for a new database and also in memory by WrongColumns as the pattern to
// compare with. A change here needs a new user_version and a step in kUpgrades. Open checks an
// older file before upgrading it, so a new table or required column also needs an exception like
// the one for credits. Child tables cascade from saves; credits, merges and devices do not, so
// their rows outlive a save.
const char* const kSchema = R"(
CREATE TABLE meta (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE saves (
    id TEXT PRIMARY KEY,
    energy INTEGER NOT NULL,
    bonus INTEGER NOT NULL,
    refill_day INTEGER NOT NULL,
    chapitre INTEGER NOT NULL,
    scene INTEGER NOT NULL,
    phrase INTEGER NOT NULL,
    stepped INTEGER NOT NULL,
    last_played INTEGER NOT NULL,
    gift INTEGER NOT NULL,
    facebook_account TEXT NOT NULL DEFAULT '',
    apple_account TEXT NOT NULL DEFAULT '');
CREATE INDEX saves_by_facebook_account ON saves (facebook_account);
CREATE INDEX saves_by_apple_account ON saves (apple_account);
CREATE TABLE tokens (
    save_id TEXT NOT NULL REFERENCES saves (id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    value TEXT NOT NULL,
    UNIQUE (save_id, name));
CREATE TABLE images (
    save_id TEXT NOT NULL REFERENCES saves (id) ON DELETE CASCADE,
    image TEXT NOT NULL,
    PRIMARY KEY (save_id, image)) WITHOUT ROWID;
CREATE TABLE chapters (
    save_id TEXT NOT NULL REFERENCES saves (id) ON DELETE CASCADE,
    chapter INTEGER NOT NULL,
    progress INTEGER NOT NULL,
    PRIMARY KEY (save_id, chapter)) WITHOUT ROWID;
CREATE TABLE stories (
    save_id TEXT NOT NULL REFERENCES saves (id) ON DELETE CASCADE,
    story INTEGER NOT NULL,
    progress INTEGER NOT NULL,
    chapitre INTEGER,
    scene INTEGER,
    phrase INTEGER,
    offered INTEGER,
    PRIMARY KEY (save_id, story)) WITHOUT ROWID;
CREATE TABLE devices (device_id TEXT PRIMARY KEY, sponsor_id TEXT NOT NULL);
CREATE TABLE merges (from_id TEXT PRIMARY KEY, into_id TEXT NOT NULL);
CREATE TABLE credits (transaction_id TEXT PRIMARY KEY, save_id TEXT NOT NULL, product TEXT NOT NULL);
INSERT INTO meta (name, value) VALUES ('next_id', 100001);
PRAGMA user_version = 2;
)";

// From each schema version to the next.
const char* const kUpgrades[] = {
    // 1 to 2: the credited store transactions, kept across restarts.
    "CREATE TABLE credits (transaction_id TEXT PRIMARY KEY, save_id TEXT NOT NULL, product TEXT NOT NULL);"
    "PRAGMA user_version = 2;",
};

// The tables every save call relies on; a database missing one answers nothing right.
const char* const kTables[] = {"meta",    "saves",   "tokens", "images", "chapters",
                               "stories", "devices", "merges", "credits"};

// The lowest id the counter hands out. The schema's first next_id is the same number, and the two
// have to stay equal.
constexpr int64_t kFirstId = 100001;

// Refills to the day's energy on the first use of each UTC day; true when the save changed.
bool Refill(SaveState& save, int64_t now) {
    // Division rounds toward zero, so times before 1970 are shifted to round down: -1 gives (-1 -
    // 86399) / 86400 = -1, the day before day 0, where a plain -1 / 86400 would give 0.
    int64_t day = now >= 0 ? now / 86400 : (now - 86399) / 86400;
    if (day == save.refillDay) return false;
    save.refillDay = day;
    // Energy already at or above the daily amount is left as it is, and so is a gift not yet
    // taken. Below it, the gift records what was added: a save with 0 energy gets the full
    // DailyEnergy as its gift. The bonus plays no part.
    if (save.energy < SaveStore::DailyEnergy) {
        save.gift = SaveStore::DailyEnergy - save.energy;
        save.energy = SaveStore::DailyEnergy;
    }
    return true;
}

// Returns a reference, so the callers can assign the account straight into the save.
std::string& AccountOf(SaveState& save, Network network) {
    return network == Network::Apple ? save.appleAccountId : save.accountId;
}
// The column of a network's account id; chosen here, never taken from a request.
const char* AccountQuery(Network network) {
    return network == Network::Apple ? "SELECT id FROM saves WHERE apple_account = ?1 ORDER BY id LIMIT 1"
                                     : "SELECT id FROM saves WHERE facebook_account = ?1 ORDER BY id LIMIT 1";
}

// Moves a database aside with its journal files beside it, named so the set opens together.
std::string MoveDatabaseAside(const std::filesystem::path& file) {
    // SQLite finds a database's log by name, the file name plus "-wal". If the database becomes X,
    // its log has to become X-wal to be read with it.
    auto aside = engine::AtomicFile::MoveAside(file, "unreadable");
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path journal = file;
        journal += suffix;
        std::error_code ec;
        if (!std::filesystem::exists(journal, ec)) continue;
        if (aside) {
            std::filesystem::path target = *aside;
            target += suffix;
            std::filesystem::rename(journal, target, ec);
        }
        // A log that could not follow is deleted, because the new database is made under the old
        // name and would otherwise find a stranger's log beside it.
        if (!aside || ec) std::filesystem::remove(journal, ec);
    }
    return aside ? aside->filename().string() : std::string("(could not be moved)");
}
}  // namespace

// One SQLite connection with its prepared statements. The store holds it by pointer, so Open can
// build and check a new one fully before it replaces the one in use.
struct SaveStore::Database {
    sqlite3* db = nullptr;
    // Keyed by the address of the SQL and not by its text: a buffer reused for another query would
    // find the statement of the first one.
    std::unordered_map<const char*, sqlite3_stmt*> statements;

    // ":memory:" or a file, made when missing. Throws StoreError.
    explicit Database(const std::string& path) {
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails, and the reason is read
            // from it; it is null when memory ran out. The handle is closed here because the
            // destructor does not run after a constructor throws.
            std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            sqlite3_close_v2(db);
            db = nullptr;
            throw StoreError(why);
        }
        sqlite3_extended_result_codes(db, 1);
        // Waits up to 5000 ms for a lock held by another connection before a statement fails as
        // busy.
        sqlite3_busy_timeout(db, 5000);
    }
    ~Database() {
        // Statements go first: a connection closed with statements left stays open inside SQLite
        // until the last of them is finalized.
        for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
        sqlite3_close_v2(db);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            // The message is copied before it is freed, since the exception leaves with its own
            // text.
            std::string why = message ? message : sqlite3_errmsg(db);
            sqlite3_free(message);
            throw StoreError(why);
        }
    }
    // The statements are prepared once and kept; `sql` is always a literal of this file.
    Statement Prepare(const char* sql) {
        auto it = statements.find(sql);
        if (it == statements.end()) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
                throw StoreError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
            it = statements.emplace(sql, stmt).first;
        }
        return Statement(db, it->second);
    }
    int64_t Single(const char* sql) {
        Statement statement = Prepare(sql);
        // No row gives 0, and so does a NULL, such as MAX over an empty set.
        return statement.Next() ? statement.Int(0) : 0;
    }
};

// Compares the file's tables with those of a fresh in-memory database and names what would break
// the statements here: a column that is lacking, an extra column that an insert would have to
// fill, or a missing unique key. Extra columns that may stay unfilled are accepted. An empty
// result means the shape fits.
std::string SaveStore::WrongColumns(Database& db, int64_t version) {
    // A column is required when an insert must give it: NOT NULL, without a default.
    auto columns = [](Database& of, const char* table) {
        std::map<std::string, bool> found;
        Statement info =
            of.Prepare("SELECT name, \"notnull\", dflt_value IS NULL, pk FROM pragma_table_info(?1)");
        info.Bind(std::string(table));
        while (info.Next()) found[info.Text(0)] = info.Int(1) != 0 && info.Int(2) != 0 && info.Int(3) == 0;
        return found;
    };
    // The column sets of the table's unique keys; the upserts rely on them.
    auto keys = [](Database& of, const char* table) {
        std::vector<std::string> indexes;
        {
            Statement list = of.Prepare("SELECT name FROM pragma_index_list(?1) WHERE \"unique\" = 1");
            list.Bind(std::string(table));
            while (list.Next()) indexes.push_back(list.Text(0));
        }
        // Keys are compared as sets of column names, so neither the name of an index nor the order
        // of its columns matters.
        std::set<std::set<std::string>> found;
        for (const auto& index : indexes) {
            std::set<std::string> key;
            Statement info = of.Prepare("SELECT name FROM pragma_index_info(?1)");
            info.Bind(index);
            while (info.Next()) key.insert(info.Text(0));
            found.insert(std::move(key));
        }
        return found;
    };
    // Runs the real schema instead of repeating its columns in a list, so the comparison follows a
    // change of kSchema by itself.
    Database expected(":memory:");
    expected.Exec(kSchema);
    std::string wrong;
    auto add = [&](const std::string& what) { wrong += (wrong.empty() ? "" : ", ") + what; };
    for (const char* table : kTables) {
        if (version < 2 && std::string_view(table) == "credits") continue;
        const size_t before = wrong.size();
        const auto want = columns(expected, table);
        const auto have = columns(db, table);
        for (const auto& column : want)
            if (!have.count(column.first)) add(std::string(table) + " lacks " + column.first);
        for (const auto& [name, required] : have)
            if (!want.count(name) && required)
                add(std::string(table) + " has " + name + ", which this server never fills");
        // Keys are looked at only when the table's columns fit, as a lacking column would be
        // reported a second time through its key.
        if (wrong.size() == before) {
            const auto haveKeys = keys(db, table);
            for (const auto& key : keys(expected, table))
                if (!haveKeys.count(key)) add(std::string(table) + " lacks its unique key");
        }
    }
    return wrong;
}

// Makes sure the id counter is a usable integer and returns a warning when it had to be rebuilt,
// else "". Without it NextId would throw or start again at an id that credits or merges still
// name, giving a new player someone else's purchases.
std::string SaveStore::RepairNextId(Database& db) {
    {
        Statement row = db.Prepare("SELECT typeof(value), value FROM meta WHERE name = 'next_id'");
        // The type is checked as well, because SQLite can keep a text in an INTEGER column and
        // would read it as a number without complaint.
        if (row.Next() && row.Text(0) == "integer" && row.Int(1) >= kFirstId) return {};
    }
    // Past every id the store still names, in its saves, credits and merges.
    const int64_t highest = db.Single(
        "SELECT MAX(CAST(id AS INTEGER)) FROM (SELECT id FROM saves UNION SELECT save_id FROM credits "
        "UNION SELECT from_id FROM merges UNION SELECT into_id FROM merges) WHERE id GLOB '[1-9]*' AND id "
        "NOT GLOB '*[^0-9]*' AND length(id) <= 19");
    // With 100250 as the highest id the count goes on at 100251; with none, or only ids below the
    // first, it starts at 100001. The largest 64-bit value is kept as it is, since adding 1 would
    // overflow, and NextId then refuses to hand it out.
    const int64_t next = highest < kFirstId                               ? kFirstId
                         : highest == std::numeric_limits<int64_t>::max() ? highest
                                                                          : highest + 1;
    // Replaces as well as inserts, since the row may be missing or hold something unusable.
    db.Prepare("INSERT OR REPLACE INTO meta (name, value) VALUES ('next_id', ?1)").Bind(next).Run();
    return "the saves database had lost its next save id; new saves carry on from " + std::to_string(next);
}

std::string SaveStore::LostChanges(Database& db, const std::filesystem::path& file) {
    // Opening a write-ahead log, SQLite keeps its frames up to the first one that does not check
    // and drops the rest without a word. The frames of the log's current run carry its header's
    // salts, and are written one after the other: a kill can leave only the last one half
    // written. So a commit frame of that run past the frames kept, with more of the run after
    // it, is a change that was whole once and is lost to damage: the store would be back where
    // it was before it, and hand out its save ids again.
    int64_t kept = -1;
    {
        Statement checkpoint = db.Prepare("PRAGMA wal_checkpoint(PASSIVE)");
        // The checkpoint's second column is the number of frames SQLite accepted in the log, and
        // so the number of the first frame after them, counted from 0.
        if (checkpoint.Next()) kept = checkpoint.Int(1);
    }
    const int64_t pageSize = db.Single("PRAGMA page_size");
    std::filesystem::path wal = file;
    wal += "-wal";
    std::ifstream log(wal, std::ios::binary);
    std::array<char, 32> header{};
    // No log, or one shorter than its 32-byte header, has nothing to lose.
    if (kept < 0 || pageSize <= 0 || !log.read(header.data(), header.size())) return {};
    bool committed = false;  // the frame before was a commit of the run
    for (int64_t frame = kept;; ++frame) {
        std::array<char, 24> head{};
        // A frame is a 24-byte head and one page, after the 32-byte file header. With pages of
        // 4096 bytes, frame 3 starts at 32 + 3 * 4120 = 12392.
        log.seekg(static_cast<std::streamoff>(32 + frame * (24 + pageSize)));
        // Bytes 8 to 15 of a frame's head repeat the salts in bytes 16 to 23 of the log's header.
        // Different salts mean a leftover of an earlier run, which is where the search ends, as it
        // does at the end of the file.
        if (!log.read(head.data(), head.size()) ||
            !std::equal(head.begin() + 8, head.begin() + 16, header.begin() + 16))
            return {};
        if (committed)
            return "the write-ahead log " + wal.string() +
                   " of the saves database is damaged after its frame " + std::to_string(kept) +
                   ": changes committed past it would be lost and their save ids " +
                   "handed out again; left as it is";
        // Bytes 4 to 7 hold the database size in pages on a commit frame and zero on others. The
        // commit counts as lost only when the loop finds one more frame of the run after it; a
        // commit in the last frame may be a half-written one.
        committed = head[4] != 0 || head[5] != 0 || head[6] != 0 || head[7] != 0;
    }
}

// The mutex is taken before Begin and held until the object goes, so the depth and the failed flag
// are touched by one thread at a time. If Begin throws, the lock is released with the half-built
// object.
SaveStore::Transaction::Transaction(const SaveStore& store) : _store(store), _lock(store._mutex) {
    _store.Begin();
}

SaveStore::Transaction::~Transaction() {
    // Leaving without Commit, by an exception or an early return, counts as failure and undoes the
    // work. Paths that return early on purpose therefore commit first.
    if (_done) return;
    try {
        _store.End(false);
    } catch (...) {  // a failed rollback leaves nothing of the transaction either
    }
}

void SaveStore::Transaction::Commit() {
    // Set before End, which may throw: the destructor would otherwise end the same transaction
    // twice and bring the depth out of step.
    _done = true;
    _store.End(true);
}

void SaveStore::Begin() const {
    // Only the outermost transaction talks to SQLite; inner ones raise the depth and join it, as
    // SQLite does not nest BEGIN.
    if (_depth++ > 0) return;
    _failed = false;
    try {
        _db->Exec("BEGIN");
    } catch (...) {
        // The destructor does not run when the constructor throws, so the count is taken back
        // here; otherwise later calls would believe a transaction was open.
        --_depth;
        throw;
    }
}

void SaveStore::End(bool commit) const {
    // A failed inner part marks the whole: the outer transaction goes on, but its Commit then
    // rolls back and throws, even if a caller has swallowed the first error.
    if (!commit) _failed = true;
    if (--_depth > 0) return;
    // After some errors, such as a full disk, SQLite has rolled back by itself, and a second
    // ROLLBACK would fail and hide the real reason.
    bool open = !sqlite3_get_autocommit(_db->db);
    if (_failed) {
        if (open) _db->Exec("ROLLBACK");
        if (commit) throw StoreError("a part of the transaction failed; nothing was kept");
        return;
    }
    try {
        _db->Exec("COMMIT");
    } catch (...) {
        // A COMMIT that fails can leave the transaction open, and the next BEGIN would then be
        // refused.
        if (!sqlite3_get_autocommit(_db->db)) _db->Exec("ROLLBACK");
        throw;
    }
}

SaveStore::SaveStore(StoryPosition start, Clock clock)
    : _clock(std::move(clock)), _start(start), _db(std::make_unique<Database>(":memory:")) {
    // SQLite has this off unless told otherwise, per connection, and ignores it inside a
    // transaction, so it comes first. Remove depends on it to clear a save's child rows.
    _db->Exec("PRAGMA foreign_keys = ON");
    Transaction transaction(*this);
    _db->Exec(kSchema);
    transaction.Commit();
}

SaveStore::~SaveStore() = default;

// Switches the store to the file in `folder`. False means refused, with the reason in `error`;
// true can still leave a warning there, for instance when an unreadable database was put aside.
bool SaveStore::Open(const std::filesystem::path& folder, std::string* error) {
    // The Transaction further down locks this same mutex on the same thread, so it has to be a
    // mutex that can be taken again by its holder.
    std::lock_guard lock(_mutex);
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::error_code ec;
    // A folder made here, and each one above it made for it, is the owner's alone, as the saves
    // in it are.
    engine::DataFolder::MakePrivate(folder, ec);
    if (ec) return fail("cannot make the data folder " + folder.string() + ": " + ec.message());
    const std::filesystem::path file = folder / FileName;
    std::string warning;

    // Used twice: on the file as found and, when that throws, on the empty one made after it was
    // moved aside.
    auto open = [&]() {
        auto db = std::make_unique<Database>(file.string());
        // Only the owner may read the saves; the journal files take the database's mode.
        std::error_code denied;
        // A refusal is ignored on purpose: `denied` takes the error and the store still opens.
        std::filesystem::permissions(file,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, denied);
        db->Exec("PRAGMA foreign_keys = ON");
        {
            Statement mode = db->Prepare("PRAGMA journal_mode = WAL");
            if (!mode.Next() || mode.Text(0) != "wal") throw StoreError("cannot use a write-ahead log");
        }
        // A commit survives the process being killed; only a power cut can lose the last ones.
        db->Exec("PRAGMA synchronous = NORMAL");
        Statement check = db->Prepare("PRAGMA quick_check");
        // A sound database answers the single row "ok"; otherwise the first row describes the
        // damage.
        if (!check.Next() || check.Text(0) != "ok") throw StoreError("damaged: " + check.Text(0));
        return db;
    };
    std::unique_ptr<Database> db;
    try {
        db = open();
    } catch (const StoreError& e) {
        std::string aside = MoveDatabaseAside(file);
        warning = std::string("the saves database could not be read (") + e.what() + "); kept as " + aside +
                  ", starting empty";
        try {
            db = open();
        } catch (const StoreError& again) {
            return fail(std::string("cannot make the saves database: ") + again.what());
        }
    }
    // Comes before the upgrade, the counter's repair and a migration: their new frames would be
    // written over the ones examined here.
    if (std::string lost = LostChanges(*db, file); !lost.empty()) {
        // Closed without the checkpoint a close makes, so the log stays as it is for a look.
        sqlite3_db_config(db->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return fail(lost);
    }
    // 0 is SQLite's value for a database that has not set one, so here it means a new file;
    // kSchema and the upgrades set their own.
    int64_t version = db->Single("PRAGMA user_version");
    if (version > SchemaVersion)
        return fail("the saves database " + file.string() + " was made by a newer version (schema " +
                    std::to_string(version) + "); left as it is");
    if (version > 0) {
        std::string missing;
        for (const char* table : kTables) {
            // The credits table comes with the upgrade below.
            if (version < 2 && std::string_view(table) == "credits") continue;
            Statement found = db->Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
            if (!found.Bind(std::string(table)).Next())
                missing += (missing.empty() ? "" : ", ") + std::string(table);
        }
        if (!missing.empty())
            return fail("the saves database " + file.string() + " lacks its table(s) " + missing +
                        "; left as it is");
        // Run after the check for whole tables, so a missing table is named once and not as a list
        // of missing columns.
        if (std::string wrong = WrongColumns(*db, version); !wrong.empty())
            return fail("the saves database " + file.string() + " has tables of another shape (" + wrong +
                        "); left as it is");
        try {
            db->Exec("BEGIN");
            // Step at - 1 leads from version `at` to the next, so a database of version 1 starts
            // with kUpgrades[0]. The steps share one transaction: a failed one returns with it
            // open, and closing the connection undoes it.
            for (int64_t at = version; at < SchemaVersion; ++at) db->Exec(kUpgrades[at - 1]);
            db->Exec("COMMIT");
        } catch (const StoreError& e) {
            return fail(std::string("cannot bring the saves database up to date: ") + e.what());
        }
        try {
            if (std::string rebuilt = RepairNextId(*db); !rebuilt.empty())
                warning += (warning.empty() ? "" : "; ") + rebuilt;
        } catch (const StoreError& e) {
            return fail(std::string("cannot mend the saves database's next save id: ") + e.what());
        }
    }
    // The refusals above return before this line, so after them the store still works on the
    // database it had. The Transaction below runs on _db and needs the new one in place.
    _db = std::move(db);
    if (version == 0) {
        // A new database: the tables, and the saves of an older version's file, in one go.
        const std::filesystem::path old = folder / OldFileName;
        bool migrated = false;
        try {
            Transaction transaction(*this);
            _db->Exec(kSchema);
            if (std::filesystem::exists(old, ec)) {
                Migrate(old, &warning);
                // Asked again because Migrate moves an unreadable file away itself; that one
                // should not be marked as migrated too.
                migrated = std::filesystem::exists(old, ec);
            }
            transaction.Commit();
        } catch (const StoreError& e) {
            return fail(std::string("cannot make the saves database: ") + e.what());
        }
        // Renamed after the commit: a process killed before it finds the old file still in place
        // and the database still at version 0, and migrates afresh.
        if (migrated) engine::AtomicFile::MoveAside(old, "migrated");
    }
    if (error && !warning.empty()) *error = warning;
    return true;
}

// Copies the saves of the JSON file into the new tables, inside the transaction Open holds, so a
// database error leaves none of them. An unreadable file is not an error: the store starts empty
// and `warning` says so.
void SaveStore::Migrate(const std::filesystem::path& oldFile, std::string* warning) {
    std::string text;
    auto read = engine::AtomicFile::Read(oldFile, text);
    auto document =
        read == engine::AtomicFile::ReadResult::Ok ? engine::ParseJson(text, MaxJsonDepth) : std::nullopt;
    if (!document || !document->is_object()) {
        // Kept for a look later rather than dropped.
        auto aside = engine::AtomicFile::MoveAside(oldFile, "unreadable");
        *warning = "the saves file could not be read; kept as " +
                   (aside ? aside->filename().string() : std::string("it was")) + ", starting empty";
        return;
    }
    // A missing, mistyped or too low counter starts at the first id; NextId steps over ids that
    // the migrated saves already use.
    int64_t next = std::max<int64_t>(kFirstId, Member<int64_t>(*document, "nextId", kFirstId));
    _db->Prepare("UPDATE meta SET value = ?1 WHERE name = 'next_id'").Bind(next).Run();
    auto saves = document->find("saves");
    if (saves == document->end() || !saves->is_object()) return;
    for (const auto& [id, entry] : saves->items()) {
        if (!entry.is_object()) continue;
        SaveState save = FromJson(id, entry, _start);
        // A bare row goes in first because WriteSave only updates, and because the tokens,
        // chapters, images and stories written next must refer to an existing save.
        _db->Prepare(
               "INSERT INTO saves (id, energy, bonus, refill_day, chapitre, scene, phrase, stepped, "
               "last_played, gift, facebook_account, apple_account) VALUES (?1, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
               "'', '')")
            .Bind(id)
            .Run();
        WriteSave(save);
        // Token values are kept as text: a string as it is, another value as its JSON, so a number
        // 3 becomes "3".
        for (const auto& [name, value] : save.tokens.items())
            _db->Prepare("INSERT OR REPLACE INTO tokens (save_id, name, value) VALUES (?1, ?2, ?3)")
                .Bind(id, name, value.is_string() ? value.get<std::string>() : engine::DumpJson(value))
                .Run();
        for (const auto& [chapter, value] : save.chapters) WriteChapter(id, chapter, value);
        for (const auto& image : save.images)
            _db->Prepare("INSERT OR IGNORE INTO images (save_id, image) VALUES (?1, ?2)")
                .Bind(id, image)
                .Run();
        for (const auto& [story, state] : save.stories) WriteStory(id, story, state);
    }
}

// Asks SQLite about the file's structure and about child rows whose save is gone. Gives "ok", or
// the problems one to a line.
std::string SaveStore::Check() {
    Transaction transaction(*this);
    std::string problems;
    {
        Statement check = _db->Prepare("PRAGMA integrity_check");
        while (check.Next())
            if (check.Text(0) != "ok") problems += check.Text(0) + "\n";
    }
    {
        Statement links = _db->Prepare("PRAGMA foreign_key_check");
        while (links.Next()) problems += "a row of " + links.Text(0) + " belongs to no save\n";
    }
    transaction.Commit();
    return problems.empty() ? "ok" : problems;
}

int64_t SaveStore::Now() const {
    std::lock_guard lock(_mutex);
    return NowLocked();
}

// Unix seconds, from the clock a test has set or else the system's. The mutex must be held, as
// SetClock may replace the clock; the store's own methods call this inside their transactions.
int64_t SaveStore::NowLocked() const {
    if (_clock) return _clock();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void SaveStore::SetClock(Clock clock) {
    std::lock_guard lock(_mutex);
    _clock = std::move(clock);
}

// Brings a stored number into its range instead of failing the load: an energy of -5 reads as 0.
// The row is not changed, so the same value is met at each load; the set of id and name keeps the
// warning to one.
int64_t SaveStore::InRange(int64_t value, int64_t low, int64_t high, const std::string& id,
                           const std::string& what) const {
    if (value >= low && value <= high) return value;
    const int64_t taken = value < low ? low : high;
    if (_outOfRange.insert(id + " " + what).second)
        engine::Debug::LogWarning("SaveStore: save " + id + ": the stored " + what + " " +
                                  std::to_string(value) + " is out of range; taken as " +
                                  std::to_string(taken));
    return taken;
}

// The columns hold 64 bits and SaveState holds int. A plain cast of 3,000,000,000 would turn
// negative; this gives 2,147,483,647.
int SaveStore::Narrow(int64_t value, const std::string& id, const std::string& what, int low) const {
    return static_cast<int>(InRange(value, low, INT32_MAX, id, what));
}

// Adds in 64 bits and then clamps, so 2,147,483,647 + 10 stays at the top instead of overflowing,
// and 3 + -5 gives 0.
int SaveStore::Sum(int energy, int more) {
    const int64_t sum = int64_t{energy} + more;
    return static_cast<int>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

// Loads a save with its tokens, chapters, images and stories, or nothing when the id is unknown.
// It neither creates nor refills, so Find and Merge can look without changing anything. The caller
// holds the transaction, which keeps the five queries on one state of the data.
std::optional<SaveState> SaveStore::Read(const std::string& id) const {
    SaveState save;
    {
        Statement row = _db->Prepare(
            "SELECT energy, bonus, refill_day, chapitre, scene, phrase, stepped, last_played, gift, "
            "facebook_account, apple_account FROM saves WHERE id = ?1");
        if (!row.Bind(id).Next()) return std::nullopt;
        save.id = id;
        save.energy = Narrow(row.Int(0), id, "energy", 0);
        save.bonus = Narrow(row.Int(1), id, "bonus", 0);
        save.refillDay = row.Int(2);
        save.position = {Narrow(row.Int(3), id, "chapter"), Narrow(row.Int(4), id, "scene"),
                         Narrow(row.Int(5), id, "phrase")};
        save.stepped = row.Int(6) != 0;
        save.lastPlayed = row.Int(7);
        save.gift = Narrow(row.Int(8), id, "gift", 0);
        save.accountId = row.Text(9);
        save.appleAccountId = row.Text(10);
    }
    {
        // Row order is the order in which the names were first stored; the upsert in SetToken
        // changes a value without moving its row.
        Statement tokens = _db->Prepare("SELECT name, value FROM tokens WHERE save_id = ?1 ORDER BY rowid");
        tokens.Bind(id);
        while (tokens.Next()) save.tokens[tokens.Text(0)] = tokens.Text(1);
    }
    {
        Statement chapters = _db->Prepare("SELECT chapter, progress FROM chapters WHERE save_id = ?1");
        chapters.Bind(id);
        while (chapters.Next()) {
            const int chapter = Narrow(chapters.Int(0), id, "chapter number");
            save.chapters[chapter] =
                Narrow(chapters.Int(1), id, "progress of chapter " + std::to_string(chapter));
        }
    }
    {
        Statement images = _db->Prepare("SELECT image FROM images WHERE save_id = ?1");
        images.Bind(id);
        while (images.Next()) save.images.insert(images.Text(0));
    }
    {
        Statement stories = _db->Prepare(
            "SELECT story, progress, chapitre, scene, phrase, offered FROM stories WHERE save_id = ?1");
        stories.Bind(id);
        while (stories.Next()) {
            const int story = Narrow(stories.Int(0), id, "story number");
            const std::string of = " of story " + std::to_string(story);
            StoryState state;
            state.progress = Narrow(stories.Int(1), id, "progress" + of);
            // WriteStory writes the three parts together, so a NULL in the first stands for a
            // story without a position.
            if (!stories.Null(2))
                state.position = StoryPosition{Narrow(stories.Int(2), id, "chapter" + of),
                                               Narrow(stories.Int(3), id, "scene" + of),
                                               Narrow(stories.Int(4), id, "phrase" + of)};
            // Within some 30,000 years of 1970, so the time left of its offer is a plain sum.
            constexpr int64_t kFar = 1'000'000'000'000;
            if (!stories.Null(5)) state.offered = InRange(stories.Int(5), -kFar, kFar, id, "offer time" + of);
            save.stories[story] = state;
        }
    }
    return save;
}

// The usual way to a save for writing: loads it, makes it when the id is unknown, and gives the
// day's refill. The result matches the database on return. The caller must hold a transaction and
// commit it even when it changes nothing itself, or a new save or a refill is undone.
SaveState SaveStore::Ensure(const std::string& id) {
    std::optional<SaveState> found = Read(id);
    if (!found) {
        SaveState fresh;
        fresh.id = id;
        fresh.position = _start;
        // The first chapter is set in the copy here and in its table below; a copy without it
        // would differ from the next load.
        fresh.chapters[_start.chapitre] = 0;
        _db->Prepare(
               "INSERT INTO saves (id, energy, bonus, refill_day, chapitre, scene, phrase, stepped, "
               "last_played, gift) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
            .Bind(id, fresh.energy, fresh.bonus, fresh.refillDay, fresh.position.chapitre,
                  fresh.position.scene, fresh.position.phrase, fresh.stepped, fresh.lastPlayed, fresh.gift)
            .Run();
        // After the INSERT, as a chapter row must refer to an existing save.
        WriteChapter(id, _start.chapitre, 0);
        found = std::move(fresh);
    }
    // Written only when the day has changed, so later loads on the same day cost no write.
    if (Refill(*found, NowLocked())) WriteSave(*found);
    return std::move(*found);
}

std::string SaveStore::NextId() {
    // Ids handed out count up; those already taken (a client may bring any id) are stepped over
    // in one look, so no run of taken ids keeps the store busy.
    int64_t next = 0;
    {
        Statement row = _db->Prepare("SELECT value FROM meta WHERE name = 'next_id'");
        // RepairNextId mends a missing counter when a file is opened, so a loss while running is
        // reported and not guessed at.
        if (!row.Next()) throw StoreError("the saves database lost its next save id");
        next = std::max(row.Int(0), kFirstId);
    }
    // With 100001, 100002 and 100004 taken and the count at 100001, the query gives 100003: 100002
    // is the first taken id whose successor is free.
    if (_db->Prepare("SELECT 1 FROM saves WHERE id = ?1").Bind(std::to_string(next)).Next()) {
        // The first taken id from `next` on whose successor is free; only ids written as this
        // server writes them (digits, no leading zero) can be met by its count.
        Statement free = _db->Prepare(
            "SELECT MIN(n) + 1 FROM (SELECT CAST(id AS INTEGER) AS n FROM saves WHERE id GLOB '[1-9]*' "
            "AND id NOT GLOB '*[^0-9]*' AND length(id) <= 19) WHERE n >= ?1 AND n < 9223372036854775807 AND "
            "NOT EXISTS "
            "(SELECT 1 FROM saves WHERE id = CAST(n + 1 AS TEXT))");
        // MIN over no rows is NULL, which means that nothing free follows; the largest value then
        // stands for "none left".
        next = free.Bind(next).Next() && !free.Null(0) ? free.Int(0) : std::numeric_limits<int64_t>::max();
    }
    // The last id was handed out: refused, rather than wrap onto the ids in use.
    if (next == std::numeric_limits<int64_t>::max()) throw StoreError("no save ids are left");
    // The counter moves in the caller's transaction, so an id is used up only if the save made
    // with it is kept. The check above leaves room for next + 1.
    _db->Prepare("UPDATE meta SET value = ?1 WHERE name = 'next_id'").Bind(next + 1).Run();
    return std::to_string(next);
}

// Writes the row of saves and nothing else: tokens, chapters, images and stories have statements
// of their own. It is an UPDATE, so for an id without a row it does nothing and reports nothing;
// Ensure comes first.
void SaveStore::WriteSave(const SaveState& save) {
    _db->Prepare(
           "UPDATE saves SET energy = ?2, bonus = ?3, refill_day = ?4, chapitre = ?5, scene = ?6, phrase = "
           "?7, "
           "stepped = ?8, last_played = ?9, gift = ?10, facebook_account = ?11, apple_account = ?12 WHERE id "
           "= ?1")
        .Bind(save.id, save.energy, save.bonus, save.refillDay, save.position.chapitre, save.position.scene,
              save.position.phrase, save.stepped, save.lastPlayed, save.gift, save.accountId,
              save.appleAccountId)
        .Run();
}

// Stores the value over the one there, even if that is higher; callers decide whether a chapter
// may go back.
void SaveStore::WriteChapter(const std::string& id, int chapter, int value) {
    _db->Prepare(
           "INSERT INTO chapters (save_id, chapter, progress) VALUES (?1, ?2, ?3) "
           "ON CONFLICT (save_id, chapter) DO UPDATE SET progress = excluded.progress")
        .Bind(id, chapter, value)
        .Run();
}

void SaveStore::WriteStory(const std::string& id, int story, const StoryState& state) {
    // Left empty when the story has no position, so the upsert also clears the columns of an
    // earlier one.
    std::optional<int> chapitre, scene, phrase;
    if (state.position) {
        chapitre = state.position->chapitre;
        scene = state.position->scene;
        phrase = state.position->phrase;
    }
    _db->Prepare(
           "INSERT INTO stories (save_id, story, progress, chapitre, scene, phrase, offered) "
           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (save_id, story) DO UPDATE SET "
           "progress = excluded.progress, chapitre = excluded.chapitre, scene = excluded.scene, "
           "phrase = excluded.phrase, offered = excluded.offered")
        .Bind(id, story, state.progress, chapitre, scene, phrase, state.offered)
        .Run();
}

// A chapter without an entry is worth 0 if it is the first and -1 otherwise, and SetChapter
// refuses values below 0. The entry is added to the copy only; the caller writes what it wants to
// keep.
int& SaveStore::Value(SaveState& save, int chapter) {
    auto it = save.chapters.find(chapter);
    if (it == save.chapters.end()) it = save.chapters.emplace(chapter, chapter == 1 ? 0 : -1).first;
    return it->second;
}

// Counter and save change in one transaction, so an id handed out has its row, and a failure uses
// up neither.
std::string SaveStore::Issue() {
    Transaction transaction(*this);
    std::string id = NextId();
    Ensure(id);
    transaction.Commit();
    return id;
}

std::string SaveStore::ForAccount(const std::string& accountId, Network network) {
    Transaction transaction(*this);
    if (!accountId.empty()) {
        // Nothing in the schema stops two saves from carrying one account, so the query orders by
        // id, compared as text, and takes the first: the same save answers each time.
        Statement owner = _db->Prepare(AccountQuery(network));
        if (owner.Bind(accountId).Next()) {
            std::string id = owner.Text(0);
            transaction.Commit();
            return id;
        }
    }
    // An empty account also ends here and gets a new save, linked to nothing.
    SaveState save = Ensure(NextId());
    AccountOf(save, network) = accountId;
    WriteSave(save);
    transaction.Commit();
    return save.id;
}

std::optional<std::string> SaveStore::FindAccount(const std::string& accountId, Network network) const {
    // Unlinked saves hold an empty text in the account columns, so a search for "" would find one
    // of them.
    if (accountId.empty()) return std::nullopt;
    Transaction transaction(*this);
    std::optional<std::string> id;
    {
        Statement owner = _db->Prepare(AccountQuery(network));
        if (owner.Bind(accountId).Next()) id = owner.Text(0);
    }
    transaction.Commit();
    return id;
}

// Replaces the save's account on that network and makes the save when needed. Other saves carrying
// the account are not touched.
void SaveStore::Link(const std::string& id, const std::string& accountId, Network network) {
    Transaction transaction(*this);
    SaveState save = Ensure(id);
    AccountOf(save, network) = accountId;
    WriteSave(save);
    transaction.Commit();
}

bool SaveStore::Remove(const std::string& id) {
    Transaction transaction(*this);
    _db->Prepare("DELETE FROM saves WHERE id = ?1").Bind(id).Run();
    // Counts the row of saves alone; the child rows that go by cascade are not in this number.
    bool removed = sqlite3_changes(_db->db) > 0;
    transaction.Commit();
    return removed;
}

// Records a store transaction once. The transaction id is the primary key, so a repeat is ignored
// and answers false, which tells the caller that this purchase was counted before, also across
// restarts.
bool SaveStore::Credit(const std::string& transaction, const std::string& saveId,
                       const std::string& product) {
    Transaction transaction_(*this);
    _db->Prepare("INSERT OR IGNORE INTO credits (transaction_id, save_id, product) VALUES (?1, ?2, ?3)")
        .Bind(transaction, saveId, product)
        .Run();
    const bool added = sqlite3_changes(_db->db) > 0;
    transaction_.Commit();
    return added;
}

// A product bought several times appears once. An id without credits gives an empty set, and no
// save is made for it.
std::set<std::string> SaveStore::CreditedProducts(const std::string& saveId) const {
    Transaction transaction(*this);
    std::set<std::string> products;
    {
        Statement credited = _db->Prepare("SELECT DISTINCT product FROM credits WHERE save_id = ?1");
        credited.Bind(saveId);
        while (credited.Next()) products.insert(credited.Text(0));
    }
    transaction.Commit();
    return products;
}

// Notes a merge without carrying it out; TakeMerge does that later. A save has one target, so a
// second note for it replaces the first.
void SaveStore::SetMerge(const std::string& from, const std::string& into) {
    Transaction transaction(*this);
    _db->Prepare("INSERT OR REPLACE INTO merges (from_id, into_id) VALUES (?1, ?2)").Bind(from, into).Run();
    transaction.Commit();
}

// Carries out a noted merge and gives the id to go on with, or nothing when none was noted.
// Deleting the note in the same transaction means the merge is told once, and comes back if it
// fails.
std::optional<std::string> SaveStore::TakeMerge(const std::string& from) {
    Transaction transaction(*this);
    std::optional<std::string> into;
    {
        Statement merge = _db->Prepare("SELECT into_id FROM merges WHERE from_id = ?1");
        if (merge.Bind(from).Next()) into = merge.Text(0);
    }
    if (into) {
        _db->Prepare("DELETE FROM merges WHERE from_id = ?1").Bind(from).Run();
        // A save merged into itself would be deleted by Merge's last step, so its note is just
        // dropped.
        if (*into != from) Merge(from, *into);
    }
    transaction.Commit();
    return into;
}

// Moves what `from` has into `into` and deletes `from`. The two ids must differ and the caller
// must hold the transaction, since the steps make sense only together.
void SaveStore::Merge(const std::string& from, const std::string& into) {
    const std::optional<SaveState> gone = Read(from);
    if (!gone) return;  // a save this server never kept: nothing to take over
    // A save made by the merge goes on with the other's energy and day, not a refill of its own.
    const bool made = !Read(into);
    // `made` had to be settled before this call, which creates the missing save and gives it a
    // refill.
    SaveState save = Ensure(into);
    if (made) {
        save.energy = gone->energy;
        save.bonus = 0;
        save.refillDay = gone->refillDay;
    }
    // The connect that tells the merge is the merged-away save's: it reports that save's energy
    // of the day, not a refill the player never saw.
    save.gift = gone->gift;
    // The main story stands where the save further in it stands; its tokens go with it, the
    // other's filling in the ones it lacks.
    const bool further = gone->stepped && (!save.stepped || gone->position > save.position);
    // If the save that goes stands in chapter 4 and the other in chapter 2, it is the one ahead:
    // its position is taken, and its value wins for a token that both have.
    const SaveState& ahead = further ? *gone : save;
    const SaveState& behind = further ? save : *gone;
    engine::Json tokens = behind.tokens;
    for (const auto& [name, value] : ahead.tokens.items()) tokens[name] = value;
    save.position = ahead.position;
    save.stepped = save.stepped || gone->stepped;
    save.lastPlayed = std::max(save.lastPlayed, gone->lastPlayed);
    // Daily energy is not added up, or two saves would give two refills: 3 and 5 make 5. Bonus
    // energy is added: 2 and 4 make 6.
    save.energy = std::max(save.energy, gone->energy);
    save.bonus = Sum(save.bonus, gone->bonus);
    // An account already linked to the remaining save is kept; the other's fills an empty place
    // only.
    if (save.accountId.empty()) save.accountId = gone->accountId;
    if (save.appleAccountId.empty()) save.appleAccountId = gone->appleAccountId;
    WriteSave(save);
    // The merged set replaces the old rows as a whole, so the plain INSERT below meets no
    // duplicate names.
    _db->Prepare("DELETE FROM tokens WHERE save_id = ?1").Bind(into).Run();
    for (const auto& [name, value] : tokens.items())
        _db->Prepare("INSERT INTO tokens (save_id, name, value) VALUES (?1, ?2, ?3)")
            .Bind(into, name, value.is_string() ? value.get<std::string>() : engine::DumpJson(value))
            .Run();
    for (const auto& [chapter, value] : gone->chapters) {
        auto mine = save.chapters.find(chapter);
        // The higher value wins, so a chapter does not fall back through a merge; equal values
        // need no write.
        if (mine == save.chapters.end() || mine->second < value) WriteChapter(into, chapter, value);
    }
    for (const auto& [story, state] : gone->stories) {
        auto mine = save.stories.find(story);
        if (mine == save.stories.end()) {
            WriteStory(into, story, state);
            continue;
        }
        StoryState merged = mine->second;
        // Position goes with progress, as a place in the story fits only the progress it was
        // reached with. On a tie the remaining save keeps its own.
        if (state.progress > merged.progress) {
            merged.progress = state.progress;
            merged.position = state.position;
        }
        // The offer runs from when either save first saw it.
        if (state.offered && (!merged.offered || *state.offered < *merged.offered))
            merged.offered = state.offered;
        if (!(merged == mine->second)) WriteStory(into, story, merged);
    }
    for (const auto& image : gone->images)
        _db->Prepare("INSERT OR IGNORE INTO images (save_id, image) VALUES (?1, ?2)").Bind(into, image).Run();
    // What either bought, and the merges still to be told that named the save that goes.
    _db->Prepare("UPDATE credits SET save_id = ?2 WHERE save_id = ?1").Bind(from, into).Run();
    // If A was noted to go into B and B now goes into C, the note for A must name C; otherwise
    // TakeMerge would bring B back as a new save.
    _db->Prepare("UPDATE merges SET into_id = ?2 WHERE into_id = ?1").Bind(from, into).Run();
    // Last, because the cascade takes the old save's tokens, chapters, images and stories with it.
    _db->Prepare("DELETE FROM saves WHERE id = ?1").Bind(from).Run();
}

// Ties a device to the first sponsor it names; a later one changes nothing and gives false, as do
// an empty id and a device naming itself.
bool SaveStore::AddSponsor(const std::string& myId, const std::string& sponsorId) {
    if (myId.empty() || sponsorId.empty() || myId == sponsorId) return false;
    Transaction transaction(*this);
    _db->Prepare(
           "INSERT INTO devices (device_id, sponsor_id) VALUES (?1, ?2) ON CONFLICT (device_id) DO NOTHING")
        .Bind(myId, sponsorId)
        .Run();
    bool added = sqlite3_changes(_db->db) > 0;
    transaction.Commit();
    return added;
}

int SaveStore::SponsoredCount(const std::string& sponsorId) const {
    Transaction transaction(*this);
    int count = 0;
    {
        Statement sponsored = _db->Prepare("SELECT COUNT(*) FROM devices WHERE sponsor_id = ?1");
        if (sponsored.Bind(sponsorId).Next()) count = static_cast<int>(sponsored.Int(0));
    }
    transaction.Commit();
    return count;
}

// Gives a copy: changing it does not change the store. An unknown id gets a new save and the day's
// refill is applied, so this call can write; Find is the one that just looks.
SaveState SaveStore::Get(const std::string& id) {
    Transaction transaction(*this);
    SaveState save = Ensure(id);
    transaction.Commit();
    return save;
}

std::optional<SaveState> SaveStore::Find(const std::string& id) const {
    Transaction transaction(*this);
    std::optional<SaveState> save = Read(id);
    transaction.Commit();
    return save;
}

// Pays for one step and moves the save to `to`, in one transaction, so neither happens without the
// other. Daily energy goes first, then bonus. The main story and side stories draw on the same
// energy. The caller has checked that `to` is a screen.
bool SaveStore::Spend(const std::string& id, const StoryPosition& to, int story) {
    Transaction transaction(*this);
    SaveState save = Ensure(id);
    if (save.energy > 0) {
        --save.energy;
    } else if (save.bonus > 0) {
        --save.bonus;
    } else {
        // Nothing was spent, but Ensure may have made or refilled the save, and that has to be
        // kept.
        transaction.Commit();
        return false;
    }
    if (story > 0) {
        StoryState& state = save.stories[story];
        state.position = to;
        // A story not yet begun, or one finished and played again, goes to 1; a value between is
        // left as it is.
        if (state.progress < 1 || state.progress >= Completed) state.progress = 1;
        WriteStory(id, story, state);
    } else {
        // Leaving a chapter completes it. A step from chapter 2 to chapter 3 stores Completed for
        // 2 and raises 3 from -1 or 0 to 1; a chapter entered before keeps its higher value.
        if (to.chapitre != save.position.chapitre) {
            Value(save, save.position.chapitre) = Completed;
            WriteChapter(id, save.position.chapitre, Completed);
        }
        int& entered = Value(save, to.chapitre);
        if (entered < 1) entered = 1;
        WriteChapter(id, to.chapitre, entered);
        save.position = to;
    }
    save.stepped = true;
    save.lastPlayed = NowLocked();
    WriteSave(save);
    transaction.Commit();
    return true;
}

void SaveStore::SetToken(const std::string& id, const std::string& name, const std::string& value) {
    Transaction transaction(*this);
    // Called for its effect: the token row must refer to an existing save.
    Ensure(id);
    _db->Prepare(
           "INSERT INTO tokens (save_id, name, value) VALUES (?1, ?2, ?3) "
           "ON CONFLICT (save_id, name) DO UPDATE SET value = excluded.value")
        .Bind(id, name, value)
        .Run();
    transaction.Commit();
}

// Moves the main story to the start of a chapter without charging energy. False means the chapter
// is not open, and nothing moves. Choosing the current chapter without `reset` answers true and
// keeps the place in it.
bool SaveStore::SetChapter(const std::string& id, int chapter, bool reset) {
    Transaction transaction(*this);
    SaveState save = Ensure(id);
    int& value = Value(save, chapter);
    if (value < 0) {
        transaction.Commit();
        return false;
    }
    if (reset || save.position.chapitre != chapter) {
        save.position = {chapter, 1, 1};
        // A finished chapter becomes Replaying, an open but unplayed one goes from 0 to 1, and
        // other values stay.
        if (value >= Completed)
            value = Replaying;
        else if (value < 1)
            value = 1;
        WriteChapter(id, chapter, value);
        WriteSave(save);
    }
    transaction.Commit();
    return true;
}

// Marks the current chapter finished and opens the next, without moving the position. A next
// chapter that already has 0 or more keeps its value.
void SaveStore::CompleteChapter(const std::string& id) {
    Transaction transaction(*this);
    SaveState save = Ensure(id);
    WriteChapter(id, save.position.chapitre, Completed);
    // At the largest int there is no next number, and adding 1 would overflow.
    if (save.position.chapitre < INT32_MAX) {
        int next = Value(save, save.position.chapitre + 1);
        if (next < 0) WriteChapter(id, save.position.chapitre + 1, 0);
    }
    transaction.Commit();
}

// The main story's place comes from the save itself. A side story without a stored place, because
// it is new or finished, gives `start`, so the caller passes that story's own first screen.
StoryPosition SaveStore::PositionIn(const std::string& id, int story, const StoryPosition& start) {
    Transaction transaction(*this);
    SaveState save = Ensure(id);
    transaction.Commit();
    if (story <= 0) return save.position;
    auto it = save.stories.find(story);
    return it != save.stories.end() && it->second.position ? *it->second.position : start;
}

// The side-story counterpart of SetChapter, without its check that the chapter is open. The place
// is kept when the chapter is already the current one and `reset` is false.
void SaveStore::SetStoryChapter(const std::string& id, int story, int chapter, bool reset) {
    Transaction transaction(*this);
    SaveState save = Ensure(id);
    StoryState& state = save.stories[story];
    if (reset || !state.position || state.position->chapitre != chapter)
        state.position = StoryPosition{chapter, 1, 1};
    if (reset || state.progress < 1 || state.progress >= Completed) state.progress = 1;
    WriteStory(id, story, state);
    transaction.Commit();
}

void SaveStore::CompleteStory(const std::string& id, int story) {
    Transaction transaction(*this);
    SaveState save = Ensure(id);
    StoryState& state = save.stories[story];
    state.progress = Completed;
    // With the position gone, PositionIn answers the story's start if it is played again. The
    // offer time stays.
    state.position.reset();
    WriteStory(id, story, state);
    transaction.Commit();
}

// The first call fixes the time and later calls return that same time, so asking again does not
// lengthen an offer.
int64_t SaveStore::OfferedAt(const std::string& id, int story) {
    Transaction transaction(*this);
    SaveState save = Ensure(id);
    StoryState& state = save.stories[story];
    if (!state.offered) {
        state.offered = NowLocked();
        WriteStory(id, story, state);
    }
    transaction.Commit();
    return *state.offered;
}

std::vector<int> SaveStore::ChapterValues(const std::string& id, int count) {
    Transaction transaction(*this);
    SaveState save = Ensure(id);
    transaction.Commit();
    std::vector<int> values;
    for (int chapter = 1; chapter <= count; ++chapter) {
        auto it = save.chapters.find(chapter);
        // The defaults repeat those of Value. With 1 completed, 2 at 1 and 3 not stored, a count
        // of 3 gives Completed, 1, -1; a count of 0 gives an empty list.
        values.push_back(it != save.chapters.end() ? it->second : chapter == 1 ? 0 : -1);
    }
    return values;
}

// Gaining an image twice leaves one row and is no error.
void SaveStore::GainImage(const std::string& id, const std::string& image) {
    Transaction transaction(*this);
    Ensure(id);
    _db->Prepare("INSERT OR IGNORE INTO images (save_id, image) VALUES (?1, ?2)").Bind(id, image).Run();
    transaction.Commit();
}

// Hands over the energy the last refill added and clears it, so a second call gives 0 until
// another refill adds some. The energy itself was credited by Refill and is not changed here.
int SaveStore::TakeGift(const std::string& id) {
    Transaction transaction(*this);
    SaveState save = Ensure(id);
    int gift = save.gift;
    if (gift != 0) {
        save.gift = 0;
        WriteSave(save);
    }
    transaction.Commit();
    return gift;
}

void SaveStore::SetEnergy(const std::string& id, int energy, int bonus) {
    Transaction transaction(*this);
    // The day's refill happens in this call, before the new numbers go in, so an energy of 0 stays
    // 0 until the next UTC day.
    SaveState save = Ensure(id);
    save.energy = energy;
    save.bonus = bonus;
    WriteSave(save);
    transaction.Commit();
}

}  // namespace gameserver
