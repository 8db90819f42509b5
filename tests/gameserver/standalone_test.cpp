// quendal-gameserver as a program: port 0 reports the port it took, the signing constant comes
// from the content's build settings by default or from a key file, and SIGTERM ends it cleanly.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "engine/Json.h"
#include "engine/WWWForm.h"
#include "tools/gameserver/Signature.h"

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

int End(Running& r) {
    int status = -1;
    if (r.pid > 0) {
        kill(r.pid, SIGTERM);
        waitpid(r.pid, &status, 0);
    }
    if (r.out) fclose(r.out);
    return status;
}
}  // namespace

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
