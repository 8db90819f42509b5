#pragma once
// Whole-file reads and crash-safe replacement for the engine's small stores (prefs,
// credentials, device id). A write goes to a temporary file in the same folder, is
// flushed to disk, then renamed over the target, so readers see the old file or the new
// one, never a mix. Nothing here throws; failures are logged with the path only, never
// the contents (callers may be writing secrets).
#include <sys/types.h>

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    enum class ReadResult { Ok, Missing, Failed };

    // Replaces `path` with `contents`. The file gets exactly `mode` (umask does not apply); by
    // default only its owner may read it, as the stores hold account names and e-mails.
    static bool Write(const std::filesystem::path& path, std::string_view contents, mode_t mode = 0600);

    // Reads the whole file into `contents`; Missing when there is no such file. Temporary files
    // of `path` that a killed writer left are removed first.
    static ReadResult Read(const std::filesystem::path& path, std::string& contents);
    // Removes the temporary files of `path` ("<name>.tmp-<pid>-<n>" beside it) whose writer is
    // gone: a process that no longer runs, or this one when it is not writing that file now.
    // Files of other names are left alone. Returns how many went.
    static size_t RemoveStaleTemporaries(const std::filesystem::path& path);
    // Appends what is left of `in` to `contents`, in blocks; false on a read error.
    static bool ReadStream(std::istream& in, std::string& contents);

    // Renames `path` to "<name>.<tag>-<n>" with the smallest n whose name is free (never
    // replacing an earlier one) and returns the new path; nullopt if it could not.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                                          std::string_view tag);

    // A store file that could not be read: moved aside ("corrupt"), with one error line naming
    // `owner`, the file and `why` ("unreadable", "corrupt"), so its data can be looked at later
    // while the store goes on with what it still holds. Nullopt, nothing logged, when it could
    // not be moved: the caller says what it does then.
    static std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& path,
                                                          std::string_view owner, std::string_view why,
                                                          std::string_view goingOn = "starting empty");
};

}  // namespace engine
