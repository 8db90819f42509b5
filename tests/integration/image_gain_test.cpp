// Gained images against the local game server: the list "imagegain_get" answers is merged into
// the device's, the first graph build of a save without list fetches it, and a server with
// nothing for the save leaves the device's list alone.
#include <gtest/gtest.h>

#include <chrono>

#include "../story/StoryFixture.h"
#include "engine/PlayerPrefs.h"
#include "engine/WebRequest.h"
#include "framework/ConfigSettings.h"
#include "server/ServerRequest.h"
#include "tools/gameserver/GameServer.h"

using engine::Json;
using engine::PlayerPrefs;
using namespace std::chrono_literals;

// Puts the story fixture's save behind a real loopback server. The save is "save1" on both sides:
// the server's store knows it by that id, and the device keeps its list under "save1imagegain".
class ImageGains : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        engine::WebRequest::SetTransport(nullptr);  // over loopback: requests go on the wire
        server = std::make_unique<gameserver::GameServer>(gameserver::GameServer::Options{
            .contentDir = std::string(QUENDAL_SOURCE_DIR) + "/content", .cryptoKey = settings->cryptoKey});
        ASSERT_TRUE(server->Start()) << server->Error();
        server->SetDelay(0ms);
        settings->host = server->BaseUrl();
        ConfigSettings* holder = ConfigSettings::Instance();
        // The configuration request must be over before the log is cleared, or it could land among
        // the requests the test looks at.
        ASSERT_TRUE(StepUntil([&] { return holder->IsInit(); }));
        server->ClearRequests();
        // The flag is static, and once a run has asked, further updates answer without a request.
        SecretScene::_updatedFromServer = false;  // a run that has not asked yet
    }
    void TearDown() override {
        // Requests still in flight are dropped before their server stops.
        engine::Engine::Reset();
        server->Stop();
        StoryFixture::TearDown();
    }
    int Count(const std::string& action) const {
        int n = 0;
        for (const auto& r : server->Requests()) n += r.action == action;
        return n;
    }
    std::unique_ptr<gameserver::GameServer> server;
};

TEST_F(ImageGains, TheServersListIsMergedAfterTheDevicesOnceARun) {
    bool unlocked = false;
    ServerRequest::ImageGainUnlock("gain_orchard_gate").Post([&](const Json&) { unlocked = true; }, nullptr);
    ASSERT_TRUE(StepUntil([&] { return unlocked; }));
    server->Saves().GainImage("save1", "gain_harbour_dawn");
    // The device has the lantern and the orchard, the server the orchard and the harbour. The
    // merge keeps the device's order, skips the orchard it already has and appends the harbour,
    // which makes three names.
    PlayerPrefs::SetString("save1imagegain", "gain_lantern_letter,gain_orchard_gate");

    int calls = 0;
    SecretScene::UpdatePlayerStatsFromServer([&] { ++calls; });
    ASSERT_TRUE(StepUntil([&] { return calls == 1; }));
    EXPECT_EQ(PlayerPrefs::GetString("save1imagegain"),
              "gain_lantern_letter,gain_orchard_gate,gain_harbour_dawn");
    for (const char* name : {"gain_lantern_letter", "gain_orchard_gate", "gain_harbour_dawn"})
        EXPECT_TRUE(SecretScene::HaveImageGain(name)) << name;

    SecretScene::UpdatePlayerStatsFromServer([&] { ++calls; });
    // No step is run before this check, so the callback came from within the call.
    EXPECT_EQ(calls, 2) << "asked already: at once";
    EXPECT_EQ(Count("imagegain_get"), 1);
}

TEST_F(ImageGains, TheFirstGraphBuildOfASaveWithoutListFetchesIt) {
    server->Saves().GainImage("save1", "gain_lantern_letter");
    Progression* p = Build(Json{{"s0", {{"sl", {2, 1}}}}});
    // Build returns before a reply can be handled, so the chapter is still incomplete. The same
    // Progression then turns complete once the list arrives, without a second build.
    EXPECT_FALSE(p->GetChapter(2)->SecretScenesCompleted());
    ASSERT_TRUE(StepUntil([&] { return p->GetChapter(2)->SecretScenesCompleted(); }));
    EXPECT_EQ(PlayerPrefs::GetString("save1imagegain"), "gain_lantern_letter");
    EXPECT_EQ(Count("imagegain_get"), 1);
}

TEST_F(ImageGains, AServerWithNothingForTheSaveLeavesTheDevicesList) {
    PlayerPrefs::SetString("save1imagegain", "gain_harbour_dawn");
    bool called = false;
    SecretScene::UpdatePlayerStatsFromServer([&] { called = true; });
    ASSERT_TRUE(StepUntil([&] { return called; }));
    // The request did go out, so the unchanged list below is the result of the reply and not of a
    // skipped question.
    EXPECT_EQ(Count("imagegain_get"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("save1imagegain"), "gain_harbour_dawn");
    // Reads the stored list again, so the next check covers what is kept on the device.
    SecretScene::ReadPlayerPrefs();
    EXPECT_TRUE(SecretScene::HaveImageGain("gain_harbour_dawn"));
}
