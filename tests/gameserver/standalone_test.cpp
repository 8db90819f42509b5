// quendal-gameserver as a program: port 0 reports the port it took, the signing constant comes
// from the content's build settings by default or from a key file, and SIGTERM ends it cleanly.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "TempDir.h"
#include "engine/Json.h"
#include "engine/WWWForm.h"
#include "tools/gameserver/SaveStore.h"
#include "tools/gameserver/Signature.h"
#include "tools/gameserver/StorySource.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

std::string ContentKey() {
    std::ifstream in(std::string(QUENDAL_SOURCE_DIR) + "/content/ConfigSettings.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return engine::ParseJson(text).value_or(engine::Json::object()).value("cryptoKey", "");
}

// The program beside the test programs' folder.
fs::path Program() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "quendal-gameserver";
}

struct Running {
    pid_t pid = -1;
    FILE* out = nullptr;
    int port = 0;
};

Running Launch(std::vector<std::string> args) {
    Running r;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string program = Program().string();
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&r.pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) r.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    r.out = fdopen(pipeFds[0], "r");
    char line[256] = {};
    if (r.pid > 0 && r.out && fgets(line, sizeof line, r.out)) {
        std::string text = line;  // "quendal-gameserver: serving on http://127.0.0.1:PORT/"
        auto colon = text.rfind(':');
        if (colon != std::string::npos) r.port = std::atoi(text.c_str() + colon + 1);
    }
    return r;
}

int End(Running& r, int signal = SIGTERM) {
    int status = -1;
    if (r.pid > 0) {
        kill(r.pid, signal);
        waitpid(r.pid, &status, 0);
    }
    if (r.out) fclose(r.out);
    return status;
}
// One signed gateway call the client's way; null when nothing came back.
engine::Json Call(httplib::Client& client, const std::string& key, const std::string& action,
                  std::vector<std::pair<std::string, std::string>> fields) {
    fields.insert(fields.begin(), {"apps", "apps1"});
    engine::WWWForm form;
    for (const auto& [n, v] : fields) form.AddField(n, v);
    form.AddField("chk", gameserver::Signature::OfFields(fields, key));
    auto res = client.Post(("/gateway.php?action=" + action).c_str(), form.Encoded(),
                           "application/x-www-form-urlencoded");
    if (!res || res->status != 200) return engine::Json();
    return engine::ParseJson(res->body).value_or(engine::Json());
}

// Where a save stands after each of its steps along the sample story, the first row's next
// value taken at every screen.
std::vector<gameserver::StoryPosition> Walk(const gameserver::StorySource& story) {
    std::vector<gameserver::StoryPosition> walk{story.Start()};
    while (walk.size() <= gameserver::SaveStore::DailyEnergy) {
        const engine::Json* row = story.Row(walk.back());
        auto next = row ? story.After(walk.back(), row->value("next", "")) : std::nullopt;
        if (!next) break;
        walk.push_back(*next);
    }
    return walk;
}

// Steps new saves along the story as fast as the server answers, until it stops answering;
// the ids it was given go to `ids`, and each step answered counts in `answered`.
void Play(int port, std::string key, std::vector<std::string>* ids, std::atomic<int>* answered) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(std::chrono::seconds(1));
    client.set_read_timeout(std::chrono::seconds(1));
    for (;;) {
        engine::Json issued = Call(client, key, "getid", {});
        if (!issued.is_object()) return;
        std::string id = issued.value("id", "");
        ids->push_back(id);
        engine::Json at = Call(client, key, "histoire_progress", {{"id", id}});
        while (at.is_object() && at.value("ok", "") == "1") {
            auto row = engine::ParseJson(at.value("info", "")).value_or(engine::Json::object());
            at = Call(client, key, "histoire_spendenergie",
                      {{"id", id},
                       {"chapitre", at.value("chapitre", "")},
                       {"scene", at.value("scene", "")},
                       {"phrase", at.value("phrase", "")},
                       {"next", row.value("next", "")}});
            if (at.is_object()) ++*answered;
        }
        if (!at.is_object()) return;
    }
}
}  // namespace

// Killed in the middle of its work, again and again: every save reads as before or after each
// step, never half of one, and the database stays sound.
TEST(Standalone, KilledMidRequestTheSavesAreAsBeforeOrAfterEachStep) {
    testsupport::TempDir data;
    const std::string key = ContentKey();
    const gameserver::StorySource story{fs::path(QUENDAL_SOURCE_DIR) / "content"};
    const auto walk = Walk(story);
    std::mt19937 random(12345);
    std::vector<std::string> ids;
    for (int round = 0; round < 8; ++round) {
        Running server = Launch({"--port", "0", "--data", data.Path().string()});
        ASSERT_GT(server.port, 0) << "round " << round;
        std::atomic<int> answered = 0;
        std::thread player(Play, server.port, key, &ids, &answered);
        // Killed once a step has been answered, so a loaded machine still sees work done.
        for (int wait = 0; wait < 500 && answered == 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 90));
        End(server, SIGKILL);
        player.join();
    }

    gameserver::SaveStore saves(story.Start());
    std::string warning;
    ASSERT_TRUE(saves.Open(data.Path(), &warning));
    EXPECT_EQ(warning, "");
    EXPECT_EQ(saves.Check(), "ok");
    int stepped = 0;
    for (const auto& id : ids) {
        auto save = saves.Find(id);
        if (!save) continue;  // issued as the server was killed, and not kept
        int steps = gameserver::SaveStore::DailyEnergy - save->energy;
        ASSERT_GE(steps, 0);
        ASSERT_LT(steps, static_cast<int>(walk.size())) << id;
        EXPECT_EQ(save->position, walk[steps]) << id << ": the energy and the position moved together";
        stepped += steps > 0;
        std::vector<int> values = saves.ChapterValues(id, story.ChapterCount());
        int chapter = save->position.chapitre;
        EXPECT_EQ(values[chapter - 1], steps > 0 ? 1 : 0) << id << ": the chapter entered";
        for (int before = 1; before < chapter; ++before) EXPECT_EQ(values[before - 1], 100) << id;
    }
    EXPECT_GT(stepped, 0) << "the rounds got some work done";
}

TEST(Standalone, ServesSignedRepliesWithTheContentsOrTheKeyFilesConstant) {
    ASSERT_TRUE(fs::exists(Program())) << Program();
    testsupport::TempDir dir;
    const std::string fileKey = "key-from-a-file-30-characters!";
    auto keyFile = dir.Write("key", fileKey + "\n");
    struct Case {
        std::vector<std::string> args;
        std::string key;
    };
    const Case cases[] = {{{"--port", "0"}, ContentKey()},
                          {{"--port", "0", "--key-file", keyFile.string()}, fileKey}};
    for (const auto& c : cases) {
        Running server = Launch(c.args);
        ASSERT_GT(server.port, 0) << "the first line reports the port taken";
        httplib::Client client("127.0.0.1", server.port);
        std::vector<std::pair<std::string, std::string>> fields = {{"apps", "apps1"},
                                                                   {"platform", "android"}};
        engine::WWWForm form;
        for (const auto& [n, v] : fields) form.AddField(n, v);
        form.AddField("chk", gameserver::Signature::OfFields(fields, c.key));
        auto res =
            client.Post("/gateway.php?action=config", form.Encoded(), "application/x-www-form-urlencoded");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        auto reply = engine::ParseJson(res->body).value_or(engine::Json::object());
        EXPECT_EQ(reply.value("chk", ""), gameserver::Signature::OfReply(reply, c.key));
        EXPECT_EQ(reply.value("host", ""), "http://127.0.0.1:" + std::to_string(server.port) + "/");
        int status = End(server);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

// A maintenance passed on the command line: its times in seconds from the start, or an open end;
// an end that is neither a number nor "open" is refused.
TEST(Standalone, MaintenanceOptionsAnswerTheirTimesInTheConfiguration) {
    const std::string key = ContentKey();
    auto configOf = [&](std::vector<std::string> options) {
        options.insert(options.begin(), {"--port", "0", "--content", QUENDAL_SOURCE_DIR "/content"});
        Running server = Launch(options);
        engine::Json config;
        if (server.port > 0) {
            httplib::Client client("127.0.0.1", server.port);
            config = Call(client, key, "config", {});
        }
        End(server);
        return config;
    };
    auto now = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    int64_t before = now();
    engine::Json dated = configOf({"--maintenance-start", "600", "--maintenance-end=3600"});
    int64_t after = now();
    ASSERT_TRUE(dated.is_object());
    int64_t start = std::stoll(dated.value("maintenanceStart", "0"));
    int64_t end = std::stoll(dated.value("maintenanceEnd", "0"));
    EXPECT_GE(start, before + 600);
    EXPECT_LE(start, after + 600);
    EXPECT_EQ(end - start, 3000);

    engine::Json open = configOf({"--maintenance-start=-5", "--maintenance-end", "open"});
    ASSERT_TRUE(open.is_object());
    EXPECT_EQ(open.value("maintenanceEnd", ""), "0");
    EXPECT_LE(std::stoll(open.value("maintenanceStart", "0")), now() - 5);

    engine::Json none = configOf({});
    EXPECT_EQ(none.value("maintenanceStart", ""), "-1");
    EXPECT_EQ(none.value("maintenanceEnd", ""), "-1");

    Running refused = Launch({"--port", "0", "--maintenance-end", "soon"});
    EXPECT_EQ(refused.port, 0);
    int status = End(refused);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}
