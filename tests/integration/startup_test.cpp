// Start-up against the local game server: the country lookup over loopback, and the play
// command's first and second run on one data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "GameTest.h"
#include "LocalGameServer.h"
#include "TempDir.h"
#include "app/Game.h"
#include "engine/Engine.h"
#include "framework/LocationCheck.h"
#include "framework/MyPlayerPrefs.h"

using gameserver::Misbehaviour;
using namespace std::chrono_literals;

// Drives LocationCheck against a local server and runs quendal::Play on scripted input, judging
// both by what they leave behind: the stored preference, the log and the printed text. The lookup
// fixture points the publisher host at its own server, and its tests walk a table of cases,
// deleting the stored code and clearing the log before each row so that no row passes on another's
// result. The play test works the other way: its second run depends on what the first left in the
// shared data folder.
class CountryLookup : public testsupport::GameTest {
protected:
    std::unique_ptr<gameserver::GameServer> server;

    void SetUp() override {
        GameTest::SetUp();
        // The server gets the client's own cryptoKey, so both sides work with the same key. The
        // host can be set only afterwards, because the address comes from the running server.
        server = testsupport::StartGameServer(settings->cryptoKey);
        ASSERT_TRUE(server);
        settings->publisherConfigHost = server->BaseUrl();
    }
    void TearDown() override {
        engine::Engine::Reset();  // a lookup in flight is abandoned before the server goes
        server->Stop();
        GameTest::TearDown();
    }

    struct Answer {
        bool done = false;
        bool compliant = false;
    };
    // One compliance check as a new start of the game asks it.
    Answer Check() {
        // The code is static and outlives each LocationCheck object, so a result kept from an
        // earlier check would otherwise stand in for a new start.
        LocationCheck::_locationCountryCode.clear();
        Answer answer;
        // The LocationCheck is a temporary that is gone after this statement. The callback writes
        // into the local answer, so the engine is stepped until done is set before the answer is
        // returned.
        LocationCheck().IsGDPRCompliant([&](bool c) {
            EXPECT_FALSE(answer.done) << "one result per request";
            answer.done = true;
            answer.compliant = c;
        });
        EXPECT_TRUE(StepUntil([&] { return answer.done; })) << "no answer";
        return answer;
    }
    // The default "(none)" tells a key that was never written from one that holds a code.
    static std::string Stored() { return MyPlayerPrefs::GetString("PLAYER_PREFS_LOCATION_IP", "(none)"); }
};

TEST_F(CountryLookup, HeaderCodeDecidesAndOnlyARealCodeIsStored) {
    struct Case {
        const char* header;
        bool compliant;
        const char* stored;
        const char* line;
    };
    // Being a code and being compliant are separate questions. "US" is stored but not compliant,
    // and so is "fr", since case matters for compliance but not for storing. "FRA" fails on
    // length, while "F1" and ".." have two characters that are not both letters. An empty header
    // has a log line of its own.
    const Case cases[] = {
        {"FR", true, "FR", "Location from IP found: FR"},
        {"fr", false, "fr", "Location from IP found: fr"},
        {"US", false, "US", "Location from IP found: US"},
        {"", false, "(none)", "Location could not be found via Merrow service: returning unknown"},
        {"FRA", false, "(none)", "Location header is not a country code"},
        {"F1", false, "(none)", "Location header is not a country code"},
        {"..", false, "(none)", "Location header is not a country code"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // Without this, the "FRA" row would still find the "US" stored two rows earlier and fail
        // its "(none)" check.
        MyPlayerPrefs::DeleteKey("PLAYER_PREFS_LOCATION_IP");
        log.Clear();
        server->SetCountry(c.header);
        Answer answer = Check();
        EXPECT_EQ(answer.compliant, c.compliant);
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_TRUE(log.Contains(c.line)) << log.All();
    }
}

TEST_F(CountryLookup, FailuresGiveUnknownForTheRunAndALaterStartAsksAgain) {
    struct Case {
        const char* name;
        Misbehaviour what;
        std::string base;
        const char* line;
    };
    // In the "not found" row the server itself behaves; the failure comes from adding "nowhere/"
    // to the base address.
    const Case cases[] = {
        {"http error", Misbehaviour::Http500, "", "WebRequest error while trying to get Location from IP"},
        {"not found", Misbehaviour::None, "nowhere/",
         "WebRequest error while trying to get Location from IP"},
        {"no answer, cut by the time-out", Misbehaviour::NoAnswer, "",
         "Location could not be found via Merrow service: returning unknown"},
    };
    // Keeps the row without an answer short: the client gives up after 0.3 s. The limit also holds
    // for the repeated lookups that must succeed.
    settings->publisherConfigTimeoutSeconds = 0.3f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MyPlayerPrefs::DeleteKey("PLAYER_PREFS_LOCATION_IP");
        log.Clear();
        // DE would give a compliant answer, so a false result below can only come from the
        // failure, and the later true result shows that the header was read.
        server->SetCountry("DE");
        server->Misbehave(c.what, "profile");
        settings->publisherConfigHost = server->BaseUrl() + c.base;
        EXPECT_FALSE(Check().compliant);
        EXPECT_EQ(Stored(), "(none)");
        // A new object still reads "unknown" because the code is shared between objects. This has
        // to be read before the next Check(), which clears it.
        EXPECT_EQ(LocationCheck().LocationCountryCode(), "unknown") << "kept for the run";
        EXPECT_TRUE(log.Contains(c.line)) << log.All();
        // Both possible causes are undone, the misbehaviour and the wrong path, so the same lines
        // serve every row.
        server->Behave();
        settings->publisherConfigHost = server->BaseUrl();
        EXPECT_TRUE(Check().compliant) << "asked again";
        EXPECT_EQ(Stored(), "DE");
    }
}

namespace {
struct Run {
    int code;
    std::string out;
};
Run Play(const std::string& input, const std::string& data) {
    std::istringstream in(input);
    std::ostringstream out;
    quendal::PlayOptions options{data, std::string(QUENDAL_SOURCE_DIR) + "/content", -1};
    options.log = true;
    options.debug = true;  // screens by their object names
    int code = quendal::Play(options, in, out);
    // Both runs happen in one process, so the state in memory is reset after each; the data folder
    // is what links the second run to the first.
    testsupport::ResetRunState();
    return {code, out.str()};
}
}  // namespace

class StartUpPlay : public testsupport::EngineTest {};

TEST_F(StartUpPlay, FirstRunAsksForConsentAndASecondRunGoesStraightToReady) {
    testsupport::TempDir data;
    // 4 is the question's confirm button: the line waits until a button of that number shows.
    auto first = Play("4\n", data.Path().string());
    EXPECT_EQ(first.code, 0);
    const std::string popup =
        "== UI_GDPRConsentPopup ==\nYour privacy\n"
        "We use your data to measure how the game is played and to show you offers that suit you. You can "
        "change your choice at any time in the settings.\n"
        "  [1] [x] Game statistics\n  [2] [x] Personalised offers\n  [3] More information\n  [4] Confirm\n";
    size_t asked = first.out.find(popup);
    ASSERT_NE(asked, std::string::npos) << first.out;
    size_t ready = first.out.find("Framework initialized. Ready to use.");
    ASSERT_NE(ready, std::string::npos) << first.out;
    EXPECT_LT(asked, ready);
    // Searching from the ready line means that only a closing message printed after it counts. The
    // play button below is looked for in the same way.
    EXPECT_NE(first.out.find("(UI_GDPRConsentPopup closed)", ready), std::string::npos);
    EXPECT_NE(first.out.find("== PlayGameButton ==\n  [4] Play\n", ready), std::string::npos) << first.out;

    // The empty line names no button, so this run has no input that could confirm a consent
    // question.
    auto second = Play("\n", data.Path().string());
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.out.find("UI_GDPRConsentPopup"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("The App launch count is: 2"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("Framework initialized. Ready to use."), std::string::npos);
    EXPECT_NE(second.out.find("== PlayGameButton ==\n  [4] Play\n"), std::string::npos) << second.out;
}
