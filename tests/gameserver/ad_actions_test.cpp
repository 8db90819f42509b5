// The server's actions of the screens, economy and services over loopback: the timed video and
// its claim, the cross-promotion and its picture, the mini-game's check and its checked, capped
// prize, the error log and the device registration, and every ad action's test switches.
#include <gtest/gtest.h>

#include <atomic>

#include "GameTest.h"
#include "LocalGameServer.h"
#include "engine/Texture2D.h"
#include "engine/WebRequest.h"
#include "tools/gameserver/AdActions.h"
#include "tools/gameserver/GameServer.h"

using engine::Json;
using gameserver::AdBook;
using gameserver::GameServer;

namespace {
// Runs the server on a clock the tests move by hand, so waiting periods and day changes take no
// real time.
class GameServerActionsTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        server = testsupport::StartGameServer(settings->cryptoKey);
        ASSERT_TRUE(server);
        // The clock is in place before the save is issued. The callback reads a member of this
        // fixture that is destroyed before the server is, so TearDown has to stop the server while
        // the member still exists.
        server->Saves().SetClock([this] { return now.load(); });
        id = server->Saves().Issue();
    }
    void TearDown() override {
        GameTest::TearDown();
        server->Stop();
    }
    // Adds the test's own save id to every request, so callers pass only what is particular to the
    // action.
    Json Call(const std::string& action, std::vector<std::pair<std::string, std::string>> fields = {}) {
        fields.emplace_back("id", id);
        return testsupport::CallGateway(*server, action, std::move(fields));
    }
    // Tells a missing key from an empty value. A value that is not a JSON string makes the
    // conversion throw, so using this also checks that the server sends text.
    static std::string Text(const Json& reply, const char* key) {
        auto it = reply.find(key);
        return it == reply.end() ? "(absent)" : it->get<std::string>();
    }
    // Reads the save itself and not an answer, so the tests see what was really granted.
    int Energy() { return server->Saves().Get(id).energy; }

    std::unique_ptr<GameServer> server;
    // One hour into day 20000, counted in days of 86400 seconds: adding 100 stays in the same day,
    // and adding 86400 lands on the same hour of the next. It is atomic because the server's
    // threads read it while the test changes it.
    std::atomic<int64_t> now{20000 * 86400LL + 3600};
    std::string id;
};
}  // namespace

TEST_F(GameServerActionsTest, TheTimedVideoIsGrantedOncePerPeriodAndAnEarlyClaimGrantsNothing) {
    Json state = Call("videoEveryXHoursGet");
    EXPECT_EQ(Text(state, "rv_xh_gain"), "20");
    EXPECT_EQ(Text(state, "rv_xh_disable"), "false");
    // A wait of "0" means the video can be claimed now.
    EXPECT_EQ(Text(state, "rv_xh_sec"), "0");

    const int before = Energy();
    Json claimed = Call("videoEveryXHours");
    EXPECT_EQ(Energy(), before + AdBook::VideoGain);
    EXPECT_EQ(Text(claimed, "rv_xh_sec"), std::to_string(AdBook::DefaultVideoPeriodSeconds));
    EXPECT_FALSE(claimed.contains("energie")) << "the client adds the gain to what it shows";

    now += 100;
    Json early = Call("videoEveryXHours");
    // The wait still counts from the first claim: 100 seconds later it is the period less 100, so
    // an early claim neither grants energy nor starts the period again.
    EXPECT_EQ(Text(early, "rv_xh_sec"), std::to_string(AdBook::DefaultVideoPeriodSeconds - 100));
    EXPECT_EQ(Energy(), before + AdBook::VideoGain);
    EXPECT_EQ(server->Ads().VideoClaims(id), 1);

    // The claim is 100 seconds old, so a period cut to 60 has already passed. The wait is worked
    // out from the claim and the current period, not from an end time fixed at the claim.
    server->Ads().SetVideoPeriod(60);
    EXPECT_EQ(Text(Call("videoEveryXHoursGet"), "rv_xh_sec"), "0") << "the period is the server's";
    // The shortened period has run out, so only the off switch can keep this claim from being
    // granted.
    server->Ads().SetVideoOff(true);
    Json off = Call("videoEveryXHours");
    EXPECT_EQ(Text(off, "rv_xh_disable"), "true");
    EXPECT_EQ(server->Ads().VideoClaims(id), 1) << "nothing granted while the offer is off";
}

TEST_F(GameServerActionsTest, TheCrossPromotionPointsToAPictureTheServerServes) {
    Json promo = Call("viralpopup", {{"lg", "en"}});
    EXPECT_EQ(Text(promo, "imgPopup"), server->BaseUrl() + "promo/more_games.png");
    EXPECT_EQ(Text(promo, "url"), AdBook::DefaultPromoLink);

    // The picture is fetched by the engine's own request, which needs the test to keep stepping
    // until it is done.
    auto request = engine::WebRequest::Get(Text(promo, "imgPopup"))->SendWebRequest();
    ASSERT_TRUE(StepUntil([&] { return request->IsDone(); }));
    ASSERT_EQ(request->Status(), 200);
    const std::string& body = request->Text();
    // The span only borrows the bytes, which stay alive until the end of the test.
    auto picture = engine::Texture2D::Decode(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 600);
    EXPECT_EQ(picture->height(), 314);

    // With no picture and no link set, both keys are left out of the answer and not sent empty.
    server->Ads().SetPromo(std::nullopt, std::nullopt);
    Json none = Call("viralpopup", {{"lg", "en"}});
    EXPECT_FALSE(none.contains("imgPopup"));
    EXPECT_FALSE(none.contains("url"));
}

TEST_F(GameServerActionsTest, TheMiniGameIsPlayedOnceAServerDayWithACheckedAndCappedPrize) {
    EXPECT_EQ(Text(Call("checkMiniGame"), "ok"), "1");
    const int before = Energy();
    Json saved = Call("saveMiniGame", {{"turnNumber", "8"}, {"nrj_win", "80"}});
    EXPECT_EQ(Text(saved, "ok"), "1");
    EXPECT_EQ(Text(saved, "energie_minijeu"), "80");
    EXPECT_EQ(Energy(), before + 80);
    EXPECT_EQ(Text(Call("checkMiniGame"), "ok"), "0");
    // Two turns and 20 energy are a valid pair, so this is refused only because the day's game has
    // been played.
    EXPECT_EQ(Text(Call("saveMiniGame", {{"turnNumber", "2"}, {"nrj_win", "20"}}), "ok"), "0") << "once";
    now += 86400;
    EXPECT_EQ(Text(Call("checkMiniGame"), "ok"), "1") << "a new server day";

    // A prize must be ten times the turn number, and the count must be one a game can reach: 3 and
    // 30 agree but 3 is odd. 40 and 400 pass both checks and are paid 200.
    struct Case {
        const char* turnNumber;
        const char* nrjWin;
        const char* granted;  // "" when refused
    } const cases[] = {
        {"8", "90", ""},       // a prize that is not turnNumber x 10
        {"-2", "-20", ""},     // below 0
        {"3", "30", ""},       // an odd step count no game reaches
        {"x", "", ""},         // unreadable
        {"40", "400", "200"},  // capped at a won game's doubled prize
        {"0", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.turnNumber) + " / " + c.nrjWin);
        // Every case gets a day of its own, so a refusal comes from its figures and not from an
        // earlier play. Without this the last case would be refused because the capped one before
        // it had used up the day.
        now += 86400;
        Json reply = Call("saveMiniGame", {{"turnNumber", c.turnNumber}, {"nrj_win", c.nrjWin}});
        // Empty text marks a refusal; "0" is an accepted game that wins nothing, so the test is on
        // the text and not on its value.
        if (*c.granted) {
            EXPECT_EQ(Text(reply, "ok"), "1");
            EXPECT_EQ(Text(reply, "energie_minijeu"), c.granted);
        } else {
            EXPECT_EQ(Text(reply, "ok"), "0");
            EXPECT_FALSE(reply.contains("energie_minijeu"));
        }
    }
}

TEST_F(GameServerActionsTest, EachAdActionObeysItsRefuseDropAndUnreadableSwitches) {
    // Pairs each action with the answer key that its drop and unreadable switches are tried on.
    struct Case {
        const char* action;
        const char* key;
    } const cases[] = {
        {"videoEveryXHoursGet", "rv_xh_gain"},
        {"videoEveryXHours", "rv_xh_sec"},
        {"viralpopup", "imgPopup"},
        {"checkMiniGame", "ok"},
        {"saveMiniGame", "energie_minijeu"},
    };
    const int before = Energy();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        std::vector<std::pair<std::string, std::string>> fields;
        // The prize has to be a valid one, or the action would refuse it by itself and the
        // switches would show nothing.
        if (std::string(c.action) == "saveMiniGame") fields = {{"turnNumber", "2"}, {"nrj_win", "20"}};
        server->Ads().SetSwitches(c.action, {.refuse = true, .drop = {}, .unreadable = {}});
        Json refused = Call(c.action, fields);
        EXPECT_EQ(Text(refused, "ok"), "0");
        // For checkMiniGame the key is "ok" itself, which a refusal does carry, so that action is
        // left out of this check.
        EXPECT_FALSE(refused.contains(c.key) && std::string(c.key) != "ok");
        server->Ads().SetSwitches(c.action, {.refuse = false, .drop = {c.key}, .unreadable = {}});
        // Dropping a key changes only the answer: the action still runs, and the video or prize is
        // still granted.
        EXPECT_FALSE(Call(c.action, fields).contains(c.key));
        now += 86400 * 2;  // a new day and period: the action would grant again
        server->Ads().SetSwitches(c.action, {.refuse = false, .drop = {}, .unreadable = {c.key}});
        EXPECT_EQ(Text(Call(c.action, fields), c.key), "x?");
        server->Ads().ClearSwitches();
    }
    // The refused call of each action grants nothing, while the dropped and the unreadable one
    // each grant. That makes two video gains and two prizes of 20; the other three actions give no
    // energy.
    EXPECT_EQ(Energy(), before + 2 * AdBook::VideoGain + 2 * 20) << "a refused action grants nothing";
}

TEST_F(GameServerActionsTest, TheErrorLogAndTheDeviceRegistrationAreKept) {
    Call("error_log", {{"qrx_connect", "true"}});
    // The entry is kept under the id of the save that sent it.
    EXPECT_EQ(server->ErrorLog().QrxConnect(id), "true");

    std::vector<std::pair<std::string, std::string>> device = {{"deviceId", "dev-1"},
                                                               {"device", "Phone"},
                                                               {"os", "Linux"},
                                                               {"resolution", "720x1280"},
                                                               {"push_token", "t"}};
    Json registered = Call("register_device", device);
    // A registration that is accepted has no "ok" at all; the key appears, as "0", when it is
    // refused.
    EXPECT_FALSE(registered.contains("ok"));
    EXPECT_EQ(server->Devices().Registrations(), 1);
    // Index 3 is the resolution, so the order of the list above matters. "wide" is not a width and
    // height, and the refused request leaves the count at 1.
    device[3].second = "wide";
    EXPECT_EQ(Text(Call("register_device", device), "ok"), "0");
    EXPECT_EQ(server->Devices().Registrations(), 1);
}
