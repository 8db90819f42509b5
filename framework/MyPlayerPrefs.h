#pragma once
// The game's door to the stored preferences. A key holds one kind at a time: reading it as
// the other kind gives the default. Values reach the disk when the application pauses or
// quits, or at once through Save; the save ids, account links and purchase state at once,
// whenever they change.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class MyPlayerPrefs {
public:
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    // Storing nothing deletes the key.
    static void SetString(std::string_view key, std::optional<std::string> value);
    static void SetString(std::string_view key, std::nullptr_t) { DeleteKey(key); }
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static void DeleteKey(std::string_view key);
    static bool HasKey(std::string_view key);

    // The debug environment switch starts the device over.
    static void DeleteAll();
    static bool Save();
};
