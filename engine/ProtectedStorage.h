#pragma once
// A small credential store: string values by key in one file ("credentials.json") in the
// data folder, readable and writable by the owner alone (mode 0600). Every change is
// written at once, atomically; when a write fails the change is undone, so memory always
// matches the file. Values are never logged, not even on errors. Values and keys must be
// valid UTF-8. A corrupt file is moved aside as "credentials.json.corrupt-<n>" and the
// store reads as empty.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ProtectedStorage {
public:
    static constexpr const char* FileName = "credentials.json";

    // false (logged by key name only) without a data folder or when the file cannot be written.
    static bool Set(std::string_view key, std::string_view value);
    static std::optional<std::string> Get(std::string_view key);
    static bool Delete(std::string_view key);
    // Sorted.
    static std::vector<std::string> Keys();

    // Points the store at a folder (empty: none); the file is read on the next access.
    static void SetDataFolder(const std::filesystem::path& folder);
    // Tests: no folder and nothing in memory, as at start-up.
    static void ResetForTests();
    static std::filesystem::path DataFolder();
};

}  // namespace engine
