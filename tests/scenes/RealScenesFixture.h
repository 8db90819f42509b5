#pragma once
// The game's own two scenes, as the app registers them, against the in-process game server:
// the scene builders' objects, not objects a test made.
#include <memory>
#include <string>

#include "../player/PlayerFixture.h"
#include "ButtonPress.h"
#include "InProcessGameServer.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvPlatformMain.h"
#include "framework/KorvPlayerPrefs.h"
#include "scenes/Scenes.h"

class RealScenes : public testsupport::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
        scenes::RegisterAll();
        // The packaged settings give way to the test's.
        engine::Prefab::Register(scenes::kPackagedSettings, [this](engine::Transform* parent) {
            auto* go = engine::GameObject::Create("ConfigSettings(Clone)", parent);
            go->AddComponent<ConfigSettings>()->_settings = settings;
            return go;
        });
    }

    // The home scene of a player who answered the consent question, up to its play button.
    void LoadHome() {
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_TRACKING, 1);
        engine::SceneManager::LoadSceneImmediate(scenes::kHomeScene);
        ASSERT_TRUE(StepFramesUntil(
            [] { return KorvPlatformMain::Instance && KorvPlatformMain::Instance->IsInit(); }));
        engine::Engine::Step();
    }
    // The story scene of a player with a save, connected to the game server.
    void LoadStory() {
        if (SavesManager::Instance()->GetSaveId().empty())
            SavesManager::Instance()->SetId(server->Saves().Issue());
        engine::SceneManager::LoadSceneImmediate(scenes::kStoryScene);
        ASSERT_TRUE(
            StepFramesUntil([] { return Config::GetInstance() && Config::GetInstance()->Connected; }));
        engine::Engine::Step();
    }
    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene()->name(); }

    static void Press(const std::string& caption, bool mark = true) {
        testsupport::PressButton(caption, mark);
    }
    static void Switch(const std::string& caption) { Press(caption, false); }

    std::shared_ptr<gameserver::GameServer> server;
};
