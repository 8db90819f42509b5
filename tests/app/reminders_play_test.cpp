// `quendal play` against the local game server shows the reminders the device would hold, and
// registers the device once.
#include <gtest/gtest.h>

#include <regex>

#include <filesystem>
#include <sstream>

#include "EngineTest.h"
#include "PlayHarness.h"
#include "RunState.h"
#include "TempDir.h"
#include "app/Game.h"
#include "engine/Engine.h"
#include "tools/gameserver/GameServer.h"

namespace {
namespace fs = std::filesystem;
const fs::path kSource = QUENDAL_SOURCE_DIR;

class RemindersPlay : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(server.Start()) << server.Error();
        playharness::CopyContent(root / "content", server.BaseUrl());
    }
    void TearDown() override {
        engine::Engine::Reset();
        server.Stop();
        EngineTest::TearDown();
    }
    // One run in the same data folder, from a fresh process's run-wide state.
    std::string Play(const std::string& input, bool withLog = true) {
        testsupport::ResetRunState();
        std::istringstream in(input);
        std::ostringstream out;
        quendal::PlayOptions options{(root / "data").string(), (root / "content").string(), -1};
        options.log = withLog;
        options.unpaced = true;
        EXPECT_EQ(quendal::Play(options, in, out), 0);
        engine::Engine::Reset();
        return out.str();
    }
    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    testsupport::TempDir root;
    gameserver::GameServer server{
        gameserver::GameServer::Options{.contentDir = kSource / "content", .cryptoKey = ""}};
};
}  // namespace

TEST_F(RemindersPlay, TheFirstPlayShowsTheRemindersAndTheNextOneCancelsThem) {
    // The consent popup's confirm, play, no account, then the first screens of the story.
    std::string first = Play("4\n\n1\n\n\n\n\nq\n");
    EXPECT_NE(first.find("[reminder] in 24 h 00 min: "), std::string::npos) << first;
    EXPECT_NE(first.find("[reminder] in 46 h 00 min: "), std::string::npos) << first;
    const int scheduled = Count(first, "[reminder] in ");
    EXPECT_EQ(scheduled, 9) << first;
    const size_t summed = first.find("[reminders] 9 set, the next in 24 h\n");
    EXPECT_NE(summed, std::string::npos) << first;
    EXPECT_LT(summed, first.find("[reminder] in ")) << "the log lists them after their sum:\n" << first;
    // The device registers once the push token and the connection are both there, polled each
    // second of game time; a quit before that leaves it to the next run. On a loaded machine the
    // first run's lines can all be taken before the token's thread reports, so either run may be
    // the one that registers, but only one of them does.
    const int registeredFirst = Count(first, "Device has been registered");
    EXPECT_LE(registeredFirst, 1) << first;
    const size_t pushedFirst = server.PushRegistrations().All().size();  // the push back end: each run
    EXPECT_LE(pushedFirst, 1u);

    std::string second = Play("\n\n\n\nq\n");
    EXPECT_EQ(Count(second, "[reminder] cancelled: "), scheduled) << second;
    EXPECT_LT(second.find("[reminder] cancelled: "), second.find("[reminder] in ") == std::string::npos
                                                         ? std::string::npos
                                                         : second.find("[reminder] in "));
    EXPECT_EQ(registeredFirst + Count(second, "Device has been registered"), 1) << first << second;
    if (registeredFirst == 1) {
        EXPECT_EQ(Count(second, "Device will be registered"), 0) << second;
    }
    EXPECT_GE(server.PushRegistrations().All().size(), 1u);
    EXPECT_LE(server.PushRegistrations().All().size(), pushedFirst + 1);
}

// Without the log the reminders set at the story's start read as one line, so the story's first
// line is not buried under them.
TEST_F(RemindersPlay, OneLineSumsTheRemindersUpWithoutTheLog) {
    std::string out = Play("4\n\n1\n\n\n\n\nq\n", false);
    EXPECT_EQ(Count(out, "[reminders] 9 set, the next in 24 h\n"), 1) << out;
    EXPECT_EQ(Count(out, "[reminder] in "), 0) << out;
}

// A later start cancels the reminders and sets them again: without the log that reads as the one
// line of the reminders set, not a line for each one cancelled before it.
TEST_F(RemindersPlay, ALaterStartSumsItsRemindersUpOnOneLine) {
    Play("4\n\n1\n\n\n\n\nq\n", false);
    std::string second = Play("\n\n\n\nq\n", false);
    EXPECT_EQ(Count(second, "[reminder"), 1) << second;
    EXPECT_NE(second.find("[reminders] 9 set, the next in "), std::string::npos) << second;
}

// A reminder less than an hour away reads in minutes, one less than a minute away in seconds:
// the early-bird offer's reminder comes a day before its end.
TEST_F(RemindersPlay, AReminderSoonReadsInMinutesOrSeconds) {
    server.Shop().SetOffer(server.Saves().Now() + 86400 + 40);
    std::string out = Play("4\n\n1\n\n\n\n\nq\n", false);
    EXPECT_TRUE(std::regex_search(out, std::regex(" set, the next in [1-4][0-9] s\n"))) << out;
    EXPECT_EQ(out.find(" 0 h"), std::string::npos) << out;
}
