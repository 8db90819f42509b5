// A scripted play as a new player meets it: the answer lines of data/whole_story_answers.txt
// piped into `quendal play` against a fresh local game server (default options, as scripts/play
// starts it), from an empty data folder. The script answers the consent popup, plays, continues
// without an account, writes the name, closes the energy-of-the-day alert whenever it comes on
// the wall clock, lets the timed choice run out with its next lines already waiting, enters the
// secret scene and reads to the end of the story; the run then ends with its input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "TempDir.h"
#include "engine/Json.h"
#include "tools/gameserver/GameServer.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kSource = QUENDAL_SOURCE_DIR;

// The packaged content with the game pointed at `host`.
void CopyContent(const fs::path& to, const std::string& host) {
    fs::copy(kSource / "content", to, fs::copy_options::recursive);
    std::string text = testsupport::TempDir::ReadFile(to / "ConfigSettings.json");
    auto settings = engine::ParseJson(text);
    ASSERT_TRUE(settings && settings->is_object());
    (*settings)["host"] = host;
    (*settings)["publisherConfigHost"] = host;
    std::ofstream(to / "ConfigSettings.json", std::ios::binary) << engine::DumpJson(*settings);
}

struct Exit {
    bool finished = false;
    int code = -1;
};

// Runs `quendal play` with stdin from `input` and stdout and stderr into `output`, for at most
// `limit`; a run still going then is stopped.
Exit RunPlay(const fs::path& content, const fs::path& data, const fs::path& input, const fs::path& output,
             std::chrono::seconds limit) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    std::string program = QUENDAL_EXECUTABLE;
    std::vector<std::string> args = {program, "play", "--content", content.string(), "--data", data.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    Exit exit;
    if (spawned != 0) return exit;
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return exit;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return exit;
        }
        std::this_thread::sleep_for(20ms);
    }
    exit.finished = true;
    exit.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exit;
}
}  // namespace

TEST(ScriptedPlay, TheAnswerFileReadsTheWholeStoryToItsEnd) {
    testsupport::TempDir root;
    gameserver::GameServer server(
        gameserver::GameServer::Options{.contentDir = kSource / "content", .cryptoKey = ""});
    ASSERT_TRUE(server.Start()) << server.Error();
    CopyContent(root / "content", server.BaseUrl());
    fs::create_directory(root / "data");

    Exit exit = RunPlay(root / "content", root / "data", kSource / "tests/app/data/whole_story_answers.txt",
                        root / "out.txt", 100s);
    std::string out = root.Read("out.txt");
    server.Stop();
    ASSERT_TRUE(exit.finished) << "still running at the time-out:\n" << out;
    EXPECT_EQ(exit.code, 0) << out;
    EXPECT_NE(out.find("You earned 20 energy!"), std::string::npos) << "a new player's gift:\n" << out;
    EXPECT_NE(out.find("Too slow, Ilse."), std::string::npos) << "the timed choice ran out:\n" << out;
    EXPECT_NE(out.find("Here ends the story of Quendal's new keeper."), std::string::npos) << out;
    EXPECT_EQ(out.find("(nothing to tap)"), std::string::npos) << "every line found its screen:\n" << out;
    EXPECT_EQ(out.find("(input ended while"), std::string::npos) << out;

    std::string saveId;
    std::map<std::string, int> actions;
    for (const auto& request : server.Requests()) {
        ++actions[request.action];
        if (request.action == "connect")
            for (const auto& [name, value] : request.fields)
                if (name == "id") saveId = value;
    }
    EXPECT_EQ(actions["config"], 1) << "one settings holder for the run";
    EXPECT_EQ(actions["chapter_end"], 1) << "the end of the story, told once";
    EXPECT_GE(actions["ts_nrj"], 1) << "the server-time poll runs while in the story";
    ASSERT_FALSE(saveId.empty()) << out;
    gameserver::SaveState save = server.Saves().Get(saveId);
    EXPECT_EQ(save.position, (gameserver::StoryPosition{3, 2, 2}));
    EXPECT_EQ(server.Saves().ChapterValues(saveId, 3), (std::vector<int>{100, 100, 100}))
        << "the end of the story completes the last chapter";
    EXPECT_EQ(save.tokens.value("firstname", ""), "Ilse");
    EXPECT_EQ(save.images, (std::set<std::string>{"gain_harbour_dawn"}));
}
