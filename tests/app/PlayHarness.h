#pragma once
// The plays of tests/app run the real `quendal` executable against a real local game server over
// loopback: the packaged content copied and pointed at the server, the game spawned with its
// output in a file, and either an answer file piped in whole or lines written one at a time while
// the test reads what the game shows (a live game, for plays that find buttons by their captions).
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "tools/gameserver/GameServer.h"

namespace playharness {

inline const std::filesystem::path kSource = QUENDAL_SOURCE_DIR;

// The packaged content copied to `to`, with the game and the stand-in store's notices pointed at
// the server at `host`.
void CopyContent(const std::filesystem::path& to, const std::string& host);

// `quendal play --content CONTENT --data DATA`, the arguments of a play before its own options.
std::vector<std::string> PlayArgs(const std::filesystem::path& content, const std::filesystem::path& data);

// Runs `args` (the program first) with standard input from `input` and both outputs into
// `output`; the exit code, or none when it was still running after `limit` (it is stopped then).
std::optional<int> RunGame(const std::vector<std::string>& args, const std::filesystem::path& input,
                           const std::filesystem::path& output, std::chrono::seconds limit);

// How often `part` occurs in `text`.
size_t Count(const std::string& text, const std::string& part);

// A fresh local game server with its default options and an empty data folder, the game's
// content pointed at it. The test sets the server up before Start.
struct PlayFixture {
    PlayFixture() = default;
    // A server with these options (the content folder and signing constant set here).
    explicit PlayFixture(gameserver::GameServer::Options options);
    // The same on a copy of the packaged content that `edit` changes first (a story of the
    // test's own in its server/story.json); the game's content stays the packaged one.
    PlayFixture(gameserver::GameServer::Options options,
                const std::function<void(const std::filesystem::path& content)>& edit);

    testsupport::TempDir root;
    gameserver::GameServer server{
        gameserver::GameServer::Options{.contentDir = kSource / "content", .cryptoKey = ""}};
    std::optional<int> exit;
    std::string out;

    // False, with the reason in server.Error(), when the server did not start.
    bool Start();
    // The save id of the game's last connect; empty before its first.
    std::string ConnectedSaveId() const;
    // How often the game asked the server for `action`.
    int Asked(const std::string& action) const;
    // One run of `quendal play --unpaced` with the answers of tests/app/data/ANSWERS, then the
    // server stopped; the output is in `out`.
    void Play(const std::string& answers, std::vector<std::string> extra = {},
              std::chrono::seconds limit = std::chrono::seconds(100));
};

// The game running unpaced with its input on a pipe: the test writes a line once the game shows
// what the line answers. Unpaced, the game's clock stands still while the game rests and no line
// waits, so a wait moves it itself: once the game rests without what is waited for, a clock line
// lets a second of its clock run, and again, up to the wait's limit. Every limit is on the
// game's clock, so a loaded machine, slow as it may be, sees the same play; only a game that stops
// answering at all is given up on the wall clock. Output is collected on a thread of its own.
class LiveGame {
public:
    LiveGame() = default;
    ~LiveGame();
    LiveGame(const LiveGame&) = delete;
    LiveGame& operator=(const LiveGame&) = delete;

    // Spawns `args` (the program first), in the folder `workdir` when one is given (what the
    // game writes beside itself lands there); false when it could not be started.
    bool Start(const std::vector<std::string>& args, const std::filesystem::path& workdir = {});
    // Writes one line of input once the game rests (RunClock(0)), so that the game takes it on
    // the screens the test has read, at a time of its clock that the play alone sets.
    void Send(const std::string& line);
    // Lets `seconds` of the game's clock run (taken once the game has settled) and waits until
    // the game says they have and it rests: all it shows by then is in the output. False when the
    // game ended first.
    bool RunClock(double seconds);
    // Waits until `text` shows after the reading position and moves the position past it; false
    // (the position unmoved) when the game ended or `limit` of its clock passed first.
    bool WaitFor(const std::string& text, std::chrono::seconds limit = kClockLimit);
    // The same without moving the game's clock (no clock line written): for what a game at rest
    // writes by itself. False when the game ended or stopped answering first.
    bool WaitForAtRest(const std::string& text);
    // Waits until `text` shows anywhere in the output, before or after the reading position, which
    // stays where it is (a line that may come before or after the one waited for last); false
    // when the game ended or `limit` of its clock passed first.
    bool Shows(const std::string& text, std::chrono::seconds limit = kClockLimit);
    // Waits until `seen` holds of the whole output; false when the game ended or `limit` of its
    // clock passed first.
    bool WaitUntil(const std::function<bool(const std::string& output)>& seen,
                   std::chrono::seconds limit = kClockLimit);
    // The number of the live button captioned `caption` ("  [N] caption"), waiting until one
    // shows after the reading position; the position moves past it. None on a time-out. With
    // `listedBefore`, a screen listed earlier and uncovered again (a screen is listed anew only
    // when it changes, not when a cover over it closes): the last listing before the position
    // serves when none comes after it.
    std::optional<int> WaitForButton(const std::string& caption, bool listedBefore = false,
                                     std::chrono::seconds limit = kClockLimit);
    // The same, once the game rests, from the last listing after the reading position: for a
    // game that keeps itself busy (the autobot), which lists its screens anew meanwhile.
    std::optional<int> LatestButton(const std::string& caption, std::chrono::seconds limit = kClockLimit);
    // Ends the input and waits for the game to end; its exit code, or none when it was still
    // running after `limit` of wall time (it is stopped then).
    std::optional<int> Finish(std::chrono::seconds limit = std::chrono::seconds(60));
    // Hangs the game up as a closed terminal does (SIGHUP, its input left open) and waits for it
    // to end; its exit code, or none as with Finish.
    std::optional<int> HangUp(std::chrono::seconds limit = std::chrono::seconds(60));

    // Everything the game wrote so far, and what came after the reading position.
    std::string Output();
    std::string Unread();
    size_t Position() const { return _position; }

    // How much of the game's clock a wait lets run by default.
    static constexpr std::chrono::seconds kClockLimit{30};

private:
    // Under the lock: until `seen` holds, the game's clock run a second at a time while the game
    // rests without it, `limit` of it at most; false when the game ended or the limit passed.
    bool Until(std::unique_lock<std::mutex>& lock, const std::function<bool()>& seen,
               std::chrono::seconds limit);
    std::optional<int> Button(const std::string& caption, bool listedBefore, bool latest,
                              std::chrono::seconds limit);
    // Under the lock: RunClock.
    bool Rest(std::unique_lock<std::mutex>& lock, double seconds = 0);
    // Under the lock: a clock line of `seconds` written; false when the input is closed.
    bool AskClock(std::unique_lock<std::mutex>& lock, double seconds);
    void Collect(int fd);

    pid_t _pid = -1;
    int _input = -1;
    std::thread _reader;
    std::mutex _mutex;
    std::condition_variable _grown;
    std::string _out;
    bool _ended = false;
    size_t _position = 0;
    uint64_t _clockAsked = 0;  // clock lines written
    uint64_t _clockTold = 0;   // and said done by the game
    size_t _clockScan = 0;     // where the next look for a clock line's answer starts
};

}  // namespace playharness
