/*
 * Mirrors a map of string entries to one JSON document in the data folder. The public calls work
 * on one shared state, under its mutex, and the file is read on the first access after
 * SetDataFolder. Set and Delete change the map first, then rewrite the whole document through
 * Store, and put the old entry back if that fails. A file that cannot be read is moved aside
 * before anything new is written in its place.
 */
#include "engine/ProtectedStorage.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/RunReset.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Written into each document and required by Parse, so changing the number makes existing files
// count as unreadable.
constexpr int Format = 1;
constexpr mode_t OwnerOnly = 0600;

using Entries = std::map<std::string, std::string, std::less<>>;

struct State {
    std::mutex mutex;
    fs::path folder;
    Entries entries;
    // True once a read was tried for this folder, whatever came of it, so a missing or broken file
    // is not read again on each access.
    bool loaded = false;
    // Set while an unreadable file still sits under the store's name: Store then refuses, as
    // writing would destroy it.
    bool saveBlocked = false;
};

State& S() {
    static State state;
    return state;
}

// With its default settings dump() throws on invalid UTF-8, so the serialiser itself is the test:
// text that passes here cannot make the dump in Store throw.
bool IsUtf8(std::string_view text) {
    try {
        (void)json(text).dump();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

// May leave `entries` half filled on false: {"format":1,"entries":{"a":"x","b":2}} adds "a" before
// it fails at "b". The caller clears them.
bool Parse(const std::string& text, Entries& entries) {
    if (!JsonDepthWithin(text)) return false;
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    auto format = doc.find("format");
    auto items = doc.find("entries");
    if (format == doc.end() || !format->is_number_integer() || *format != Format) return false;
    if (items == doc.end() || !items->is_object()) return false;
    for (auto& [key, value] : items->items()) {
        if (!value.is_string()) return false;
        entries.emplace(key, value.get<std::string>());
    }
    return true;
}

// Errors name the file only: a parser's message could quote the secret it choked on.
void EnsureLoaded(State& s) {
    if (s.loaded || s.folder.empty()) return;
    s.loaded = true;
    s.entries.clear();
    s.saveBlocked = false;
    fs::path file = s.folder / ProtectedStorage::FileName;
    std::string text;
    auto result = AtomicFile::Read(file, text);
    if (result == AtomicFile::ReadResult::Missing) return;
    if (result == AtomicFile::ReadResult::Ok && Parse(text, s.entries)) return;
    // Drops what Parse added before it failed; a damaged file yields no entries rather than some
    // of them.
    s.entries.clear();
    if (!AtomicFile::KeepAside(file, "ProtectedStorage", "unreadable")) {
        s.saveBlocked = true;
        Debug::LogError("ProtectedStorage: " + file.string() +
                        " is unreadable and could not be moved aside; saving disabled");
    }
}

// The caller holds the mutex and has run Ready, so the map already contains what the file held;
// otherwise this full rewrite would lose those entries.
bool Store(State& s) {
    if (s.saveBlocked) {
        Debug::LogError("ProtectedStorage: not saving over a file that could not be moved aside");
        return false;
    }
    json items = json::object();
    for (const auto& [key, value] : s.entries) items[key] = value;
    json doc = {{"format", Format}, {"entries", items}};
    return AtomicFile::Write(s.folder / ProtectedStorage::FileName, doc.dump() + "\n", OwnerOnly);
}

// Set and Delete need a folder and log its absence; Get and Keys skip this check and simply find
// nothing.
bool Ready(State& s, std::string_view action) {
    if (s.folder.empty()) {
        Debug::LogError("ProtectedStorage: cannot " + std::string(action) + ", no data folder set");
        return false;
    }
    EnsureLoaded(s);
    return true;
}

}  // namespace

bool ProtectedStorage::Set(std::string_view key, std::string_view value) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!Ready(s, "store a value")) return false;
    // Checked before the map changes: an exception from Store's dump would skip the undo below.
    if (!IsUtf8(key) || !IsUtf8(value)) {
        Debug::LogError("ProtectedStorage: key or value is not valid UTF-8, not stored");
        return false;
    }
    auto it = s.entries.find(key);
    // Stays empty for a new key, which tells the undo whether to restore or erase. With "a" at
    // "1", a failed Set to "2" puts "1" back.
    std::optional<std::string> previous;
    if (it != s.entries.end())
        previous = std::exchange(it->second, std::string(value));
    else
        it = s.entries.emplace(std::string(key), std::string(value)).first;
    if (Store(s)) return true;
    if (previous)
        it->second = std::move(*previous);
    else
        s.entries.erase(it);
    Debug::LogError("ProtectedStorage: could not store \"" + std::string(key) + "\"");
    return false;
}

std::optional<std::string> ProtectedStorage::Get(std::string_view key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.entries.find(key);
    if (it == s.entries.end()) return std::nullopt;
    return it->second;
}

bool ProtectedStorage::Delete(std::string_view key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!Ready(s, "delete a value")) return false;
    auto it = s.entries.find(key);
    // An absent key is already deleted: success, without a write.
    if (it == s.entries.end()) return true;
    std::string previous = std::move(it->second);
    s.entries.erase(it);
    if (Store(s)) return true;
    s.entries.emplace(std::string(key), std::move(previous));
    Debug::LogError("ProtectedStorage: could not delete \"" + std::string(key) + "\"");
    return false;
}

std::vector<std::string> ProtectedStorage::Keys() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    std::vector<std::string> keys;
    for (const auto& entry : s.entries) keys.push_back(entry.first);
    return keys;
}

void ProtectedStorage::SetDataFolder(const fs::path& folder) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // What a killed writer left goes at start-up, not at the first read, which may never come.
    if (!folder.empty()) AtomicFile::RemoveStaleTemporaries(folder / ProtectedStorage::FileName);
    // Only resets the state, so naming the same folder again also forces a fresh read.
    s.folder = folder;
    s.entries.clear();
    s.loaded = false;
    s.saveBlocked = false;
}

fs::path ProtectedStorage::DataFolder() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.folder;
}

void ProtectedStorage::ResetForTests() {
    SetDataFolder({});
}

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::ProtectedStorage", engine::ResetStage::Engine,
                                &engine::ProtectedStorage::ResetForTests);
}  // namespace
