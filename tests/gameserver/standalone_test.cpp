// quendal-gameserver as a program: port 0 reports the port it took, the signing constant comes
// from the content's build settings by default, or from a key file or the environment, and
// SIGTERM or SIGINT ends it cleanly, also on a store that had lost a row.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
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

Running Launch(std::vector<std::string> args, std::vector<std::string> variables = {}) {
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
    std::vector<char*> env;
    for (char** at = environ; *at; ++at) env.push_back(*at);
    for (auto& v : variables) env.push_back(v.data());
    env.push_back(nullptr);
    if (posix_spawn(&r.pid, program.c_str(), &actions, nullptr, argv.data(), env.data()) != 0) r.pid = -1;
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

// Signals the program and waits for its end, 10 s at most (then it is killed and -1 returned).
int End(Running& r, int signal = SIGTERM) {
    int status = -1;
    if (r.pid > 0) {
        kill(r.pid, signal);
        const int process = static_cast<int>(syscall(SYS_pidfd_open, r.pid, 0));
        pollfd ended{process, POLLIN, 0};
        const bool done = process >= 0 && poll(&ended, 1, 10000) == 1;
        if (process >= 0) close(process);
        if (!done) kill(r.pid, SIGKILL);
        waitpid(r.pid, &status, 0);
        if (!done) status = -1;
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

TEST(Standalone, ServesSignedRepliesWithTheContentsTheKeyFilesOrTheEnvironmentsConstant) {
    ASSERT_TRUE(fs::exists(Program())) << Program();
    testsupport::TempDir dir;
    const std::string fileKey = "key-from-a-file-30-characters!";
    const std::string variableKey = "key-from-the-environment-30ch!";
    auto keyFile = dir.Write("key", fileKey + "\n");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> variables;
        std::string key;
    };
    const Case cases[] = {
        {{"--port", "0"}, {}, ContentKey()},
        {{"--port", "0", "--key-file", keyFile.string()}, {}, fileKey},
        {{"--port", "0"}, {"QUENDAL_CRYPTO_KEY=" + variableKey}, variableKey},
        {{"--port", "0", "--key-file", keyFile.string()}, {"QUENDAL_CRYPTO_KEY=" + variableKey}, fileKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.size() > 2 ? c.args[2] : c.variables.empty() ? "the content's" : c.variables[0]);
        Running server = Launch(c.args, c.variables);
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

// The help says how to give the signing constant without showing it to whoever lists processes.
TEST(Standalone, TheHelpNamesTheWaysToGiveTheConstantUnseen) {
    FILE* help = popen((Program().string() + " --help").c_str(), "r");
    ASSERT_TRUE(help);
    std::string text;
    char buffer[512];
    while (size_t got = fread(buffer, 1, sizeof buffer, help)) text.append(buffer, got);
    EXPECT_EQ(pclose(help), 0);
    EXPECT_NE(text.find("QUENDAL_CRYPTO_KEY"), std::string::npos) << text;
    EXPECT_NE(text.find("prefer --key-file"), std::string::npos) << text;
}

// A store that had lost the row of its next save id: ids are still handed out, each new, and
// SIGINT ends the server.
TEST(Standalone, AStoreThatLostItsNextSaveIdHandsOutNewIdsAndEndsOnSigint) {
    testsupport::TempDir data;
    std::string taken;
    {
        gameserver::SaveStore saves({1, 1, 1});
        ASSERT_TRUE(saves.Open(data.Path()));
        taken = saves.Issue();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / gameserver::SaveStore::FileName).c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DELETE FROM meta WHERE name = 'next_id'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    Running server = Launch({"--port", "0", "--data", data.Path().string()});
    ASSERT_GT(server.port, 0);
    httplib::Client client("127.0.0.1", server.port);
    client.set_read_timeout(std::chrono::seconds(5));
    std::set<std::string> ids{taken};
    for (int i = 0; i < 2; ++i) {
        const engine::Json reply = Call(client, ContentKey(), "getid", {});
        const std::string id = reply.is_object() ? reply.value("id", "") : "";
        EXPECT_NE(id, "");
        EXPECT_NE(id, "0");
        EXPECT_TRUE(ids.insert(id).second) << id << " handed out twice";
    }
    const int status = End(server, SIGINT);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
