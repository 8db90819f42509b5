#pragma once
// The saves the server keeps: position, energy, tokens, chapter progress, gained images and the
// account each save is linked to, with the referrals by device and the pending merges. Energy is
// per save and refilled to the daily amount on the first use of each UTC day.
// Kept in SQLite: one database file in the data folder (Open), in WAL mode, else in memory. Every
// call is one transaction; a Transaction held across several calls (one request) makes them one,
// so a request commits all its changes or none, even when the process is killed. Thread-safe:
// actions and tests touch it from different threads.
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Json.h"
#include "tools/gameserver/StorySource.h"

namespace gameserver {

// The sign-in networks a save can be linked to; each has its own account ids.
enum class Network { Facebook, Apple };

// Where a save stands in one side or event story.
struct StoryState {
    std::optional<StoryPosition> position;  // none: at the story's start
    int progress = 0;                       // 0 not started, 1 to 99 under way, 100 finished
    std::optional<int64_t> offered;         // an event story: first offered (Unix seconds)
    friend bool operator==(const StoryState&, const StoryState&) = default;
};

struct SaveState {
    std::string id;
    int energy = 0;
    int bonus = 0;
    int64_t refillDay = -1;  // UTC day of the last refill
    StoryPosition position;
    bool stepped = false;  // has progress beyond its first screen
    int64_t lastPlayed = 0;
    engine::Json tokens = engine::Json::object();
    std::string accountId;       // the Facebook account the save is linked to, if any
    std::string appleAccountId;  // the Apple account the save is linked to, if any
    // Absolute chapter id to its progress value: below 0 locked, 0 available, 1 to 99 in
    // progress, 100 completed, above 100 replayed. A chapter not listed is locked, but the first.
    std::map<int, int> chapters;
    std::set<std::string> images;       // gained collectible images
    int gift = 0;                       // energy of the day's refill not yet reported by a connect
    std::map<int, StoryState> stories;  // side and event stories by number
};

// The database refused a read or a write; the transaction it was part of is rolled back.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SaveStore {
public:
    using Clock = std::function<int64_t()>;  // Unix seconds
    static constexpr int DailyEnergy = 20;
    static constexpr const char* FileName = "saves.db";
    // The store of earlier versions, read once into a new database, then kept aside.
    static constexpr const char* OldFileName = "saves.json";
    static constexpr int SchemaVersion = 2;
    static constexpr int Completed = 100;
    static constexpr int Replaying = 101;

    // Holds the store for one unit of work: the calls made meanwhile (from this thread) commit
    // together at Commit, or none of them when it goes without. Nested ones join the outermost.
    class Transaction {
    public:
        explicit Transaction(const SaveStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // Throws StoreError when the database refuses the commit (nothing is kept then).
        void Commit();

    private:
        const SaveStore& _store;
        std::unique_lock<std::recursive_mutex> _lock;
        bool _done = false;
    };

    // In memory until Open.
    explicit SaveStore(StoryPosition start, Clock clock = {});
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // Keeps the saves in `folder` (made when missing) from now on, carrying on from what is
    // there; the saves of an older version's file are taken over. A database or old file that
    // cannot be read is moved aside and the store starts empty (a warning in `error`). False,
    // the reason in `error`, when the folder or database cannot be made, the database was
    // made by a newer version, or a table is missing or has other columns (left as it is, for a
    // look). A folder made here is 0700, the database 0600.
    bool Open(const std::filesystem::path& folder, std::string* error = nullptr);

    // "ok", or what is wrong with the database (its own check, then the saves' links).
    std::string Check();

    int64_t Now() const;
    void SetClock(Clock clock);

    // A new save at the story's start with the day's energy.
    std::string Issue();
    // The save linked to an account id; a new one linked to it when there is none.
    std::string ForAccount(const std::string& accountId, Network network = Network::Facebook);
    // The save linked to an account id, if any.
    std::optional<std::string> FindAccount(const std::string& accountId, Network network) const;
    // Links the save (made when new) to the account.
    void Link(const std::string& id, const std::string& accountId, Network network);
    // Forgets the save, its links with it; false when it was not known.
    bool Remove(const std::string& id);

    // Records a store transaction credited to a save; false when it was credited before.
    bool Credit(const std::string& transaction, const std::string& saveId, const std::string& product);
    // The products credited to a save, as their notices named them.
    std::set<std::string> CreditedProducts(const std::string& saveId) const;

    // Merges: `from` now lives on as `into`; the next connect of `from` is told so once.
    void SetMerge(const std::string& from, const std::string& into);
    // The save `from` lives on as, told once. `into` takes `from` over then: what either of
    // them bought, the further of their positions with its tokens (the other's filling in), the
    // further progress of each chapter and side story, the gained images, the larger energy and
    // both bonuses (a save the merge makes goes on with the other's energy), the energy of the
    // day `from` had still to report, the account links it lacks; then `from` is forgotten.
    std::optional<std::string> TakeMerge(const std::string& from);

    // Referrals by short device id: one sponsor per device, never itself. False when refused.
    bool AddSponsor(const std::string& myId, const std::string& sponsorId);
    int SponsoredCount(const std::string& sponsorId) const;

    // The save after its daily refill; made when the id is new to this server.
    SaveState Get(const std::string& id);
    std::optional<SaveState> Find(const std::string& id) const;

    // One energy, regular before bonus, and the new position; false (nothing changed) when out.
    // Moving into another chapter completes the one left; the chapter entered is in progress.
    // In a side story (`story` above 0) the story is under way from its first step on, a
    // finished one again when replayed.
    bool Spend(const std::string& id, const StoryPosition& to, int story = 0);
    void SetToken(const std::string& id, const std::string& name, const std::string& value);

    // A jump to a chapter that is not locked: at its start with reset (a completed chapter is
    // then replayed), else where the save stands when it is already there. False when locked.
    bool SetChapter(const std::string& id, int chapter, bool reset);
    // The chapter of the save's position completed and the one after it made available.
    void CompleteChapter(const std::string& id);

    // Where the save stands in a story: the main story's position for 0, else the side story's
    // (`start` when the save has not stepped in it, or finished it).
    StoryPosition PositionIn(const std::string& id, int story, const StoryPosition& start);
    // A side story's chapter jump: with reset, or from elsewhere, at the chapter's start; the
    // story is under way (a reset starts it over).
    void SetStoryChapter(const std::string& id, int story, int chapter, bool reset);
    // A side story read to its end: finished, its next reading from the start.
    void CompleteStory(const std::string& id, int story);
    // When an event story was first offered to the save: now, the first time it is asked.
    int64_t OfferedAt(const std::string& id, int story);
    // The progress value of every chapter from 1 to `count`.
    std::vector<int> ChapterValues(const std::string& id, int count);
    void GainImage(const std::string& id, const std::string& image);
    // The energy of the day's refill, reported once.
    int TakeGift(const std::string& id);

    // Energy added to energy: at most the largest amount a save holds.
    static int Sum(int energy, int more);

    // Test switch: the save's numbers now (refill day unchanged).
    void SetEnergy(const std::string& id, int energy, int bonus);

private:
    struct Database;
    // Everything below runs with _mutex held, inside a transaction.
    int64_t NowLocked() const;
    std::optional<SaveState> Read(const std::string& id) const;
    // A stored number within [low, high]; one out of it (a database changed by hand) is taken at
    // the nearer end, with a warning line the first time.
    int64_t InRange(int64_t value, int64_t low, int64_t high, const std::string& id,
                    const std::string& what) const;
    int Narrow(int64_t value, const std::string& id, const std::string& what, int low = INT32_MIN) const;
    SaveState Ensure(const std::string& id);  // made when new, after its daily refill
    std::string NextId();
    void Merge(const std::string& from, const std::string& into);
    void WriteSave(const SaveState& save);
    void WriteChapter(const std::string& id, int chapter, int value);
    void WriteStory(const std::string& id, int story, const StoryState& state);
    void Migrate(const std::filesystem::path& oldFile, std::string* warning);
    // What sets the tables of `db` (a database of schema `version`) apart from the ones this
    // version makes; empty when none.
    static std::string WrongColumns(Database& db, int64_t version);
    // The next save id's row, made again past every id in use when it is gone or damaged; what
    // was done, or empty when the row was sound.
    static std::string RepairNextId(Database& db);
    // What the write-ahead log beside `file` lost to damage, as the refusal says it; empty when
    // nothing committed is lost, as far as the log shows.
    static std::string LostChanges(Database& db, const std::filesystem::path& file);
    static int& Value(SaveState& save, int chapter);
    void Begin() const;
    void End(bool commit) const;

    mutable std::recursive_mutex _mutex;
    Clock _clock;
    StoryPosition _start;
    std::unique_ptr<Database> _db;
    mutable int _depth = 0;                     // transactions open
    mutable bool _failed = false;               // a nested one ended without commit: the outermost rolls back
    mutable std::set<std::string> _outOfRange;  // stored numbers already reported, by save and field
};

// An action whose store calls, all of them, are one transaction: committed when it returns, rolled
// back when it throws.
template <class Action>
auto InOneTransaction(std::shared_ptr<SaveStore> store, Action action) {
    return [store = std::move(store), action = std::move(action)](const auto& request) {
        SaveStore::Transaction transaction(*store);
        auto reply = action(request);
        transaction.Commit();
        return reply;
    };
}

}  // namespace gameserver
