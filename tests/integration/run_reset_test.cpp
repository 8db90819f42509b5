// The whole game linked as the app links it: every run-wide static's reset is registered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "engine/RunReset.h"

namespace {

namespace fs = std::filesystem;

// The names of the resets registered in the sources of the program's layers: a file-scope
// `engine::RunReset name("...", ...)` beside the static it resets. The tests' and the
// benchmarks' own are left out.
std::set<std::string> RegisteredInTheSources() {
    static const std::regex registration(R"re(\bRunReset\s+\w+\s*[({]\s*"([^"]+)")re");
    std::set<std::string> names;
    for (const auto& top : fs::directory_iterator(QUENDAL_SOURCE_DIR)) {
        const std::string folder = top.path().filename().string();
        if (!top.is_directory() || folder.starts_with('.') || folder.starts_with("build") ||
            folder == "tests" || folder == "bench")
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string code = text.str();
            if (code.find("RunReset") == std::string::npos) continue;
            for (std::sregex_iterator m(code.begin(), code.end(), registration), end; m != end; ++m)
                names.insert((*m)[1].str());
        }
    }
    return names;
}

TEST(RunReset, TheGameRegistersTheResetOfEveryRunWideStatic) {
    // The game as the quendal program links it: its run and all it reaches.
    [[maybe_unused]] volatile auto play = &quendal::Play;
    const std::vector<std::string> names = engine::RunReset::Names();
    const std::set<std::string> registered(names.begin(), names.end());
    EXPECT_EQ(registered.size(), names.size()) << "a state registered twice";

    // What the sources register and the program does not link: the accelerometer, the
    // immediate-mode GUI, the expansion files, the dummy sign-in and the stage's sound manager.
    // The engine's and the stage's own tests reset them.
    const std::set<std::string> notLinked = {"engine::Accelerometer", "engine::GUI",
                                             "platform::ExpansionFileDownloader", "DummyLoginImplementation",
                                             "SoundManager"};
    std::set<std::string> expected = RegisteredInTheSources();
    ASSERT_FALSE(expected.empty()) << "no registration found under " << QUENDAL_SOURCE_DIR;
    for (const std::string& name : notLinked) {
        EXPECT_TRUE(expected.count(name)) << name << " is registered in no source any more";
        EXPECT_FALSE(registered.count(name)) << name << " is linked now";
        expected.erase(name);
    }
    for (const std::string& name : expected)
        EXPECT_TRUE(registered.count(name)) << name << " is not registered";
    for (const std::string& name : registered)
        EXPECT_TRUE(expected.count(name)) << name << " is registered where the sources say not";
}

}  // namespace
