#include "framework/MyPlayerPrefs.h"

#include "engine/PlayerPrefs.h"
#include "framework/KorvPlayerPrefs.h"

namespace {
// Values whose loss loses the player's save (its id, its account links) or what was paid for:
// on disk at once, so a crash before the next pause or quit keeps them.
bool WritesThrough(std::string_view key) {
    using K = KorvPlayerPrefs;
    for (const char* exact : {K::PLAYER_CURRENT_ID, K::PLAYER_LOCAL_ID, K::PLAYER_PAYING_SESSION,
                              K::IAP_FIRST_PURCHASE, K::IAP_TOTAL_PURCHASES})
        if (key == exact) return true;
    for (const char* base : {K::PLAYER_FB_ID, K::PLAYER_APPLE_ID})
        if (key.starts_with(base)) return true;
    return key.ends_with(K::EARLYBIRD_ALREADY);
}

// Saved when such a value changed; without a data folder there is nowhere to write to.
void WriteThrough(std::string_view key, bool changed) {
    if (changed && WritesThrough(key) && !engine::PlayerPrefs::DataFolder().empty())
        engine::PlayerPrefs::Save();
}
}  // namespace

std::string MyPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return engine::PlayerPrefs::GetString(key, defaultValue);
}

void MyPlayerPrefs::SetString(std::string_view key, std::optional<std::string> value) {
    if (!value) {
        DeleteKey(key);
        return;
    }
    const bool changed = !engine::PlayerPrefs::HasKey(key) || engine::PlayerPrefs::GetString(key) != *value ||
                         engine::PlayerPrefs::GetString(key, "\x01") != *value;
    engine::PlayerPrefs::SetString(key, std::move(*value));
    WriteThrough(key, changed);
}

int MyPlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return engine::PlayerPrefs::GetInt(key, defaultValue);
}

void MyPlayerPrefs::SetInt(std::string_view key, int value) {
    // Read twice with different defaults: a key holding another kind reads as either default.
    const bool changed =
        engine::PlayerPrefs::GetInt(key, 0) != value || engine::PlayerPrefs::GetInt(key, 1) != value;
    engine::PlayerPrefs::SetInt(key, value);
    WriteThrough(key, changed);
}

void MyPlayerPrefs::DeleteKey(std::string_view key) {
    const bool changed = engine::PlayerPrefs::HasKey(key);
    engine::PlayerPrefs::DeleteKey(key);
    WriteThrough(key, changed);
}

bool MyPlayerPrefs::HasKey(std::string_view key) {
    return engine::PlayerPrefs::HasKey(key);
}

void MyPlayerPrefs::DeleteAll() {
    engine::PlayerPrefs::DeleteAll();
}

bool MyPlayerPrefs::Save() {
    return engine::PlayerPrefs::Save();
}
