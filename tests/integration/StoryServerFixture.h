#pragma once
// The story scene as it ships (global popups, session objects, story) against a fresh local game
// server: the common start of the loopback story tests.
#include <memory>
#include <string>

#include "../player/PlayerFixture.h"
#include "LocalGameServer.h"
#include "StoryScene.h"
#include "economy/Banque.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "framework/Config.h"
#include "player/Energie.h"
#include "player/Joueur.h"
#include "player/SavesManager.h"
#include "scenes/GlobalPopups.h"
#include "scenes/StoryScene.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "story/UI_Dialogue.h"

class StoryServerTest : public testsupport::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        testsupport::RegisterShippedStoryScene();
        server = testsupport::StartGameServer(settings->cryptoKey);
        ASSERT_TRUE(server);
        settings->host = server->BaseUrl();
    }
    void TearDown() override {
        engine::Engine::Reset();  // requests in flight are abandoned before the server goes
        if (server) server->Stop();
        PlayerTest::TearDown();
    }

    // Opens the story scene on the save `saveId` and waits for its first screen.
    void OpenStory() {
        SavesManager::Instance()->SetId(saveId);
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
        story = HistoireEngine::Instance.get();
        dialogue = UI_Dialogue::Instance();
        // A guard only: a loaded machine may take seconds to build the scene and hear the server.
        ASSERT_TRUE(StepUntil([&] { return story->CurrentScreenDBRow() != nullptr; }, 30000));
    }

    int Count(const std::string& action) const {
        int n = 0;
        for (const auto& r : server->Requests()) n += r.action == action;
        return n;
    }
    int Spends() const { return Count("histoire_spendenergie"); }
    std::string Key() const { return story->CurrentScreenDBRow() ? story->CurrentScreenDBRow()->_KEY : ""; }

    // Waits until the step's reply is applied and the screen of `key` is up.
    void Arrive(const std::string& key) {
        ASSERT_TRUE(StepUntil([&] { return !story->StepInFlight() && Key() == key; })) << Key();
    }
    // A dialogue-box tap: the first completes the typewriter, the next steps on; one charged step.
    void Tap(const std::string& then) {
        int before = Spends();
        for (int i = 0; i < 3 && Spends() == before; ++i) {
            dialogue->UI_ClickOnDialogue();
            StepUntil([&] { return Spends() > before; }, 200);
        }
        ASSERT_EQ(Spends(), before + 1) << "one spend per step, at " << Key();
        Arrive(then);
    }

    std::unique_ptr<gameserver::GameServer> server;
    std::string saveId;
    HistoireEngine* story = nullptr;
    UI_Dialogue* dialogue = nullptr;
};
