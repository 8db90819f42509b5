#pragma once
// Boots the game headless and runs its frame loop with the terminal presenter: on real time, or
// unpaced (frames as fast as they compute, the clock stepped by one frame's time each, and none
// at all while the game rests with no line of input waiting).
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace quendal {

struct PlayOptions {
    std::string dataDir;     // stored settings; default under the user's data folder
    std::string contentDir;  // the game's resource folder
    int64_t frames = -1;     // run this many frames, then quit (-1: until quit or end of input)
    std::string lang = "";   // interface language stored before boot ("FR", "EN", ...); empty: as stored
    bool log = false;        // also print the game's log lines (errors always)
    std::string snapshotsDir = "";  // when set, each new story screen or popup is written there as a PNG
    bool analytics = false;         // print each analytics event as each SDK stand-in receives it
    bool debug = false;             // name screens by their objects; say when they are covered and closed
    bool unpaced = false;           // no waiting between frames, only for input: for scripted plays
    // A person at the keyboard: a line that no screen takes once the game has settled is
    // dropped after a moment, with a line saying so, instead of holding back every later line.
    bool interactive = false;
    bool testBuild = false;  // run as a test build: debug menu, autobot, all log gates open
    // When set, the file that scripts the publisher's native services library.
    std::string publisherScript = "";
    // The store stand-in's scripted failures, each "PRODUCT=REASON" (a full id or a short key;
    // cancelled, declined or unavailable).
    std::vector<std::string> storeFailures = {};
};

// Returns the process exit code: 0 after a normal quit, 2 when the game cannot start.
int Play(const PlayOptions& options, std::istream& in, std::ostream& out);

}  // namespace quendal
