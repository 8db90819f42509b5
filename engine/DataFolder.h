#pragma once
// The application's data folder, where prefs, credentials and the device identifier live.
// Default() is $XDG_DATA_HOME/quendal, else ~/.local/share/quendal. Set creates the folder
// and points PlayerPrefs, ProtectedStorage and Device at it. The folder's creation time is
// recorded in its "created" file the first time it is set, so it survives later changes to
// the folder's own timestamps.
#include <chrono>
#include <filesystem>
#include <system_error>

namespace engine {

class DataFolder {
public:
    static constexpr const char* CreatedFileName = "created";

    static std::filesystem::path Default();
    // false (logged) when the folder cannot be created; nothing is repointed then.
    static bool Set(const std::filesystem::path& folder);
    // Makes `folder` and every missing folder above it, each the owner's alone (0700, whatever
    // the umask); folders already there keep their mode. True when `folder` itself was made;
    // `ec` says why it could not be.
    static bool MakePrivate(const std::filesystem::path& folder, std::error_code& ec);
    // The folder last set; empty before.
    static std::filesystem::path Get();
    // When the folder was first set up; the epoch when no folder is set.
    static std::chrono::system_clock::time_point CreationTime();
    // Tests: no folder set (the stores it points are reset on their own).
    static void ResetForTests();
};

}  // namespace engine
