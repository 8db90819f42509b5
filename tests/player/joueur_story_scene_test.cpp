// The session in the story scene as the game lays it out, against the in-process game server: a
// merge told by the connect reply, and the video of the day offered when energy runs low,
// refused, offered again and played through to its reward with its ad reports.
#include <gtest/gtest.h>

#include "AdsSupport.h"
#include "InProcessGameServer.h"
#include "PlayerFixture.h"
#include "StoryScene.h"
#include "economy/Banque.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "framework/Config.h"
#include "framework/ExtensionMethods.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/i18n.h"
#include "platform/ads/AdMediation.h"
#include "scenes/AdScreens.h"
#include "scenes/GlobalPopups.h"
#include "scenes/StoryScene.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

using engine::Engine;
using platform::AdMediation;
using State = KorvUI::DisplayStateAttribute;

namespace {
class JoueurStorySceneTest : public testsupport::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
        testsupport::RegisterShippedStoryScene();
    }
    // Opens the story scene on `saveId` and waits for its connect reply.
    void OpenStory(const std::string& saveId) {
        SavesManager::Instance()->SetId(saveId);
        engine::SceneManager::LoadSceneImmediate("Main");
        Engine::Step();
        ASSERT_TRUE(
            StepFramesUntil([] { return Config::GetInstance() && Config::GetInstance()->Connected; }));
    }
    // The "id" of the last request of `action`.
    std::string LastId(const std::string& action) const {
        std::string id;
        for (const auto& r : server->Requests())
            if (r.action == action)
                for (const auto& [name, value] : r.fields)
                    if (name == "id") id = value;
        return id;
    }
    static std::string WithX(const char* key, int x) {
        std::string text = i18n::Translate(key);
        ExtensionMethods::Replace(text, "{X}", std::to_string(x));
        return text;
    }
    static bool Shown(const KorvUI* ui) { return ui && ui->DisplayState() == State::SHOWN; }

    std::shared_ptr<gameserver::GameServer> server;
};
}  // namespace

// The merged save replaces the current one, as the local save too, with its profile; the old
// save's profile goes and the next requests name the merged save.
TEST_F(JoueurStorySceneTest, AMergeToldByTheConnectReplyMovesTheSessionToTheMergedSave) {
    const std::string old = server->Saves().Issue();
    const std::string into = server->Saves().Issue();
    server->Saves().SetMerge(old, into);
    OpenStory(old);
    auto saves = SavesManager::Instance();
    EXPECT_EQ(saves->GetSaveId(), into);
    EXPECT_EQ(saves->_localSaveId, into);
    EXPECT_TRUE(saves->GetProfiles().ContainsKey(into));
    EXPECT_FALSE(saves->GetProfiles().ContainsKey(old));
    EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_CURRENT_ID), into);

    Engine::StepSeconds(10.5);  // the server-time poll
    EXPECT_EQ(LastId("ts_nrj"), into);
}

// Energy at 100 or less offers the video while the server allows it. "NON" withdraws the
// offer until the server allows it again; "OUI" plays the video, reports its start and end, and
// claims the 20 the alert announces, with the server's figure shown.
TEST_F(JoueurStorySceneTest, TheVideoOfTheDayIsOfferedAtLowEnergyAndPlaysToItsReward) {
    const std::string id = server->Saves().Issue();
    server->Saves().SetEnergy(id, 60, 0);
    server->Shop().SetKey("video_jour", "1");
    int claims = 0;
    server->AddAction("videodujour", [&](const gameserver::ActionRequest& r) {
        ++claims;
        server->Saves().SetEnergy(r.Value("id"), server->Saves().Get(r.Value("id")).energy + 20, 0);
        server->Shop().SetKey("video_jour", "0");
        engine::Json reply{{"ok", "1"},
                           {"energie", std::to_string(server->Saves().Get(r.Value("id")).energy)},
                           {"energie_bonus", "0"}};
        return reply;
    });
    AdsService* ads = scenes::KeptAdsService();
    ads->Init();
    OpenStory(id);
    auto* tracker = testsupport::AttachAdTracker();
    ASSERT_TRUE(StepFramesUntil([&] { return ads->IsRewardingVideoAvailable(); }));
    UI_Confirm* confirm = UI_Confirm::Instance();
    EXPECT_FALSE(Shown(confirm)) << "the connect reply's energy comes before its permission";

    Engine::StepSeconds(10.5);  // the poll: energy 60, the video allowed
    ASSERT_TRUE(Shown(confirm));
    EXPECT_EQ(confirm->_mainTextLabel->text, WithX("VIDEO_REWARD_PROMPT", 20));
    confirm->No();
    EXPECT_FALSE(Config::GetInstance()->video_jour);
    Engine::StepSeconds(1);
    EXPECT_FALSE(Shown(confirm));
    EXPECT_TRUE(tracker->reports.empty());

    Engine::StepSeconds(10);  // allowed again by the next poll, whose energy came first
    EXPECT_FALSE(Shown(confirm));
    Engine::StepSeconds(10);  // offered at the one after
    ASSERT_TRUE(Shown(confirm));
    confirm->Yes();
    EXPECT_FALSE(Config::GetInstance()->video_jour);
    EXPECT_EQ(tracker->reports, std::vector<std::string>{"ad Video_of_the_day true"});
    Engine::StepSeconds(AdMediation::DefaultRewardedLengthSeconds + 0.5);
    ASSERT_TRUE(StepFramesUntil([] { return Shown(UI_Alert::Instance()); }));
    EXPECT_EQ(tracker->reports,
              (std::vector<std::string>{"ad Video_of_the_day true", "finished Video_of_the_day true 3 20"}));
    EXPECT_TRUE(log.Contains("SeeVideoDuJour MyIronSource"));
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, WithX("VOUS_AVEZ_GAGNE_X_ENERGIE", 20));
    EXPECT_EQ(Energie::GetInstance()->CurrentEnergy(), 80) << "the reply's own figure";
    UI_Alert::Instance()->Yes();
    EXPECT_EQ(Energie::GetInstance()->CurrentEnergy(), 80) << "its OK adds nothing";

    Engine::StepSeconds(10.5);  // no longer allowed: no offer at the next low energy
    EXPECT_FALSE(Shown(confirm));
}
