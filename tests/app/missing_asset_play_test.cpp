// A story that names a foreground and a sound the content does not ship: the stage goes on with
// its fallbacks, the game logs each as an error, and those errors go to standard error, not
// into the player's listing (with --log they are a part of the listing).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "PlayHarness.h"
#include "engine/Json.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using playharness::kSource;
using playharness::PlayFixture;

// The sample story with a foreground and a sound that do not exist on its first screens.
void NameMissingAssets(const fs::path& content) {
    const fs::path path = content / "server/story.json";
    std::ifstream in(path);
    engine::Json story = engine::Json::parse(in);
    in.close();
    for (engine::Json& row : story["rows"]) {
        if (row.value("chapitre", 0) != 1 || row.value("scene", 0) != 1) continue;
        if (row.value("phrase", 0) == 1) row["sound4"] = "rain_night";
        if (row.value("phrase", 0) == 2) {
            row["fg3img"] = "driftwood";
            row["fg3x"] = 0;
            row["fg3y"] = -1;
        }
    }
    std::ofstream(path) << story.dump(1);
}

struct MissingAssetPlay : PlayFixture {
    MissingAssetPlay() : PlayFixture({}, NameMissingAssets) {}
    std::string errors;
    // The opening of a new player's play, its standard error apart.
    void Run(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"/bin/sh", "-c",
                                         "exec \"$0\" \"$@\" 2>\"" + (root / "err.txt").string() + "\""};
        for (const std::string& arg : playharness::PlayArgs(root / "content", root / "data"))
            args.push_back(arg);
        args.push_back("--unpaced");
        args.insert(args.end(), extra.begin(), extra.end());
        exit = playharness::RunGame(args, kSource / "tests/app/data/new_player_answers.txt", root / "out.txt",
                                    100s);
        out = root.Read("out.txt");
        errors = root.Read("err.txt");
        server.Stop();
    }
};
}  // namespace

TEST(MissingAssetPlay, TheStageGoesOnAndTheErrorsGoToStandardError) {
    MissingAssetPlay play;
    ASSERT_TRUE(play.Start()) << play.server.Error();
    play.Run({"--debug"});  // its stage line names the foregrounds
    ASSERT_TRUE(play.exit) << "still running at the time-out:\n" << play.out;
    EXPECT_NE(play.out.find("Ilse: I'm Ilse."), std::string::npos) << "the story went on:\n" << play.out;
    EXPECT_NE(play.out.find(", driftwood (0,-1) |"), std::string::npos) << "the fallback stands in:\n"
                                                                        << play.out;
    EXPECT_EQ(play.out.find("[error]"), std::string::npos) << play.out;
    EXPECT_NE(
        play.errors.find("[error] MissingAsset: Creating Missing Asset: [BACKGROUND] 1_1_2 : FG/driftwood"),
        std::string::npos)
        << play.errors;
    EXPECT_NE(play.errors.find("[error] SoundInstance: Sound prefab could not be found: rain_night"),
              std::string::npos)
        << play.errors;
}

TEST(MissingAssetPlay, WithTheLogTheErrorsAreListedWithTheRest) {
    MissingAssetPlay play;
    ASSERT_TRUE(play.Start()) << play.server.Error();
    play.Run({"--log"});
    ASSERT_TRUE(play.exit) << play.out;
    EXPECT_NE(play.out.find("[error] SoundInstance: Sound prefab could not be found: rain_night"),
              std::string::npos)
        << play.out;
    EXPECT_EQ(play.errors.find("[error]"), std::string::npos) << play.errors;
}
