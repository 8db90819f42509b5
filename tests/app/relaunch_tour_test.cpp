// What a player meets at the next launch, on the same data folder against the same local game
// server: the real game run twice over loopback. A gained-image card closed in the first run does
// not come back over its screen, and a save linked to an account, its session restored at the
// start, is not offered the home screen's sign-in again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlayHarness.h"
#include "TempDir.h"
#include "engine/Json.h"
#include "tools/gameserver/GameServer.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kImageScreen = "The sun climbs over the harbour. You will remember this morning.\n";
constexpr const char* kCardHeading = "== New image unlocked! ==\n";

// The sample story started at its screen that gains an image.
void StartAtTheImage(const fs::path& content) {
    const fs::path file = content / "server" / "story.json";
    auto story = engine::ParseJson(testsupport::TempDir::ReadFile(file));
    ASSERT_TRUE(story && story->is_object());
    (*story)["start"] = {{"chapitre", 1}, {"scene", 2}, {"phrase", 5}};
    std::ofstream(file, std::ios::binary) << engine::DumpJson(*story);
}

struct Relaunch {
    explicit Relaunch(const std::function<void(const fs::path&)>& edit) : play({}, edit) {}
    Relaunch() = default;

    playharness::PlayFixture play;

    // One launch of the game on the fixture's data folder; the server runs on between launches.
    void Launch(playharness::LiveGame& game, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = playharness::PlayArgs(play.root / "content", play.root / "data");
        args.push_back("--unpaced");
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(game.Start(args, play.root.Path()));
    }
    static void Press(playharness::LiveGame& game, const std::string& caption) {
        const auto number = game.WaitForButton(caption);
        ASSERT_TRUE(number) << "no live button \"" << caption << "\":\n" << game.Unread();
        game.Send(std::to_string(*number));
    }
};

// However the first run ends: by its input, or by the terminal closing under it, which quits
// through the same save.
class RelaunchAfter : public testing::TestWithParam<bool> {};

TEST_P(RelaunchAfter, AGainedImageCardClosedInOneRunIsNotShownAgainAtTheNext) {
    const bool hungUp = GetParam();
    Relaunch tour(StartAtTheImage);
    ASSERT_TRUE(tour.play.Start()) << tour.play.server.Error();
    {
        playharness::LiveGame game;
        tour.Launch(game);
        Relaunch::Press(game, "Confirm");
        Relaunch::Press(game, "Play");
        Relaunch::Press(game, "Continue");
        ASSERT_TRUE(game.WaitFor(kCardHeading)) << game.Unread();
        Relaunch::Press(game, "Close");
        // The day's energy gift may come over the screen first; its line follows once it is closed.
        if (!game.Shows(kImageScreen, std::chrono::seconds(5)) && game.Shows("You earned 20 energy!\n"))
            Relaunch::Press(game, "OK");
        ASSERT_TRUE(game.Shows(kImageScreen)) << game.Output();
        EXPECT_EQ(hungUp ? game.HangUp() : game.Finish(), 0) << game.Output();
    }
    playharness::LiveGame game;
    tour.Launch(game);
    Relaunch::Press(game, "Play");
    if (!game.Shows(kImageScreen, std::chrono::seconds(5)) && game.Shows("You earned 20 energy!\n"))
        Relaunch::Press(game, "OK");
    ASSERT_TRUE(game.Shows(kImageScreen)) << game.Output();
    ASSERT_TRUE(game.RunClock(2));
    EXPECT_EQ(game.Output().find(kCardHeading), std::string::npos) << "the card came back:\n"
                                                                   << game.Output();
    EXPECT_EQ(game.Finish(), 0) << game.Output();
}

INSTANTIATE_TEST_SUITE_P(RelaunchTour, RelaunchAfter, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& run) {
                             return run.param ? "AHangUp" : "TheEndOfInput";
                         });

TEST(RelaunchTour, TheHomeOffersNoSignInToASaveWhoseSessionIsRestoredAtStart) {
    Relaunch tour;
    ASSERT_TRUE(tour.play.Start()) << tour.play.server.Error();
    const std::vector<std::string> account = {"--facebook-account", "Alice Martin <alice@example.com>"};
    {
        playharness::LiveGame game;
        tour.Launch(game, account);
        Relaunch::Press(game, "Confirm");
        Relaunch::Press(game, "Play");
        // The first-launch question's, not the home's, listed under Play.
        ASSERT_TRUE(game.WaitFor("Connect your account to save your progress")) << game.Unread();
        Relaunch::Press(game, "Sign in with Facebook");
        ASSERT_TRUE(game.WaitFor("] Menu\n")) << game.Unread();
        EXPECT_EQ(game.Finish(), 0) << game.Output();
    }
    ASSERT_FALSE(tour.play.ConnectedSaveId().empty());
    playharness::LiveGame game;
    tour.Launch(game, account);
    ASSERT_TRUE(game.WaitFor("] Play\n")) << game.Output();
    ASSERT_TRUE(game.RunClock(2));
    // The home screen as last listed once the game rests.
    const std::string out = game.Output();
    const size_t home = out.rfind("Episode 1: The Lighthouse\n");
    ASSERT_NE(home, std::string::npos) << out;
    EXPECT_EQ(out.find("Sign in with Facebook", home), std::string::npos) << out.substr(home);
    EXPECT_NE(out.find("] Play\n", home), std::string::npos) << out.substr(home);
    EXPECT_EQ(game.Finish(), 0) << game.Output();
}

}  // namespace
