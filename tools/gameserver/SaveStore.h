#pragma once
// The saves the server keeps, for as long as it runs: position, energy, tokens and the account
// each save is linked to. Energy is per save and refilled to the daily amount on the first use
// of each UTC day. Thread-safe: actions and tests touch it from different threads.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/Json.h"
#include "tools/gameserver/StorySource.h"

namespace gameserver {

// The sign-in networks a save can be linked to; each has its own account ids.
enum class Network { Facebook, Apple };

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
};

class SaveStore {
public:
    using Clock = std::function<int64_t()>;  // Unix seconds
    static constexpr int DailyEnergy = 20;

    explicit SaveStore(StoryPosition start, Clock clock = {});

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

    // Merges: `from` now lives on as `into`; the next connect of `from` is told so once.
    void SetMerge(const std::string& from, const std::string& into);
    std::optional<std::string> TakeMerge(const std::string& from);

    // Referrals by short device id: one sponsor per device, never itself. False when refused.
    bool AddSponsor(const std::string& myId, const std::string& sponsorId);
    int SponsoredCount(const std::string& sponsorId) const;

    // The save after its daily refill; made when the id is new to this server.
    SaveState Get(const std::string& id);
    std::optional<SaveState> Find(const std::string& id) const;

    // One energy, regular before bonus, and the new position; false (nothing changed) when out.
    bool Spend(const std::string& id, const StoryPosition& to);
    void SetToken(const std::string& id, const std::string& name, const std::string& value);

    // Test switch: the save's numbers now (refill day unchanged).
    void SetEnergy(const std::string& id, int energy, int bonus);

private:
    int64_t NowLocked() const;                 // _mutex held
    SaveState& Locked(const std::string& id);  // _mutex held
    void Refill(SaveState& save);              // _mutex held

    mutable std::mutex _mutex;
    Clock _clock;
    StoryPosition _start;
    int64_t _nextId = 100001;
    std::map<std::string, SaveState> _saves;
    std::map<std::string, std::string> _merges;
    std::map<std::string, std::string> _sponsors;  // device -> sponsor
};

}  // namespace gameserver
