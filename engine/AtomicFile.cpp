/*
 * Replaces, reads and sets aside whole files so that an interrupted write leaves the target
 * intact. Write fills a uniquely named temporary file and renames it over the target only after
 * every earlier step succeeded. Read first clears leftovers through RemoveStaleTemporaries, which
 * uses the process id in each name and, for this process, the mutex-guarded set of live paths.
 * MoveAside and KeepAside rename a file without replacing another.
 */
#include "engine/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>

#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string ErrorText(int error) {
    return std::strerror(error);
}

// A single write may take only part of the data, so the view shrinks by what was accepted until it
// is empty. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            // A signal arrived before anything was written; the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Makes the rename itself durable; a failure here loses nothing already written.
void SyncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The temporary files this process is writing now: a cleanup must leave them to their writer.
struct LiveTemporaries {
    std::mutex mutex;
    std::set<std::string> paths;
};
LiveTemporaries& Live() {
    static auto* live = new LiveTemporaries;  // never destroyed: a worker may write at exit
    return *live;
}

// Keeps a path registered as live for exactly its own lifetime, so every return from Write takes
// it off the list. Copying is barred because the first copy destroyed would unregister the path.
struct LiveTemporary {
    std::string path;
    explicit LiveTemporary(std::string p) : path(std::move(p)) {
        std::lock_guard lock(Live().mutex);
        Live().paths.insert(path);
    }
    ~LiveTemporary() {
        std::lock_guard lock(Live().mutex);
        Live().paths.erase(path);
    }
    LiveTemporary(const LiveTemporary&) = delete;
    LiveTemporary& operator=(const LiveTemporary&) = delete;
};

// The writer's process id of "<name>.tmp-<pid>-<n>", the name of a temporary file of `name`.
std::optional<pid_t> TemporaryOf(std::string_view file, std::string_view name) {
    // For the name "prefs", "prefs.tmp-120-7" gives 120, while "prefs.tmp-120", "prefs.tmp--7" and
    // "prefs.tmp-12a-7" give nullopt.
    const std::string prefix = std::string(name) + ".tmp-";
    if (file.size() <= prefix.size() || file.substr(0, prefix.size()) != prefix) return std::nullopt;
    std::string_view rest = file.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return std::nullopt;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9')) return std::nullopt;
    pid_t pid = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    // Also turns down a number too large for pid_t, and 0, which kill would take as the caller's
    // own process group.
    if (error != std::errc() || end != rest.data() + dash || pid <= 0) return std::nullopt;
    return pid;
}

// Whether a temporary file may still be written to: by this process now, or by another one
// that is still running.
bool InUse(const fs::path& temp, pid_t writer) {
    if (writer == ::getpid()) {
        std::lock_guard lock(Live().mutex);
        return Live().paths.count(temp.string()) > 0;
    }
    // Signal 0 sends nothing and only checks that the process exists; EPERM means it exists but
    // belongs to someone else.
    return ::kill(writer, 0) == 0 || errno == EPERM;
}

}  // namespace

size_t AtomicFile::RemoveStaleTemporaries(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.empty()) return 0;
    const fs::path folder = path.parent_path();
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    size_t removed = 0;
    // An error opening or advancing the listing ends the loop, and the count so far is returned.
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        auto writer = TemporaryOf(file, name);
        if (!writer) continue;
        const fs::path temp = folder / file;
        std::error_code type;
        // A file whose type cannot be read counts as not regular and is left in place.
        if (!it->is_regular_file(type) || InUse(temp, *writer)) continue;
        if (::unlink(temp.c_str()) == 0) {
            ++removed;
            Debug::Log("Removed " + temp.string() + ", left by a write that did not end");
        }
    }
    return removed;
}

bool AtomicFile::Write(const fs::path& path, std::string_view contents, mode_t mode) {
    // Shared by all threads, so two simultaneous writes to one path get different temporary names.
    static std::atomic<unsigned> counter{0};
    // O_EXCL so a stale or concurrent temporary file is never reused with its old mode.
    fs::path temp;
    int fd = -1;
    std::optional<LiveTemporary> live;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path;
        temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        live.reset();
        live.emplace(temp.string());  // before the file exists, so no cleanup takes it meanwhile
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Only a name already taken is worth another attempt with the next counter value; other
        // errors would recur.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        Debug::LogError("Could not create " + temp.string() + ": " + ErrorText(errno));
        return false;
    }

    // Names the first step that failed; while it is null, all has gone well. Each later step runs
    // only in that case, except close, which must always release the descriptor.
    const char* step = nullptr;
    if (::fchmod(fd, mode) != 0)
        step = "set the mode of";
    else if (!WriteAll(fd, contents))
        step = "write";
    else if (::fsync(fd) != 0)
        step = "flush";
    // Kept now because close and unlink can overwrite errno; it matters only if a step failed.
    int error = errno;
    if (::close(fd) != 0 && !step) {
        step = "close";
        error = errno;
    }
    if (!step && ::rename(temp.c_str(), path.c_str()) != 0) {
        step = "rename over";
        error = errno;
    }
    // The target is still the old file here, as the rename is the last step that can fail.
    if (step) {
        ::unlink(temp.c_str());
        Debug::LogError(std::string("Could not ") + step + " " + path.string() + ": " + ErrorText(error));
        return false;
    }
    SyncFolder(path.parent_path());
    return true;
}

AtomicFile::ReadResult AtomicFile::Read(const fs::path& path, std::string& contents) {
    contents.clear();
    RemoveStaleTemporaries(path);
    std::error_code ec;
    auto status = fs::status(path, ec);
    // Tested before ec, because a missing file may set an error code too and must not count as
    // Failed.
    if (status.type() == fs::file_type::not_found) return ReadResult::Missing;
    if (ec || !fs::is_regular_file(status)) return ReadResult::Failed;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadResult::Failed;
    return ReadStream(in, contents) ? ReadResult::Ok : ReadResult::Failed;
}

bool AtomicFile::ReadStream(std::istream& in, std::string& contents) {
    char block[1 << 16];
    // The last, short block makes read fail yet still has a count, so it is appended: 70000 bytes
    // arrive as 65536 and then 4464. Reaching the end sets no bad bit, so only a real read error
    // returns false.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        contents.append(block, static_cast<size_t>(in.gcount()));
    return !in.bad();
}

std::optional<fs::path> AtomicFile::MoveAside(const fs::path& path, std::string_view tag) {
    // With tag "corrupt", "prefs" becomes "prefs.corrupt-1", or "prefs.corrupt-2" when the first
    // is taken.
    for (int n = 1; n < 10000; ++n) {
        fs::path aside = path;
        aside += "." + std::string(tag) + "-" + std::to_string(n);
        // RENAME_NOREPLACE: a check-then-rename could still clobber an aside made meanwhile.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        // Other errors, such as a missing source, do not depend on n, so the search ends.
        if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
        // File systems without RENAME_NOREPLACE: a hard link fails rather than replace.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
            return aside;
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<fs::path> AtomicFile::KeepAside(const fs::path& path, std::string_view owner,
                                              std::string_view why, std::string_view goingOn) {
    // The tag is the same whatever `why` says; only the log line tells the cases apart.
    auto aside = MoveAside(path, "corrupt");
    if (aside)
        Debug::LogError(std::string(owner) + ": " + path.string() + " is " + std::string(why) + "; kept as " +
                        aside->string() + ", " + std::string(goingOn));
    return aside;
}

}  // namespace engine
