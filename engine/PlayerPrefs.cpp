/*
 * Keeps one map of typed values behind a mutex and mirrors it to a JSON file. Each read, write or
 * delete of a value takes the lock and calls EnsureLoaded, which reads the folder's file once;
 * changes stay in memory and set dirty until Save writes the whole map. SetDataFolder throws the
 * memory away, so the next access loads afresh. Without a folder the values work in memory but
 * cannot be saved.
 */
#include "engine/PlayerPrefs.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/AtomicFile.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/RunReset.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int Format = 1;

using Value = std::variant<int, float, std::string>;

// The mutex is held while the other fields are touched; helpers that take a State& expect it to be
// held already.
struct State {
    std::mutex mutex;
    fs::path folder;
    std::map<std::string, Value, std::less<>> values;
    bool loaded = false;
    bool dirty = false;
    // Set when a corrupt file could not be moved aside: saving would destroy it.
    bool saveBlocked = false;
};

State& S() {
    static State state;
    return state;
}

// Floats are stored as their bit pattern: JSON numbers cannot hold NaN or infinities.
std::string FloatBits(float value) {
    // Eight hex digits and the terminator: 1.0f becomes "3f800000".
    char text[9];
    std::snprintf(text, sizeof text, "%08x", std::bit_cast<uint32_t>(value));
    return text;
}

bool ParseFloatBits(const std::string& text, float& value) {
    uint32_t bits = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bits, 16);
    // from_chars accepts fewer digits and stops at the first foreign character, so length and end
    // are both checked: "3f8" and "3f80000x" fail.
    if (text.size() != 8 || error != std::errc() || end != text.data() + text.size()) return false;
    value = std::bit_cast<float>(bits);
    return true;
}

// Any layout this file never writes counts as corrupt: better kept aside than half-read.
bool Parse(const std::string& text, std::map<std::string, Value, std::less<>>& values) {
    if (!JsonDepthWithin(text)) return false;
    // With false as third argument a syntax error yields a discarded value, not an exception.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_number_integer() || *format != Format) return false;
    static const json none = json::object();
    // A missing section counts as empty, while one that is not an object gives nullptr and makes
    // the whole file corrupt.
    auto section = [&](const char* name) -> const json* {
        auto it = doc.find(name);
        if (it == doc.end()) return &none;
        return it->is_object() ? &*it : nullptr;
    };
    const json* ints = section("ints");
    const json* floats = section("floats");
    const json* strings = section("strings");
    if (!ints || !floats || !strings) return false;
    for (auto& [key, v] : ints->items()) {
        if (!v.is_number_integer()) return false;
        // Read as 64 bits first, so 3000000000 is refused and not narrowed to a wrong int.
        auto n = v.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX || !values.emplace(key, static_cast<int>(n)).second) return false;
    }
    for (auto& [key, v] : floats->items()) {
        float f = 0;
        // emplace fails when the key was already read from an earlier section; a key holds one
        // type, so the file is refused.
        if (!v.is_string() || !ParseFloatBits(v.get_ref<const std::string&>(), f) ||
            !values.emplace(key, f).second)
            return false;
    }
    for (auto& [key, v] : strings->items()) {
        if (!v.is_string() || !values.emplace(key, v.get<std::string>()).second) return false;
    }
    return true;
}

void EnsureLoaded(State& s) {
    // With no folder there is nothing to read, and the values in memory stay.
    if (s.loaded || s.folder.empty()) return;
    // Set before reading, so a file that fails is handled and logged once, not on every access.
    s.loaded = true;
    s.values.clear();
    s.dirty = false;
    s.saveBlocked = false;
    fs::path file = s.folder / PlayerPrefs::FileName;
    std::string text;
    auto result = AtomicFile::Read(file, text);
    if (result == AtomicFile::ReadResult::Missing) return;
    if (result == AtomicFile::ReadResult::Ok && Parse(text, s.values)) return;
    // Parse may have added some values before it failed.
    s.values.clear();
    const char* why = result == AtomicFile::ReadResult::Failed ? "unreadable" : "corrupt";
    if (!AtomicFile::KeepAside(file, "PlayerPrefs", why)) {
        s.saveBlocked = true;
        Debug::LogError("PlayerPrefs: " + file.string() + " is " + why +
                        " and could not be moved aside; starting empty, saving disabled");
    }
}

template <typename T>
T Get(std::string_view key, T defaultValue) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    // get_if gives null when the stored type differs, so an int read as float yields the default,
    // unconverted.
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

void Set(std::string_view key, Value value) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    // A write replaces type and value together: SetFloat on an int key makes it a float key.
    auto it = s.values.find(key);
    if (it == s.values.end())
        s.values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    s.dirty = true;
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Set(key, value);
}
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Get<int>(key, defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Get<float>(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string value) {
    Set(key, std::move(value));
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    // Nothing was removed, so dirty keeps its value.
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

bool PlayerPrefs::Save() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.folder.empty()) {
        Debug::LogError("PlayerPrefs: cannot save, no data folder set");
        return false;
    }
    EnsureLoaded(s);
    if (s.saveBlocked) {
        Debug::LogError("PlayerPrefs: not saving over a corrupt file that could not be moved aside");
        return false;
    }
    // Made as objects so that an empty section is written as {} and not null, which Parse would
    // refuse.
    json ints = json::object(), floats = json::object(), strings = json::object();
    for (const auto& [key, value] : s.values) {
        if (auto* i = std::get_if<int>(&value))
            ints[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            floats[key] = FloatBits(*f);
        else
            strings[key] = std::get<std::string>(value);
    }
    json doc = {{"format", Format}, {"ints", ints}, {"floats", floats}, {"strings", strings}};
    // Without the replace handler dump throws on invalid UTF-8.
    std::string text = doc.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
    if (!AtomicFile::Write(s.folder / FileName, text)) return false;
    // Reached only after a successful write, so a failed Save leaves the changes marked unsaved.
    s.dirty = false;
    return true;
}

bool PlayerPrefs::IsDirty() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.dirty;
}

void PlayerPrefs::SetDataFolder(const fs::path& folder) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.folder = folder;
    s.values.clear();
    s.loaded = false;
    s.dirty = false;
    s.saveBlocked = false;
}

fs::path PlayerPrefs::DataFolder() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.folder;
}

void PlayerPrefs::ReloadForTests() {
    // DataFolder returns a copy and releases the mutex before SetDataFolder locks it; holding it
    // across both would deadlock.
    SetDataFolder(DataFolder());
}

void PlayerPrefs::ResetForTests() {
    SetDataFolder({});
}

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::PlayerPrefs", engine::ResetStage::Engine,
                                &engine::PlayerPrefs::ResetForTests);
}  // namespace
