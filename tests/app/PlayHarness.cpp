#include "PlayHarness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>

#include "engine/Json.h"

extern char** environ;

namespace playharness {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
std::vector<char*> Argv(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// Waits for `pid` until `limit`; the exit code (128 + the signal of a killed one), or none when it
// was still running then (it is stopped).
std::optional<int> Reap(pid_t pid, std::chrono::steady_clock::duration limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return std::nullopt;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(20ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
}  // namespace

void CopyContent(const fs::path& to, const std::string& host) {
    fs::copy(kSource / "content", to, fs::copy_options::recursive);
    auto settings = engine::ParseJson(testsupport::TempDir::ReadFile(to / "ConfigSettings.json"));
    ASSERT_TRUE(settings && settings->is_object());
    for (const char* key : {"host", "publisherConfigHost", "merrowHost", "merrowDevHost"})
        (*settings)[key] = host;
    std::ofstream(to / "ConfigSettings.json", std::ios::binary) << engine::DumpJson(*settings);
    auto catalogue = engine::ParseJson(testsupport::TempDir::ReadFile(to / "Store" / "catalogue.json"));
    ASSERT_TRUE(catalogue && catalogue->is_object());
    (*catalogue)["notify"] = host + "store/notify";
    std::ofstream(to / "Store" / "catalogue.json", std::ios::binary) << engine::DumpJson(*catalogue);
}

std::vector<std::string> PlayArgs(const fs::path& content, const fs::path& data) {
    return {QUENDAL_EXECUTABLE, "play", "--content", content.string(), "--data", data.string()};
}

std::optional<int> RunGame(const std::vector<std::string>& args, const fs::path& input,
                           const fs::path& output, std::chrono::seconds limit) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> words = args;
    std::vector<char*> argv = Argv(words);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return std::nullopt;
    return Reap(pid, limit);
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

PlayFixture::PlayFixture(gameserver::GameServer::Options options)
    : server([&] {
          options.contentDir = kSource / "content";
          options.cryptoKey = "";
          return options;
      }()) {}

PlayFixture::PlayFixture(gameserver::GameServer::Options options,
                         const std::function<void(const fs::path&)>& edit)
    : server([&] {
          // The folder is made before the server, which reads its content when it is made.
          const fs::path content = root / "server-content";
          fs::copy(kSource / "content", content, fs::copy_options::recursive);
          edit(content);
          options.contentDir = content;
          options.cryptoKey = "";
          return options;
      }()) {}

bool PlayFixture::Start() {
    if (!server.Start()) return false;
    CopyContent(root / "content", server.BaseUrl());
    fs::create_directory(root / "data");
    return true;
}

void PlayFixture::Play(const std::string& answers, std::vector<std::string> extra,
                       std::chrono::seconds limit) {
    std::vector<std::string> args = PlayArgs(root / "content", root / "data");
    args.push_back("--unpaced");
    args.insert(args.end(), extra.begin(), extra.end());
    exit = RunGame(args, kSource / "tests/app/data" / answers, root / "out.txt", limit);
    out = root.Read("out.txt");
    server.Stop();
}

LiveGame::~LiveGame() {
    if (_pid > 0) Finish(5s);
}

bool LiveGame::Start(const std::vector<std::string>& args, const fs::path& workdir) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0) return false;
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return false;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, output[1], STDERR_FILENO);
    if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&files, workdir.c_str());
    std::vector<std::string> words = args;
    std::vector<char*> argv = Argv(words);
    const int spawned = posix_spawn(&_pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    close(input[0]);
    close(output[1]);
    if (spawned != 0) {
        _pid = -1;
        close(input[1]);
        close(output[0]);
        return false;
    }
    // A game that ended early must not end the test with a broken pipe.
    signal(SIGPIPE, SIG_IGN);
    _input = input[1];
    _reader = std::thread([this, fd = output[0]] { Collect(fd); });
    return true;
}

void LiveGame::Collect(int fd) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        std::lock_guard lock(_mutex);
        if (n <= 0) {
            _ended = true;
            _grown.notify_all();
            break;
        }
        _out.append(buffer, static_cast<size_t>(n));
        _grown.notify_all();
    }
    close(fd);
}

void LiveGame::Send(const std::string& line) {
    if (_input < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = write(_input, text.data(), text.size());
}

bool LiveGame::WaitFor(const std::string& text, std::chrono::seconds limit) {
    std::unique_lock lock(_mutex);
    size_t at = std::string::npos;
    _grown.wait_for(lock, limit, [&] {
        at = _out.find(text, _position);
        return at != std::string::npos || _ended;
    });
    if (at == std::string::npos) at = _out.find(text, _position);
    if (at == std::string::npos) return false;
    _position = at + text.size();
    return true;
}

bool LiveGame::Shows(const std::string& text, std::chrono::seconds limit) {
    std::unique_lock lock(_mutex);
    return _grown.wait_for(lock, limit, [&] { return _out.find(text) != std::string::npos || _ended; }) &&
           _out.find(text) != std::string::npos;
}

std::optional<int> LiveGame::WaitForButton(const std::string& caption, bool listedBefore,
                                           std::chrono::seconds limit) {
    // The caption as the terminal lists a live button, greyed-out ones left out.
    std::string escaped;
    for (char c : caption) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    const std::regex button("\\[([0-9]+)\\] " + escaped + "\n");
    // The first listing after the reading position; else, when asked, the last before it.
    std::unique_lock lock(_mutex);
    std::smatch found;
    auto search = [&] {
        bool any = false;
        for (auto it = std::sregex_iterator(_out.cbegin(), _out.cend(), button); it != std::sregex_iterator();
             ++it) {
            const bool after = static_cast<size_t>(it->position(0)) >= _position;
            if (!after && !listedBefore) continue;
            found = *it;
            any = true;
            if (after) break;
        }
        return any;
    };
    bool shown = false;
    _grown.wait_for(lock, limit, [&] {
        shown = search();
        return shown || _ended;
    });
    if (!shown) return std::nullopt;
    _position = std::max(_position, static_cast<size_t>(found.position(0) + found.length(0)));
    return std::stoi(found[1].str());
}

std::optional<int> LiveGame::Finish(std::chrono::seconds limit) {
    if (_input >= 0) {
        close(_input);
        _input = -1;
    }
    std::optional<int> code;
    if (_pid > 0) code = Reap(_pid, limit);
    _pid = -1;
    if (_reader.joinable()) _reader.join();
    return code;
}

std::string LiveGame::Output() {
    std::lock_guard lock(_mutex);
    return _out;
}

std::string LiveGame::Unread() {
    std::lock_guard lock(_mutex);
    return _out.substr(_position);
}

}  // namespace playharness
