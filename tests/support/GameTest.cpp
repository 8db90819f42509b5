/*
 * Prepares game tests with offline requests and in-memory settings, and gives them ways to step
 * the engine until a condition holds. The waits differ in what bounds them, a frame count or wall
 * time, and in whether their frames advance game time.
 */
#include "GameTest.h"

#include <chrono>
#include <thread>

#include "InProcessGameServer.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/WebRequest.h"
#include "framework/ConfigSettings.h"
#include "scenes/GlobalPopups.h"

namespace testsupport {

void GameTest::SetUp() {
    // The reset runs first, so it cannot undo the setup that follows.
    EngineTest::SetUp();
    engine::Resources::SetContentRoot(std::string(QUENDAL_SOURCE_DIR) + "/content");
    engine::WebRequest::SetTransport(OfflineTransport());
    settings = std::make_shared<ConfigSettingsAsset>();
    settings->bundleVersion = "1.2";
    settings->cryptoKey = "test-signing-constant-30-chars";
    settings->host = "http://127.0.0.1:9/";  // discard port: a stray request is refused
    // The lambda reads settings when the prefab is built, so edits made before then count. It
    // captures the fixture, so it must not run after the fixture is gone.
    engine::Prefab::Register("ConfigSettings", [this](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("ConfigSettings(Clone)", parent);
        go->AddComponent<ConfigSettings>()->_settings = settings;
        return go;
    });
}

bool GameTest::StepFramesUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int frame = 0; !condition(); ++frame) {
        // The condition is tested before the limit: with maxFrames 2 it is checked three times
        // around two steps, and 0 checks once without stepping.
        if (frame == maxFrames) return false;
        engine::Engine::Step();
    }
    return true;
}

bool GameTest::StepUntil(const std::function<bool()>& condition, int limitMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        // Checked only between steps, so one slow step can overrun the limit.
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Only a peer on a socket answers in wall time; everything else comes with the frames.
        if (engine::WebRequest::InFlightOnNetwork() > 0) {
            engine::Engine::Step(0);
            std::this_thread::yield();
        } else {
            engine::Engine::Step();
        }
    }
    return true;
}

bool GameTest::AwaitOutside(const std::function<bool()>& condition, int limitMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        engine::Engine::Step(0);
        std::this_thread::yield();
    }
    return true;
}

void GameTest::TearDown() {
    EngineTest::TearDown();
}

void GameTest::LoadGlobalPopups() {
    engine::SceneManager::RegisterScene("Popups", scenes::BuildGlobalPopups);
    engine::SceneManager::LoadSceneImmediate("Popups");
    engine::Engine::Step();
}

}  // namespace testsupport
