// An unpaced play with its input on a pipe that stays open: once the game rests with no line
// waiting, its clock stands still (no frame, no timer, no request) until a line or a clock line
// moves it, against the real game over loopback.
#include <gtest/gtest.h>

#include <condition_variable>
#include <istream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>

#include "EngineTest.h"
#include "PlayHarness.h"
#include "TempDir.h"
#include "app/Game.h"
#include "engine/Time.h"

namespace {

int Asked(const gameserver::GameServer& server, const std::string& action) {
    int n = 0;
    for (const auto& request : server.Requests()) n += request.action == action;
    return n;
}

// Presses the live button captioned `caption` once it shows; false when none does.
bool Press(playharness::LiveGame& game, const std::string& caption, bool listedBefore = false) {
    const auto number = game.WaitForButton(caption, listedBefore);
    if (!number) return false;
    game.Send(std::to_string(*number));
    return true;
}

// A new player's unpaced play against the fixture's server, through the consent, Play and the
// first-launch question.
testing::AssertionResult StartANewPlayer(playharness::PlayFixture& play, playharness::LiveGame& game) {
    auto args = playharness::PlayArgs(play.root / "content", play.root / "data");
    args.push_back("--unpaced");
    if (!game.Start(args)) return testing::AssertionFailure() << "the game did not start";
    for (const auto& [caption, listedBefore] :
         {std::pair{"Confirm", false}, {"Play", true}, {"Continue", false}})
        if (!Press(game, caption, listedBefore))
            return testing::AssertionFailure() << "no " << caption << ":\n" << game.Output();
    return testing::AssertionSuccess();
}

// An input that stays open and says nothing, as a silent pipe does.
class SilentInput : public std::streambuf {
    int_type underflow() override {
        std::unique_lock lock(_mutex);
        _never.wait(lock, [] { return false; });
        return traits_type::eof();
    }
    std::mutex _mutex;
    std::condition_variable _never;
};

class UnpacedFrames : public testsupport::EngineTest {};

}  // namespace

TEST_F(UnpacedFrames, ARunOfSetFramesEndsThemWhileItsInputStaysSilent) {
    testsupport::TempDir data;
    // The reader's thread waits on it past the test and the process's end, as it would on a
    // pipe: it is never destroyed.
    static auto* silent = new SilentInput;
    static auto* in = new std::istream(silent);
    std::ostringstream out;
    quendal::PlayOptions options{data.Path().string(), std::string(QUENDAL_SOURCE_DIR) + "/content", 240};
    options.unpaced = true;
    EXPECT_EQ(quendal::Play(options, *in, out), 0) << out.str();
    EXPECT_EQ(engine::Time::frameCount, 240);
    engine::Engine::Reset();
}

// A clock line runs its time before the play ends, whether the input ends after it or a quit
// follows it at once.
TEST_F(UnpacedFrames, AClockLineRunsItsTimeBeforeTheInputsEndOrAQuitRightAfterIt) {
    for (const char* input : {"~ 5\n", "~ 5\nq\n"}) {
        SCOPED_TRACE(input);
        testsupport::TempDir data;
        std::istringstream in(input);
        std::ostringstream out;
        quendal::PlayOptions options{data.Path().string(), std::string(QUENDAL_SOURCE_DIR) + "/content", -1};
        options.unpaced = true;
        EXPECT_EQ(quendal::Play(options, in, out), 0);
        EXPECT_NE(out.str().find("(5 s of the game's clock passed)\n"), std::string::npos) << out.str();
        EXPECT_GE(engine::Time::unscaledTimeAsDouble, 5);
        engine::Engine::Reset();
    }
}

TEST(UnpacedClock, AtRestTheGameWaitsForALineAndSaysSoInDebugMode) {
    playharness::PlayFixture play;
    ASSERT_TRUE(play.Start()) << play.server.Error();
    auto args = playharness::PlayArgs(play.root / "content", play.root / "data");
    args.insert(args.end(), {"--unpaced", "--debug"});
    playharness::LiveGame game;
    ASSERT_TRUE(game.Start(args));
    ASSERT_TRUE(game.WaitForAtRest("== UI_GDPRConsentPopup ==\n")) << game.Output();
    ASSERT_TRUE(game.WaitForAtRest("(waiting for a line)\n")) << game.Unread();
    // A clock line is answered once its time has run and the game rests again, to wait anew.
    ASSERT_TRUE(game.RunClock(2));
    EXPECT_TRUE(game.WaitForAtRest("(2 s of the game's clock passed)\n(waiting for a line)\n"))
        << game.Unread();
    EXPECT_EQ(game.Finish(), 0) << game.Output();
    play.server.Stop();
}

TEST(UnpacedClock, ASilentOpenInputAsksTheServerNothingUntilTheClockIsLetRun) {
    playharness::PlayFixture play;
    ASSERT_TRUE(play.Start()) << play.server.Error();
    playharness::LiveGame game;
    ASSERT_TRUE(StartANewPlayer(play, game));
    ASSERT_TRUE(Press(game, "OK")) << game.Unread();
    ASSERT_TRUE(game.WaitFor("the night ferry noses into Quendal.")) << game.Unread();

    // The story polls the server every ten seconds of its clock: none while the game rests,
    // however long the test takes, and one for every ten seconds a clock line lets run.
    ASSERT_TRUE(game.RunClock(0));
    const int polls = Asked(play.server, "ts_nrj");
    const size_t requests = play.server.Requests().size();
    ASSERT_TRUE(game.RunClock(0));
    ASSERT_TRUE(game.RunClock(0));
    EXPECT_EQ(play.server.Requests().size(), requests) << game.Unread();
    ASSERT_TRUE(game.RunClock(30));
    EXPECT_EQ(Asked(play.server, "ts_nrj"), polls + 3) << game.Unread();
    EXPECT_EQ(game.Finish(), 0) << game.Output();
    play.server.Stop();
}

// The story's loading panel stays up on the game's clock (the device's effects measured, then a
// moment before the first screen is asked for): the game is on its way, not at rest, until the
// story shows; and a line nothing takes there is answered and dropped, and the game rests again
// instead of running its clock (and polling the server) at full speed under it.
TEST(UnpacedClock, TheGameRestsOnlyOnceTheStoryShowsAndDropsALineNothingTakes) {
    playharness::PlayFixture play;
    ASSERT_TRUE(play.Start()) << play.server.Error();
    playharness::LiveGame game;
    ASSERT_TRUE(StartANewPlayer(play, game));
    // One rest after the press, and the story is there (its stage, under the gift's alert): no
    // clock line was needed to bring it.
    ASSERT_TRUE(game.RunClock(0));
    EXPECT_NE(game.Unread().find("[stage] The harbour"), std::string::npos) << game.Unread();

    const int polls = Asked(play.server, "ts_nrj");
    game.Send("97");
    ASSERT_TRUE(game.WaitForAtRest("(nothing on screen takes \"97\")\n")) << game.Unread();
    ASSERT_TRUE(game.RunClock(0));
    const size_t requests = play.server.Requests().size();
    ASSERT_TRUE(game.RunClock(0));
    EXPECT_EQ(play.server.Requests().size(), requests) << game.Unread();
    EXPECT_LE(Asked(play.server, "ts_nrj"), polls + 1) << game.Unread();
    EXPECT_EQ(game.Finish(), 0) << game.Output();
    play.server.Stop();
}
