/*
 * Silences the engine log, makes the scratch folder on first use and turns a broken property into
 * a crash.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "engine/Log.h"

namespace fuzzsupport {

void QuietLog() {
    engine::Debug::SetSink([](engine::LogLevel, std::string_view) {});
}

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quendal-fuzz-XXXXXX").string();
        // mkdtemp writes the final name over the XXXXXX in place, so the same string is the
        // folder's path below.
        if (!mkdtemp(pattern.data())) Fail("no scratch folder");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void Fail(std::string_view what) {
    // A string_view need not end in a zero byte, so its length goes along as the precision.
    std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace fuzzsupport
