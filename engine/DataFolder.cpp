#include "engine/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "engine/AtomicFile.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProtectedStorage.h"
#include "engine/RunReset.h"

namespace engine {
namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

namespace {

struct State {
    std::mutex mutex;
    fs::path folder;
    Clock::time_point created{};
};

State& S() {
    static State state;
    return state;
}

std::optional<Clock::time_point> ReadCreated(const fs::path& file) {
    std::string text;
    if (AtomicFile::Read(file, text) != AtomicFile::ReadResult::Ok) return std::nullopt;
    long long ms = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (error != std::errc() || (end != text.data() + text.size() && *end != '\n')) return std::nullopt;
    return Clock::time_point(std::chrono::milliseconds(ms));
}

// A folder that existed before it was first set may be older than today: use its birth
// time where the file system keeps one.
Clock::time_point BirthOr(const fs::path& folder, Clock::time_point fallback) {
    struct statx info {};
    if (::statx(AT_FDCWD, folder.c_str(), 0, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME))
        return fallback;
    return Clock::time_point(
        std::chrono::seconds(info.stx_btime.tv_sec) +
        std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(info.stx_btime.tv_nsec)));
}

Clock::time_point RecordCreation(const fs::path& folder, bool justCreated) {
    fs::path file = folder / DataFolder::CreatedFileName;
    if (auto recorded = ReadCreated(file)) return *recorded;
    auto now = Clock::now();
    auto created = std::chrono::floor<std::chrono::milliseconds>(justCreated ? now : BirthOr(folder, now));
    AtomicFile::Write(file, std::to_string(created.time_since_epoch().count()) + "\n");
    return created;
}

}  // namespace

fs::path DataFolder::Default() {
    // Relative XDG paths are to be ignored, as the base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return fs::path(xdg) / "quendal";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    std::error_code ec;
    fs::path base = home && *home ? fs::path(home) : fs::current_path(ec);
    return base / ".local" / "share" / "quendal";
}

bool DataFolder::Set(const fs::path& folder) {
    std::error_code ec;
    bool justCreated = fs::create_directories(folder, ec);
    // A folder made here is the owner's alone; one that already existed keeps its mode.
    if (justCreated && !ec) {
        std::error_code chmod;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, chmod);
        if (chmod)
            Debug::LogWarning("DataFolder: cannot make " + folder.string() + " private: " + chmod.message());
    }
    if (ec || !fs::is_directory(folder, ec)) {
        Debug::LogError("DataFolder: cannot use " + folder.string() + ": " +
                        (ec ? ec.message() : std::string("not a folder")));
        return false;
    }
    auto created = RecordCreation(folder, justCreated);
    {
        State& s = S();
        std::lock_guard lock(s.mutex);
        s.folder = folder;
        s.created = created;
    }
    PlayerPrefs::SetDataFolder(folder);
    ProtectedStorage::SetDataFolder(folder);
    Device::SetDataFolder(folder);
    return true;
}

fs::path DataFolder::Get() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.folder;
}

Clock::time_point DataFolder::CreationTime() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.created;
}

void DataFolder::ResetForTests() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.folder.clear();
    s.created = {};
}

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::DataFolder", engine::ResetStage::Engine,
                                &engine::DataFolder::ResetForTests);
}  // namespace
