/*
 * Runs the game as a child process for the tests, either with a whole answer file as its input and
 * its output in a file, or live over two pipes. In the live case a reader thread appends what the
 * game writes to one string under a mutex and wakes the waiting test, which searches that string
 * from a reading position that only moves forward. Two counters, clock lines written and clock
 * lines answered, pace the input: a new line goes out only when no answer is owed. Both ways end
 * in the same wait for the child, which collects its exit status once.
 */
#include "PlayHarness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>

#include "engine/Json.h"

extern char** environ;

namespace playharness {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// The pointers lead into the strings of `words`, so that vector has to stay alive and unchanged
// until the spawn is done. The null at the end closes the list for posix_spawn.
std::vector<char*> Argv(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

// Waits for `pid` to end, `limit` at most (a guard against a game that hangs: it is woken by the
// end itself, never by a poll); the exit code (128 + the signal of a killed one), or none when it
// was still running then (it is stopped).
std::optional<int> Reap(pid_t pid, std::chrono::milliseconds limit) {
    // A pidfd turns readable when its process ends, so one poll can wait for the end and for the
    // limit together.
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    bool hung = false;
    if (process >= 0) {
        pollfd ended{.fd = process, .events = POLLIN, .revents = 0};
        int ready = 0;
        do {
            ready = poll(&ended, 1, static_cast<int>(limit.count()));
        } while (ready < 0 && errno == EINTR);
        hung = ready == 0;
        close(process);
    }
    // The killed game is still waited for below, or it would stay behind as a zombie.
    if (hung) kill(pid, SIGKILL);
    int status = 0;
    pid_t done = 0;
    do {
        done = waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    // A game stopped for its time reports none, not the 137 (128 + 9) its SIGKILL would give.
    if (done != pid || hung) return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What an unpaced game writes once a clock line's time has run and it rests.
constexpr std::string_view kClockPassed = " of the game's clock passed)\n";
// How long a game may stay silent while the test waits for it before it counts as hung.
constexpr auto kHung = 60s;
}  // namespace

// `host` is put straight before the notice's path, so it has to end in a slash. Each file is read
// whole before the stream that truncates it opens, and that stream, a temporary, is closed by the
// end of its statement.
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
    // Duplicating stdout, rather than opening the file again, gives both streams one file offset,
    // so neither writes over the other. It has to come after the action that opens stdout.
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> words = args;
    std::vector<char*> argv = Argv(words);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // A program that could not be spawned gives none too, just like one that ran out of time.
    if (spawned != 0) return std::nullopt;
    return Reap(pid, limit);
}

// Steps on by one character after a hit, so overlapping occurrences count: "aa" is found twice in
// "aaa".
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

// `root` is declared before `server`, so the folder exists by the time this initializer uses it.
// The edited copy has a name of its own, apart from the "content" folder that Start makes for the
// game.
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

// Each connect that carries an id overwrites the one before, so the last in the list wins.
std::string PlayFixture::ConnectedSaveId() const {
    std::string id;
    for (const auto& request : server.Requests())
        if (request.action == "connect")
            for (const auto& [name, value] : request.fields)
                if (name == "id") id = value;
    return id;
}

int PlayFixture::Asked(const std::string& action) const {
    int n = 0;
    for (const auto& request : server.Requests()) n += request.action == action;
    return n;
}

// The server starts first because its base address is written into the game's copy of the
// settings.
bool PlayFixture::Start() {
    if (!server.Start()) return false;
    CopyContent(root / "content", server.BaseUrl());
    fs::create_directory(root / "data");
    return true;
}

// A fixture serves one play: the server is stopped at the end, and a second Start would fail on
// copying over the content already there.
void PlayFixture::Play(const std::string& answers, std::vector<std::string> extra,
                       std::chrono::seconds limit) {
    std::vector<std::string> args = PlayArgs(root / "content", root / "data");
    args.push_back("--unpaced");
    args.insert(args.end(), extra.begin(), extra.end());
    exit = RunGame(args, kSource / "tests/app/data" / answers, root / "out.txt", limit);
    out = root.Read("out.txt");
    server.Stop();
}

// Finish also joins the reader; a std::thread destroyed while still joinable would terminate the
// test program.
LiveGame::~LiveGame() {
    if (_pid > 0) Finish(5s);
}

bool LiveGame::Start(const std::vector<std::string>& args, const fs::path& workdir) {
    int input[2];
    int output[2];
    // Close-on-exec keeps the game from inheriting the test's pipe ends; the copies made by dup2
    // lose the flag and stay open. With a write end of its own input left in it, the game would
    // never see that input end.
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
    // The folder is changed before the program is executed, so a relative program path is looked
    // up from `workdir`.
    if (!workdir.empty()) posix_spawn_file_actions_addchdir_np(&files, workdir.c_str());
    std::vector<std::string> words = args;
    std::vector<char*> argv = Argv(words);
    const int spawned = posix_spawn(&_pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // The test gives up the game's ends: while it held the output's write end itself, the reader
    // would never come to the end of the output.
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
    // The thread owns the read end from here on and closes it when the output ends.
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
        for (size_t at = _out.find(kClockPassed, _clockScan); at != std::string::npos;
             at = _out.find(kClockPassed, _clockScan)) {
            ++_clockTold;
            _clockScan = at + kClockPassed.size();
        }
        // An answer can be split between two reads, so the last 28 characters, one less than the
        // whole phrase, are looked at again: after 4096 characters without one, the next search
        // starts at 4068. The max keeps the scan from going back behind an answer already counted.
        _clockScan = std::max(_clockScan, _out.size() - std::min(_out.size(), kClockPassed.size() - 1));
        _grown.notify_all();
    }
    close(fd);
}

void LiveGame::Send(const std::string& line) {
    if (_input < 0) return;
    {
        // The lock is held for the rest only, not for the write below, so the reader can go on
        // draining output meanwhile. When the game does not come to rest, the line is dropped.
        std::unique_lock lock(_mutex);
        if (!Rest(lock)) return;
    }
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = write(_input, text.data(), text.size());
}

bool LiveGame::AskClock(std::unique_lock<std::mutex>& lock, double seconds) {
    if (_input < 0) return false;
    char line[32];
    std::snprintf(line, sizeof line, "~ %g\n", seconds);
    // Counted before the write, since the reader may collect the answer before the lock is taken
    // again.
    ++_clockAsked;
    lock.unlock();
    [[maybe_unused]] const ssize_t written = write(_input, line, std::strlen(line));
    lock.lock();
    return true;
}

bool LiveGame::Until(std::unique_lock<std::mutex>& lock, const std::function<bool()>& seen,
                     std::chrono::seconds limit) {
    // First a clock line of no time: it answers once the game rests, so what the last line set
    // going has shown by then. Then a second at a time.
    for (int64_t second = -1;; ++second) {
        // Wakes for the wanted output, the game's end or the answer still owed. `seen` is tested
        // first afterwards, so text the game wrote just before ending still counts. With a limit
        // of 2 the lines sent are 0, 1 and 1 seconds, and the next round gives up.
        const bool answered =
            _grown.wait_for(lock, kHung, [&] { return seen() || _ended || _clockTold >= _clockAsked; });
        if (seen()) return true;
        if (!answered || _ended || second >= limit.count()) return false;
        if (!AskClock(lock, second < 0 ? 0 : 1)) return false;
    }
}

bool LiveGame::Rest(std::unique_lock<std::mutex>& lock, double seconds) {
    auto told = [&] { return _ended || _clockTold >= _clockAsked; };
    if (!_grown.wait_for(lock, kHung, told) || _ended) return false;
    if (!AskClock(lock, seconds)) return false;
    // The wait also ends with the game, so the count is checked once more: a game that answered
    // and then ended still passes.
    return _grown.wait_for(lock, kHung, told) && _clockTold >= _clockAsked;
}

bool LiveGame::RunClock(double seconds) {
    std::unique_lock lock(_mutex);
    return Rest(lock, seconds);
}

bool LiveGame::WaitFor(const std::string& text, std::chrono::seconds limit) {
    std::unique_lock lock(_mutex);
    if (!Until(
            lock, [&] { return _out.find(text, _position) != std::string::npos; }, limit))
        return false;
    // Until returns with the lock held, so the text found by its last look is still at the same
    // place.
    _position = _out.find(text, _position) + text.size();
    return true;
}

bool LiveGame::WaitForAtRest(const std::string& text) {
    std::unique_lock lock(_mutex);
    if (!_grown.wait_for(lock, kHung,
                         [&] { return _out.find(text, _position) != std::string::npos || _ended; }))
        return false;
    // The wait may have ended because the game did, so the text is looked for again before the
    // position moves.
    const size_t at = _out.find(text, _position);
    if (at == std::string::npos) return false;
    _position = at + text.size();
    return true;
}

// `seen` runs under the lock, so it must not call back into the methods that take it, such as
// Output.
bool LiveGame::WaitUntil(const std::function<bool(const std::string&)>& seen, std::chrono::seconds limit) {
    std::unique_lock lock(_mutex);
    return Until(
        lock, [&] { return seen(_out); }, limit);
}

bool LiveGame::Shows(const std::string& text, std::chrono::seconds limit) {
    std::unique_lock lock(_mutex);
    return Until(
        lock, [&] { return _out.find(text) != std::string::npos; }, limit);
}

std::optional<int> LiveGame::WaitForButton(const std::string& caption, bool listedBefore,
                                           std::chrono::seconds limit) {
    return Button(caption, listedBefore, false, limit);
}

std::optional<int> LiveGame::LatestButton(const std::string& caption, std::chrono::seconds limit) {
    return Button(caption, false, true, limit);
}

std::optional<int> LiveGame::Button(const std::string& caption, bool listedBefore, bool latest,
                                    std::chrono::seconds limit) {
    // The caption as the terminal lists a live button, greyed-out ones left out: ending its line,
    // or followed, two blanks on, by the next part of its row.
    std::string escaped;
    for (char c : caption) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    // The lookahead refuses a caption that goes on after a single blank: "X" matches "[7] X" at a
    // line's end but not "[7] X (greyed out)".
    const std::regex button("\\[([0-9]+)\\] " + escaped + "(?=\n|  )");
    // The first listing after the reading position; else, when asked, the last before it.
    std::unique_lock lock(_mutex);
    // The match holds iterators into `_out`, which an append may invalidate, so it is good only
    // until the lock is next released.
    std::smatch found;
    bool last = false;
    auto search = [&] {
        bool any = false;
        // With the position at 500 and listings at 100, 300, 700 and 900, the plain search takes
        // 700 and `last` takes 900. With `listedBefore` and only the first two there, it takes
        // 300, at once and without waiting for a newer one.
        for (auto it = std::sregex_iterator(_out.cbegin(), _out.cend(), button); it != std::sregex_iterator();
             ++it) {
            const bool after = static_cast<size_t>(it->position(0)) >= _position;
            if (!after && !listedBefore) continue;
            found = *it;
            any = true;
            if (after && !last) break;
        }
        return any;
    };
    if (!Until(lock, search, limit)) return std::nullopt;
    if (latest) {
        // Resting releases the lock and lets the output grow, so the search is run again for a
        // fresh match; it finds at least the listing seen before.
        if (!Rest(lock)) return std::nullopt;
        last = true;
        search();
    }
    // A listing from before the position must not move it back.
    _position = std::max(_position, static_cast<size_t>(found.position(0) + found.length(0)));
    return std::stoi(found[1].str());
}

// Closing the input comes first, as its end is what tells the game to stop. The join then waits
// for the last output, so Output is complete afterwards. A second call finds nothing left to do
// and returns none.
std::optional<int> LiveGame::Finish(std::chrono::seconds limit) {
    if (_input >= 0) {
        close(_input);
        _input = -1;
    }
    std::optional<int> code;
    if (_pid > 0) code = Reap(_pid, std::chrono::duration_cast<std::chrono::milliseconds>(limit));
    _pid = -1;
    if (_reader.joinable()) _reader.join();
    return code;
}

// The code is kept from this wait, since Finish, with the process already collected, returns none.
// A game that dies of the signal itself gives 129 (128 + 1).
std::optional<int> LiveGame::HangUp(std::chrono::seconds limit) {
    std::optional<int> code;
    if (_pid > 0) {
        kill(_pid, SIGHUP);
        code = Reap(_pid, std::chrono::duration_cast<std::chrono::milliseconds>(limit));
    }
    _pid = -1;
    Finish();  // closes the input and collects the last of the output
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
