// `quendal play --analytics` against the local game server: every analytics event printed as
// each SDK stand-in receives it, and a refusal at the consent popup silencing the trackers
// that ask for consent.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "EngineTest.h"
#include "PlayHarness.h"
#include "TempDir.h"
#include "app/Game.h"
#include "engine/Engine.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/attribution/AttributionSdk.h"
#include "platform/engineanalytics/EngineAnalytics.h"
#include "platform/social/SocialLoginSdk.h"
#include "tools/gameserver/GameServer.h"

namespace {
namespace fs = std::filesystem;
const fs::path kSource = QUENDAL_SOURCE_DIR;

// Each play starts from the run-wide state of a fresh process (the SDK stand-ins included).
class AnalyticsPlay : public testsupport::EngineTest {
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
    // One run from a fresh data folder with these input lines.
    std::string Play(const std::string& input, const std::string& data,
                     const std::string& publisherScript = "", int exitCode = 0) {
        std::istringstream in(input);
        std::ostringstream out;
        quendal::PlayOptions options{(root / data).string(), (root / "content").string(), -1};
        options.analytics = true;
        options.publisherScript = publisherScript;
        options.unpaced = true;
        EXPECT_EQ(quendal::Play(options, in, out), exitCode);
        engine::Engine::Reset();
        return out.str();
    }

    testsupport::TempDir root;
    gameserver::GameServer server{
        gameserver::GameServer::Options{.contentDir = kSource / "content", .cryptoKey = ""}};
};

// The consent popup's confirm (its switches are 1 and 2), play, no account, then the first
// screens of the story, read with Enter.
constexpr const char* kOpening = "\n1\n\n\n\n\nq\n";
}  // namespace

TEST_F(AnalyticsPlay, EveryEventIsPrintedAsEachSdkReceivesIt) {
    std::string out = Play(std::string("4\n") + kOpening, "given");
    EXPECT_NE(out.find("[analytics] analytics-sdk game_start {buildVersion: "), std::string::npos) << out;
    EXPECT_NE(out.find("osVersion: "), std::string::npos) << out;
    EXPECT_EQ(out.find("osVersion: \""), std::string::npos) << "an enumeration value, as its integer:\n"
                                                            << out;
    EXPECT_NE(out.find("[analytics] analytics-sdk game_consentpopup_display {source: \"Homepage\"}"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[analytics] analytics-sdk story_step {progressSeason: 1, progressChapter: 1, "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[analytics] app-events fb_mobile_level_achieved {fb_level: 1}"), std::string::npos)
        << out;
}

TEST_F(AnalyticsPlay, RefusingTrackingAtTheConsentPopupSilencesTheGatedTrackers) {
    // Game statistics switched off, then confirmed.
    std::string out = Play(std::string("1\n4\n") + kOpening, "refused");
    EXPECT_NE(out.find("[analytics] analytics-sdk story_step {"), std::string::npos)
        << "it asks for no consent:\n"
        << out;
    EXPECT_EQ(out.find("[analytics] app-events"), std::string::npos) << out;
    EXPECT_EQ(out.find("[analytics] attribution"), std::string::npos) << out;
    EXPECT_EQ(out.find("[analytics] engine-analytics"), std::string::npos) << out;
    EXPECT_FALSE(platform::AttributionSdk::IsStarted()) << "started at the first launch, stopped at once";
}

TEST_F(AnalyticsPlay, APublisherScriptCanTakeTheLibraryAwayAndAWrongOneStopsTheStart) {
    const auto missing = root.Write("missing.txt", "library missing\n");
    std::string out = Play(std::string("4\n") + kOpening, "missing", missing.string());
    EXPECT_NE(out.find("Quendal - "), std::string::npos) << "the game still starts:\n" << out;
    EXPECT_NE(out.find("[analytics] analytics-sdk story_step {"), std::string::npos) << out;
    EXPECT_EQ(out.find("[analytics] publisher "), std::string::npos) << out;

    const auto wrong = root.Write("wrong.txt", "attempt sometimes\n");
    out = Play("q\n", "wrong", wrong.string(), 2);
    EXPECT_NE(out.find("quendal: cannot use the publisher script " + wrong.string() +
                       ": script line 1: unknown attempt \"sometimes\""),
              std::string::npos)
        << out;
    out = Play("q\n", "unreadable", (root / "none.txt").string(), 2);
    EXPECT_NE(out.find("not readable"), std::string::npos) << out;
}
