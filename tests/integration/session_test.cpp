// The player session against the local game server: the connect on scene start, the reconnect
// after more than 300 s away, and a connect error closed with the back key.
#include <gtest/gtest.h>

#include "../player/PlayerFixture.h"
#include "LocalGameServer.h"
#include "LocalNotifications.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvPlayerPrefs.h"
#include "platform/notifications/NotificationController.h"
#include "scenes/GlobalPopups.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "ui/toolkit/UI_Alert.h"

using State = KorvUI::DisplayStateAttribute;

// Each test here compares what the client holds with what the server logged. The fixture registers
// a "Main" scene, starts a server and makes one issued save current, but loads nothing, so a test
// can first change the server's behaviour or its saves. Load() then brings up the scene, whose
// Joueur connects, and Connected() steps the engine until that request is over. Checks read client
// state through the singletons and count "connect" entries in the server's request log.
class SessionTest : public testsupport::PlayerTest {
protected:
    std::unique_ptr<gameserver::GameServer> server;
    std::string saveId;

    void SetUp() override {
        PlayerTest::SetUp();
        engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            engine::GameObject::Create("Config")->AddComponent<Config>();
            engine::GameObject::Create("HistoireEngine")->AddComponent<HistoireEngine>();
            engine::GameObject::Create("Joueur")->AddComponent<Joueur>();
        });
        // Client and server share the settings' key. The host can only be filled in afterwards, as
        // the address comes from the running server.
        server = testsupport::StartGameServer(settings->cryptoKey);
        ASSERT_TRUE(server);
        settings->host = server->BaseUrl();
        saveId = server->Saves().Issue();
        server->Saves().SetToken(saveId, "firstname", "Ilse");
        SavesManager::Instance()->SetId(saveId);
    }
    void TearDown() override {
        // The scene goes first, while the server it talks to is still up.
        engine::Engine::Reset();
        server->Stop();
        PlayerTest::TearDown();
    }
    // Counts over the server's whole log, failed requests included, so tests compare with running
    // totals: 1 after the load, 2 after a reconnect.
    int Connects() const {
        int n = 0;
        for (const auto& r : server->Requests()) n += r.action == "connect";
        return n;
    }
    void Load() {
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
    }
    // Needs Load() first, since it reads Joueur::_instance. It waits for the request to end, not
    // to succeed, hence the separate checks of what the reply changed.
    bool Connected() {
        return StepUntil([] { return !Joueur::_instance->ConnectOrRegisterInProgress; });
    }
};

TEST_F(SessionTest, TheSceneConnectsAndAppliesTheServersReply) {
    testsupport::OpenLocalNotifications();
    Load();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(Connects(), 1);
    EXPECT_TRUE(Config::GetInstance()->Connected);
    EXPECT_EQ(Progression::LastChapterId(), 3);
    ASSERT_EQ(Progression::Instance()->Seasons().size(), 2u);
    EXPECT_EQ(SavesManager::Instance()->GetCurrentActiveProfile()->GetToken("firstname"), "Ilse");
    EXPECT_EQ(platform::NotificationController::Reminders().size(), 9u)
        << "the first connect of the day carries energy";
    // Half a second later the story engine loads the save's position and shows its screen.
    ASSERT_TRUE(StepUntil([] { return HistoireEngine::Instance->CurrentScreenDBRow() != nullptr; }));
    EXPECT_EQ(HistoireEngine::Instance->CurrentScreenDBRow()->_KEY, "PHRASE_1_1_1");
}

TEST_F(SessionTest, AMergeInTheConnectReplyMakesTheMergedSaveCurrent) {
    const std::string merged = server->Saves().Issue();
    server->Saves().SetToken(merged, "firstname", "Maren");
    server->Saves().SetMerge(saveId, merged);
    // The client still holds the old id here, so the change seen below can only come from the
    // connect.
    ASSERT_EQ(SavesManager::Instance()->GetSaveId(), saveId);
    Load();
    ASSERT_TRUE(Connected());
    auto saves = SavesManager::Instance();
    EXPECT_EQ(saves->GetSaveId(), merged);
    EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_CURRENT_ID), merged);
    ASSERT_TRUE(saves->GetCurrentActiveProfile());
    EXPECT_EQ(saves->GetCurrentActiveProfile()->Id(), merged) << "the reply's tokens go to the merged save";
    EXPECT_FALSE(saves->GetCurrentActiveProfile()->GetToken("firstname").empty());
}

TEST_F(SessionTest, OnlyAnAbsenceOfMoreThan300SecondsReconnects) {
    engine::Engine::Step(1.0);  // whole-second clock, so the time away is exact
    Load();
    ASSERT_TRUE(Connected());
    engine::Engine::Step(1.0);
    engine::Application::SetFocused(false);
    engine::Engine::Step(300.0);
    engine::Application::SetFocused(true);
    // One frame after the return gives a wrongly started connect the chance to show up in the
    // count.
    engine::Engine::Step();
    EXPECT_EQ(Connects(), 1) << "away exactly 300 s";

    engine::Application::SetFocused(false);
    engine::Engine::Step(300.25);
    engine::Application::SetFocused(true);
    engine::Application::SetFocused(true);  // a second gain while the connect is in flight
    ASSERT_TRUE(Connected());
    // One connect from the load and one from the return; a third would mean the repeated focus
    // gain started its own.
    EXPECT_EQ(Connects(), 2);
}

TEST_F(SessionTest, AConnectErrorClosedWithTheBackKeyStillLetsTheSessionReconnect) {
    server->Misbehave(gameserver::Misbehaviour::Http500, "connect");
    Load();
    ASSERT_TRUE(StepUntil([] { return UI_Alert::Instance()->DisplayState() == State::SHOWN; }));
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    engine::Engine::StepFrames(3);
    ASSERT_EQ(UI_Alert::Instance()->DisplayState(), State::HIDDEN);
    // Must come before the focus gain, or the second connect would fail as well.
    server->Behave();
    engine::Application::SetFocused(true);  // no loss of focus before: connects at once
    ASSERT_TRUE(StepUntil([] { return Config::GetInstance()->Connected; }));
    // The failed connect was logged too: 1 failed + 1 answered = 2.
    EXPECT_EQ(Connects(), 2);
}
