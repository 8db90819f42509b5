#pragma once
// Stored preferences: typed int, float and string values by key, kept in memory and
// written to one file ("prefs.json") in the data folder by Save. The file is read lazily
// on the first access after SetDataFolder, and every Save replaces it atomically, so a
// crash leaves the last save intact. Values are typed: reading a key stored as another
// kind gives the default. Floats round-trip bit-exactly; strings are UTF-8 (invalid
// bytes are saved as U+FFFD). A corrupt file is logged once, moved aside as
// "prefs.json.corrupt-<n>" and read as empty, so it is never silently overwritten.
// Meant for the main thread; a mutex keeps stray calls from other threads safe.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static constexpr const char* FileName = "prefs.json";

    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes every value to the file; false (and an error line) without a data folder or on failure.
    static bool Save();
    // True when memory holds changes not yet saved.
    static bool IsDirty();

    // Points the prefs at a folder (empty: none). Drops what is in memory, saved or not;
    // the folder's file is read on the next access.
    static void SetDataFolder(const std::filesystem::path& folder);
    static std::filesystem::path DataFolder();

    // As a new process would: drops memory and reads the file again on the next access.
    static void ReloadForTests();
    // Tests: no folder and nothing in memory, as at start-up.
    static void ResetForTests();
};

}  // namespace engine
