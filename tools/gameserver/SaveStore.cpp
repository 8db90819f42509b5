#include "tools/gameserver/SaveStore.h"

#include <chrono>

namespace gameserver {

SaveStore::SaveStore(StoryPosition start, Clock clock) : _clock(std::move(clock)), _start(start) {}

int64_t SaveStore::Now() const {
    std::lock_guard lock(_mutex);
    return NowLocked();
}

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

SaveState& SaveStore::Locked(const std::string& id) {
    auto it = _saves.find(id);
    if (it == _saves.end()) {
        SaveState fresh;
        fresh.id = id;
        fresh.position = _start;
        it = _saves.emplace(id, std::move(fresh)).first;
    }
    Refill(it->second);
    return it->second;
}

void SaveStore::Refill(SaveState& save) {
    int64_t now = NowLocked();
    int64_t day = now >= 0 ? now / 86400 : (now - 86399) / 86400;
    if (day == save.refillDay) return;
    save.refillDay = day;
    if (save.energy < DailyEnergy) save.energy = DailyEnergy;
}

std::string SaveStore::Issue() {
    std::lock_guard lock(_mutex);
    std::string id = std::to_string(_nextId++);
    Locked(id);
    return id;
}

namespace {
std::string& AccountOf(SaveState& save, Network network) {
    return network == Network::Apple ? save.appleAccountId : save.accountId;
}
const std::string& AccountOf(const SaveState& save, Network network) {
    return network == Network::Apple ? save.appleAccountId : save.accountId;
}
}  // namespace

std::string SaveStore::ForAccount(const std::string& accountId, Network network) {
    std::lock_guard lock(_mutex);
    for (const auto& [id, save] : _saves)
        if (!accountId.empty() && AccountOf(save, network) == accountId) return id;
    std::string id = std::to_string(_nextId++);
    AccountOf(Locked(id), network) = accountId;
    return id;
}

std::optional<std::string> SaveStore::FindAccount(const std::string& accountId, Network network) const {
    std::lock_guard lock(_mutex);
    if (accountId.empty()) return std::nullopt;
    for (const auto& [id, save] : _saves)
        if (AccountOf(save, network) == accountId) return id;
    return std::nullopt;
}

void SaveStore::Link(const std::string& id, const std::string& accountId, Network network) {
    std::lock_guard lock(_mutex);
    AccountOf(Locked(id), network) = accountId;
}

bool SaveStore::Remove(const std::string& id) {
    std::lock_guard lock(_mutex);
    return _saves.erase(id) > 0;
}

void SaveStore::SetMerge(const std::string& from, const std::string& into) {
    std::lock_guard lock(_mutex);
    _merges[from] = into;
}

std::optional<std::string> SaveStore::TakeMerge(const std::string& from) {
    std::lock_guard lock(_mutex);
    auto it = _merges.find(from);
    if (it == _merges.end()) return std::nullopt;
    std::string into = it->second;
    _merges.erase(it);
    return into;
}

bool SaveStore::AddSponsor(const std::string& myId, const std::string& sponsorId) {
    std::lock_guard lock(_mutex);
    if (myId.empty() || sponsorId.empty() || myId == sponsorId || _sponsors.count(myId)) return false;
    _sponsors[myId] = sponsorId;
    return true;
}

int SaveStore::SponsoredCount(const std::string& sponsorId) const {
    std::lock_guard lock(_mutex);
    int count = 0;
    for (const auto& [device, sponsor] : _sponsors)
        if (sponsor == sponsorId) ++count;
    return count;
}

SaveState SaveStore::Get(const std::string& id) {
    std::lock_guard lock(_mutex);
    return Locked(id);
}

std::optional<SaveState> SaveStore::Find(const std::string& id) const {
    std::lock_guard lock(_mutex);
    auto it = _saves.find(id);
    if (it == _saves.end()) return std::nullopt;
    return it->second;
}

bool SaveStore::Spend(const std::string& id, const StoryPosition& to) {
    std::lock_guard lock(_mutex);
    SaveState& save = Locked(id);
    if (save.energy > 0)
        --save.energy;
    else if (save.bonus > 0)
        --save.bonus;
    else
        return false;
    save.position = to;
    save.stepped = true;
    save.lastPlayed = NowLocked();
    return true;
}

void SaveStore::SetToken(const std::string& id, const std::string& name, const std::string& value) {
    std::lock_guard lock(_mutex);
    Locked(id).tokens[name] = value;
}

void SaveStore::SetEnergy(const std::string& id, int energy, int bonus) {
    std::lock_guard lock(_mutex);
    SaveState& save = Locked(id);
    save.energy = energy;
    save.bonus = bonus;
}

}  // namespace gameserver
