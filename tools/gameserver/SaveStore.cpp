#include "tools/gameserver/SaveStore.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <system_error>
#include <vector>

#include "engine/AtomicFile.h"

namespace gameserver {

namespace {
engine::Json PositionJson(const StoryPosition& at) {
    return engine::Json::array({at.chapitre, at.scene, at.phrase});
}

StoryPosition PositionOf(const engine::Json& value, StoryPosition fallback) {
    if (!value.is_array() || value.size() != 3) return fallback;
    for (const auto& n : value)
        if (!n.is_number_integer()) return fallback;
    return {value[0].get<int>(), value[1].get<int>(), value[2].get<int>()};
}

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

engine::Json ToJson(const std::map<int, StoryState>& stories) {
    engine::Json out = engine::Json::object();
    for (const auto& [story, state] : stories) {
        engine::Json entry{{"progress", state.progress}};
        if (state.position) entry["position"] = PositionJson(*state.position);
        if (state.offered) entry["offered"] = *state.offered;
        out[std::to_string(story)] = std::move(entry);
    }
    return out;
}

std::map<int, StoryState> StoriesFromJson(const engine::Json& j) {
    std::map<int, StoryState> stories;
    if (!j.is_object()) return stories;
    for (const auto& [key, value] : j.items()) {
        int story = 0;
        auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), story);
        if (ec != std::errc() || ptr != key.data() + key.size() || story <= 0 || !value.is_object()) continue;
        StoryState state;
        state.progress = Member(value, "progress", 0);
        if (auto it = value.find("position"); it != value.end()) {
            StoryPosition at = PositionOf(*it, {0, 0, 0});
            if (at.chapitre > 0) state.position = at;
        }
        if (auto it = value.find("offered"); it != value.end() && it->is_number_integer())
            state.offered = it->get<int64_t>();
        stories[story] = state;
    }
    return stories;
}

engine::Json ToJson(const SaveState& save) {
    engine::Json chapters = engine::Json::object();
    for (const auto& [chapter, value] : save.chapters) chapters[std::to_string(chapter)] = value;
    engine::Json images = engine::Json::array();
    for (const auto& image : save.images) images.push_back(image);
    return engine::Json{{"energy", save.energy},
                        {"bonus", save.bonus},
                        {"refillDay", save.refillDay},
                        {"position", PositionJson(save.position)},
                        {"stepped", save.stepped},
                        {"lastPlayed", save.lastPlayed},
                        {"tokens", save.tokens},
                        {"accountId", save.accountId},
                        {"appleAccountId", save.appleAccountId},
                        {"chapters", chapters},
                        {"images", images},
                        {"gift", save.gift},
                        {"stories", ToJson(save.stories)}};
}

SaveState FromJson(const std::string& id, const engine::Json& j, StoryPosition start) {
    SaveState save;
    save.id = id;
    save.energy = Member(j, "energy", 0);
    save.bonus = Member(j, "bonus", 0);
    save.refillDay = Member<int64_t>(j, "refillDay", -1);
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
}  // namespace

SaveStore::SaveStore(StoryPosition start, Clock clock) : _clock(std::move(clock)), _start(start) {}

bool SaveStore::Open(const std::filesystem::path& folder, std::string* error) {
    std::lock_guard lock(_mutex);
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("cannot make the data folder " + folder.string());
    _file = folder / FileName;
    std::string text;
    auto read = engine::AtomicFile::Read(_file, text);
    if (read == engine::AtomicFile::ReadResult::Missing) return true;
    auto document = read == engine::AtomicFile::ReadResult::Ok ? engine::ParseJson(text) : std::nullopt;
    if (!document || !document->is_object()) {
        // Keep the unreadable file for a look later rather than writing over it.
        engine::AtomicFile::MoveAside(_file, "unreadable");
        if (error) *error = "the saves file could not be read; moved aside, starting empty";
        return true;
    }
    _nextId = std::max<int64_t>(_nextId, Member<int64_t>(*document, "nextId", _nextId));
    if (auto it = document->find("saves"); it != document->end() && it->is_object())
        for (const auto& [id, save] : it->items())
            if (save.is_object()) _saves[id] = FromJson(id, save, _start);
    return true;
}

void SaveStore::Persist() {
    if (!_dirty || _file.empty()) return;
    engine::Json saves = engine::Json::object();
    for (const auto& [id, save] : _saves) saves[id] = ToJson(save);
    engine::Json document{{"nextId", _nextId}, {"saves", std::move(saves)}};
    if (engine::AtomicFile::Write(_file, engine::DumpJson(document, 1), 0600)) _dirty = false;
}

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
        fresh.chapters[_start.chapitre] = 0;
        it = _saves.emplace(id, std::move(fresh)).first;
        _dirty = true;
    }
    Refill(it->second);
    return it->second;
}

void SaveStore::Refill(SaveState& save) {
    int64_t now = NowLocked();
    int64_t day = now >= 0 ? now / 86400 : (now - 86399) / 86400;
    if (day == save.refillDay) return;
    save.refillDay = day;
    if (save.energy < DailyEnergy) {
        save.gift = DailyEnergy - save.energy;
        save.energy = DailyEnergy;
    }
    _dirty = true;
}

int& SaveStore::Value(SaveState& save, int chapter) {
    auto it = save.chapters.find(chapter);
    if (it == save.chapters.end()) it = save.chapters.emplace(chapter, chapter == 1 ? 0 : -1).first;
    return it->second;
}

std::string SaveStore::Issue() {
    std::lock_guard lock(_mutex);
    std::string id = std::to_string(_nextId++);
    Locked(id);
    Persist();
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
    _dirty = true;
    Persist();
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
    _dirty = true;
    Persist();
}

bool SaveStore::Remove(const std::string& id) {
    std::lock_guard lock(_mutex);
    if (_saves.erase(id) == 0) return false;
    _dirty = true;
    Persist();
    return true;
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
    SaveState save = Locked(id);
    Persist();
    return save;
}

std::optional<SaveState> SaveStore::Find(const std::string& id) const {
    std::lock_guard lock(_mutex);
    auto it = _saves.find(id);
    if (it == _saves.end()) return std::nullopt;
    return it->second;
}

bool SaveStore::Spend(const std::string& id, const StoryPosition& to, int story) {
    std::lock_guard lock(_mutex);
    SaveState& save = Locked(id);
    if (save.energy > 0)
        --save.energy;
    else if (save.bonus > 0)
        --save.bonus;
    else {
        Persist();
        return false;
    }
    if (story > 0) {
        StoryState& state = save.stories[story];
        state.position = to;
        if (state.progress < 1 || state.progress >= Completed) state.progress = 1;
    } else {
        if (to.chapitre != save.position.chapitre) Value(save, save.position.chapitre) = Completed;
        int& entered = Value(save, to.chapitre);
        if (entered < 1) entered = 1;
        save.position = to;
    }
    save.stepped = true;
    save.lastPlayed = NowLocked();
    _dirty = true;
    Persist();
    return true;
}

void SaveStore::SetToken(const std::string& id, const std::string& name, const std::string& value) {
    std::lock_guard lock(_mutex);
    Locked(id).tokens[name] = value;
    _dirty = true;
    Persist();
}

bool SaveStore::SetChapter(const std::string& id, int chapter, bool reset) {
    std::lock_guard lock(_mutex);
    SaveState& save = Locked(id);
    int& value = Value(save, chapter);
    if (value < 0) {
        Persist();
        return false;
    }
    if (reset || save.position.chapitre != chapter) {
        save.position = {chapter, 1, 1};
        if (value >= Completed)
            value = Replaying;
        else if (value < 1)
            value = 1;
    }
    _dirty = true;
    Persist();
    return true;
}

void SaveStore::CompleteChapter(const std::string& id) {
    std::lock_guard lock(_mutex);
    SaveState& save = Locked(id);
    Value(save, save.position.chapitre) = Completed;
    int& next = Value(save, save.position.chapitre + 1);
    if (next < 0) next = 0;
    _dirty = true;
    Persist();
}

StoryPosition SaveStore::PositionIn(const std::string& id, int story, const StoryPosition& start) {
    std::lock_guard lock(_mutex);
    SaveState& save = Locked(id);
    Persist();
    if (story <= 0) return save.position;
    auto it = save.stories.find(story);
    return it != save.stories.end() && it->second.position ? *it->second.position : start;
}

void SaveStore::SetStoryChapter(const std::string& id, int story, int chapter, bool reset) {
    std::lock_guard lock(_mutex);
    StoryState& state = Locked(id).stories[story];
    if (reset || !state.position || state.position->chapitre != chapter)
        state.position = StoryPosition{chapter, 1, 1};
    if (reset || state.progress < 1 || state.progress >= Completed) state.progress = 1;
    _dirty = true;
    Persist();
}

void SaveStore::CompleteStory(const std::string& id, int story) {
    std::lock_guard lock(_mutex);
    StoryState& state = Locked(id).stories[story];
    state.progress = Completed;
    state.position.reset();
    _dirty = true;
    Persist();
}

int64_t SaveStore::OfferedAt(const std::string& id, int story) {
    std::lock_guard lock(_mutex);
    StoryState& state = Locked(id).stories[story];
    if (!state.offered) {
        state.offered = NowLocked();
        _dirty = true;
    }
    Persist();
    return *state.offered;
}

std::vector<int> SaveStore::ChapterValues(const std::string& id, int count) {
    std::lock_guard lock(_mutex);
    SaveState& save = Locked(id);
    std::vector<int> values;
    for (int chapter = 1; chapter <= count; ++chapter) {
        auto it = save.chapters.find(chapter);
        values.push_back(it != save.chapters.end() ? it->second : chapter == 1 ? 0 : -1);
    }
    Persist();
    return values;
}

void SaveStore::GainImage(const std::string& id, const std::string& image) {
    std::lock_guard lock(_mutex);
    Locked(id).images.insert(image);
    _dirty = true;
    Persist();
}

int SaveStore::TakeGift(const std::string& id) {
    std::lock_guard lock(_mutex);
    SaveState& save = Locked(id);
    int gift = save.gift;
    if (gift != 0) {
        save.gift = 0;
        _dirty = true;
    }
    Persist();
    return gift;
}

void SaveStore::SetEnergy(const std::string& id, int energy, int bonus) {
    std::lock_guard lock(_mutex);
    SaveState& save = Locked(id);
    save.energy = energy;
    save.bonus = bonus;
    _dirty = true;
    Persist();
}

}  // namespace gameserver
