#include "engine/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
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

bool DataFolder::MakePrivate(const fs::path& folder, std::error_code& ec) {
    ec.clear();
    // Folder by folder from the top, as create_directories would, but each one made 0700: the
    // parents of a data folder hold it, and the umask would leave them open to all.
    fs::path at;
    bool made = false;
    for (const auto& part : folder) {
        if (part.empty()) continue;  // a trailing separator
        at /= part;
        if (part == "/" || part == "." || part == "..") continue;
        made = false;
        if (::mkdir(at.c_str(), S_IRWXU) != 0) {
            if (errno != EEXIST) {
                ec.assign(errno, std::generic_category());
                return false;
            }
            if (!fs::is_directory(at, ec)) {
                if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
                return false;
            }
            continue;
        }
        made = true;
        // mkdir's mode passes through the umask, which may take the owner's bits too.
        if (::chmod(at.c_str(), S_IRWXU) != 0)
            Debug::LogWarning("DataFolder: cannot make " + at.string() + " private: " + std::strerror(errno));
    }
    return made;
}

bool DataFolder::Set(const fs::path& folder) {
    std::error_code ec;
    // A folder made here is the owner's alone; one that already existed keeps its mode.
    bool justCreated = MakePrivate(folder, ec);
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
