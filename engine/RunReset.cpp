#include "engine/RunReset.h"

#include <algorithm>
#include <string_view>
#include <tuple>

namespace engine {

namespace {
struct Entry {
    const char* name;
    ResetStage stage;
    RunReset::Function reset;
};

// Function-local: registrations run during static initialisation, in any order of files.
std::vector<Entry>& Registry() {
    static std::vector<Entry> entries;
    return entries;
}

// Registration order follows link order; the run order must not.
std::vector<Entry> Ordered() {
    std::vector<Entry> entries = Registry();
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tuple(a.stage, std::string_view(a.name)) < std::tuple(b.stage, std::string_view(b.name));
    });
    return entries;
}
}  // namespace

RunReset::RunReset(const char* name, ResetStage stage, Function reset) {
    Registry().push_back({name, stage, reset});
}

void RunReset::ResetAll() {
    for (const Entry& entry : Ordered()) entry.reset();
}

std::vector<std::string> RunReset::Names() {
    std::vector<std::string> names;
    for (const Entry& entry : Ordered()) names.emplace_back(entry.name);
    return names;
}

}  // namespace engine
