#include "framework/MyPlayerPrefs.h"

#include "engine/PlayerPrefs.h"

std::string MyPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return engine::PlayerPrefs::GetString(key, defaultValue);
}

void MyPlayerPrefs::SetString(std::string_view key, std::optional<std::string> value) {
    if (!value) {
        engine::PlayerPrefs::DeleteKey(key);
        return;
    }
    engine::PlayerPrefs::SetString(key, std::move(*value));
}

int MyPlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return engine::PlayerPrefs::GetInt(key, defaultValue);
}

void MyPlayerPrefs::SetInt(std::string_view key, int value) {
    engine::PlayerPrefs::SetInt(key, value);
}

void MyPlayerPrefs::DeleteKey(std::string_view key) {
    engine::PlayerPrefs::DeleteKey(key);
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
