#include "GameTest.h"

#include <chrono>
#include <thread>

#include "InProcessGameServer.h"
#include "engine/Device.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/WebRequest.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvLocalization.h"
#include "framework/i18n.h"
#include "platform/store/Store.h"
#include "player/SavesManager.h"

namespace testsupport {

namespace {
// Run-wide state that outlives scenes: every test starts from none of it.
void ResetRunState() {
    engine::PlayerPrefs::SetDataFolder({});
    engine::Device::ResetForTests();
    engine::Resources::SetContentRoot(std::string(QUENDAL_SOURCE_DIR) + "/content");
    i18n::Instance.reset();
    KorvLocalization::_instance.reset();
    Config::versionStatus = Config::VersionStatusType::OK;
    Config::outOfDatePopupAlreadyDisplayed = false;
    ConfigSettings::OnInitEvent.Clear();
    SavesManager::ResetForTests();
    platform::Store::ResetForTests();
}
}  // namespace

void GameTest::SetUp() {
    EngineTest::SetUp();
    ResetRunState();
    engine::WebRequest::SetTransport(OfflineTransport());
    settings = std::make_shared<ConfigSettingsAsset>();
    settings->bundleVersion = "1.2";
    settings->cryptoKey = "test-signing-constant-30-chars";
    settings->host = "http://127.0.0.1:9/";  // discard port: a stray request is refused
    engine::Prefab::Register("ConfigSettings", [this](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("ConfigSettings(Clone)", parent);
        go->AddComponent<ConfigSettings>()->_settings = settings;
        return go;
    });
}

bool GameTest::StepFramesUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int frame = 0; !condition(); ++frame) {
        if (frame == maxFrames) return false;
        engine::Engine::Step();
    }
    return true;
}

bool GameTest::StepUntil(const std::function<bool()>& condition, int limitMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::Engine::Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void GameTest::TearDown() {
    engine::Prefab::Clear();
    EngineTest::TearDown();
    engine::WebRequest::SetTransport(nullptr);  // after the reset: nothing is waiting on it
    ResetRunState();
}

}  // namespace testsupport
