/*
 * Checks playing from start to finish at two levels. The Play tests call the game in process, with
 * a string as the keyboard and a string stream as the terminal, then look at the exit code and the
 * text. The CommandLine tests start the built executable through a shell, since argument parsing
 * and the real exit status exist only there. In-process runs share one process, so the engine is
 * reset after each of them, while what a run stores in its data folder stays for the next run
 * given the same folder.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "EngineTest.h"
#include "TempDir.h"
#include "app/Game.h"
#include "app/TerminalPresenter.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"

namespace {
std::string Content() {
    return std::string(QUENDAL_SOURCE_DIR) + "/content";
}

struct Run {
    int code;
    std::string out;
};
// With frames at -1 no frame count ends the run, so the input has to: a "q" line or its end. The
// log is switched on because tests look for log lines in the output. The reset comes after Play
// returns, so a second run in the same test does not inherit engine state.
Run RunPlay(const std::string& input, const std::string& content, const std::string& data,
            int64_t frames = -1) {
    std::istringstream in(input);
    std::ostringstream out;
    quendal::PlayOptions options{data, content, frames};
    options.log = true;
    int code = quendal::Play(options, in, out);
    engine::Engine::Reset();
    return {code, out.str()};
}
}  // namespace

// Each run starts and ends on a fresh process's run-wide state.
class Play : public testsupport::EngineTest {};

TEST_F(Play, QuitsOnQOrEndOfInputThroughTheQuitPath) {
    testsupport::TempDir data;
    auto r = RunPlay("q\n", Content(), data.Path().string());
    EXPECT_EQ(r.code, 0);
    // Read after RunPlay has reset the engine: the quit request outlives that reset.
    EXPECT_TRUE(engine::Application::QuitRequested());
    EXPECT_NE(r.out.find("Loading Config from server"), std::string::npos) << r.out;
    r = RunPlay("", Content(), data.Path().string());
    EXPECT_EQ(r.code, 0);
}

TEST_F(Play, FramesOptionEndsByItself) {
    testsupport::TempDir data;
    // A line that never ends the run: the frame count does.
    auto r = RunPlay("b\nb\nb\nb\nb\nb\nb\nb\n", Content(), data.Path().string(), 3);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(engine::Time::frameCount, 0) << "engine reset after the run";
}

TEST_F(Play, MissingContentOrSettingsIsOneClearLineAndExitCode2) {
    testsupport::TempDir data;
    auto r = RunPlay("", "/nonexistent-content", data.Path().string());
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "quendal: content folder not found: /nonexistent-content\n");
    // This folder exists, so the run gets past the folder check and stops at the settings instead.
    testsupport::TempDir empty;
    r = RunPlay("", empty.Path().string(), data.Path().string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("packaged settings"), std::string::npos);
}

TEST_F(Play, InputLinesMapToActions) {
    using P = quendal::TerminalPresenter;
    using A = P::Action;
    struct Case {
        std::string line;
        A action;
        int button;
    };
    // Blanks around a line do not count: "  " is a tap and " s " is the key. A number or letter
    // acts only when it is the whole line, so "2 cats", "q!" and "sb" are text.
    const Case cases[] = {{"", A::Tap, 0},      {"  ", A::Tap, 0},      {"q", A::Quit, 0},
                          {"b", A::Back, 0},    {"2", A::Button, 2},    {"12", A::Button, 12},
                          {"Mira", A::Text, 0}, {"2 cats", A::Text, 0}, {"q!", A::Text, 0},
                          {" s ", A::Key, 0},   {"sb", A::Text, 0}};
    for (const auto& c : cases) {
        auto cmd = P::Parse(c.line);
        EXPECT_EQ(cmd.action, c.action) << c.line;
        EXPECT_EQ(cmd.button, c.button) << c.line;
        EXPECT_EQ(cmd.key, c.action == A::Key ? 's' : 0) << c.line;
    }
    EXPECT_EQ(P::Parse("Mira").text, "Mira");
}

TEST_F(Play, LangOptionStoresTheLanguageAndTheStartUpTextsFollowIt) {
    testsupport::TempDir data;
    auto run = [&](const std::string& lang) {
        std::istringstream in("q\n");
        std::ostringstream out;
        quendal::PlayOptions options{data.Path().string(), Content(), -1, lang};
        options.log = true;
        int code = quendal::Play(options, in, out);
        engine::Engine::Reset();
        // The leading :: is needed: inside a test body plain Run would find the member function of
        // testing::Test.
        return ::Run{code, out.str()};
    };
    auto fr = run("FR");
    EXPECT_EQ(fr.code, 0);
    EXPECT_NE(fr.out.find("Quendal - Jouer\n"), std::string::npos) << fr.out;
    EXPECT_NE(fr.out.find("Saved lang FR"), std::string::npos);
    auto en = run("en");
    EXPECT_NE(en.out.find("Quendal - Play\n"), std::string::npos) << en.out;
    // An empty language leaves the stored one alone, so this run still speaks the "en" of the run
    // before.
    auto kept = run("");
    EXPECT_NE(kept.out.find("Quendal - Play\n"), std::string::npos) << "the choice is stored for later runs";
    auto bad = run("xx");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.out.find("unknown language xx"), std::string::npos);
}

TEST_F(Play, InformationLogLinesShowOnlyWithTheLogOption) {
    testsupport::TempDir data;
    std::istringstream in("q\n");
    std::ostringstream out;
    quendal::PlayOptions options{data.Path().string(), Content(), -1};
    EXPECT_EQ(quendal::Play(options, in, out), 0);
    engine::Engine::Reset();
    EXPECT_EQ(out.str().find("[log]"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Quendal - Play"), std::string::npos) << out.str();
}

namespace {
struct Ran {
    int code = -1;
    std::string out;  // standard output and error together
};
// The arguments go to the shell unquoted, so it splits them into words. Input comes from
// /dev/null, so a game that does start meets the end of input at once instead of waiting on the
// terminal. The code stays -1 when the pipe cannot open or the process does not exit normally.
Ran RunQuendal(const std::string& arguments) {
    Ran ran;
    std::string command = std::string("'") + QUENDAL_EXECUTABLE + "' " + arguments + " </dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return ran;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) ran.out.append(buffer, n);
    int status = pclose(pipe);
    ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}
}  // namespace

TEST(CommandLine, AMistakeIsOneLineAndExitCode2) {
    struct Case {
        std::string arguments;
        std::string line;
    };
    const Case cases[] = {
        {"play --bogus", "quendal: The following argument was not expected: --bogus"},
        {"play --frames -3", "quendal: --frames: Value -3 not in range"},
        {"", "quendal: A subcommand is required"},
        {"play --content /nonexistent-content", "quendal: content folder not found: /nonexistent-content"},
    };
    for (const auto& c : cases) {
        Ran ran = RunQuendal(c.arguments);
        EXPECT_EQ(ran.code, 2) << c.arguments << "\n" << ran.out;
        EXPECT_TRUE(ran.out.starts_with(c.line)) << c.arguments << "\n" << ran.out;
        // One newline in both streams together means no usage text follows the message.
        EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), 1) << c.arguments << "\n" << ran.out;
    }
}

TEST(CommandLine, PlayHelpListsTheKeysAndPointsToTheManual) {
    Ran ran = RunQuendal("play --help");
    EXPECT_EQ(ran.code, 0);
    // The line break and two spaces before each key match its entry in the list, not the same
    // letter inside a sentence.
    for (const char* key : {"\n  Enter ", "\n  a number ", "\n  b ", "\n  q ", "\n  other text ",
                            "docs/PLAYING.md", "--unpaced", "--debug"})
        EXPECT_NE(ran.out.find(key), std::string::npos) << key << "\n" << ran.out;
}
