/*
 * Prepares the game that a fuzz target runs its input against. FreshGame resets the run state,
 * then sets the content folder, transport and settings prefab; StepFrames then moves the engine
 * on, one step a frame.
 */
#include "GameRun.h"

#include "FuzzSupport.h"
#include "InProcessGameServer.h"
#include "RunState.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/WebRequest.h"
#include "framework/ConfigSettings.h"

namespace fuzzsupport {

std::shared_ptr<ConfigSettingsAsset> FreshGame() {
    testsupport::ResetRunState();
    QuietLog();
    engine::Resources::SetContentRoot(std::string(QUENDAL_SOURCE_DIR) + "/content");
    // A target that wants replies sets its own transport after this call, which replaces whatever
    // was set.
    engine::WebRequest::SetTransport(testsupport::OfflineTransport());
    auto settings = std::make_shared<ConfigSettingsAsset>();
    settings->bundleVersion = "1.2";
    settings->cryptoKey = CryptoKey;
    settings->host = "http://127.0.0.1:9/";
    // The factory keeps a share of the settings, so holders made later use the same object the
    // caller got back.
    engine::Prefab::Register("ConfigSettings", [settings](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("ConfigSettings(Clone)", parent);
        go->AddComponent<ConfigSettings>()->_settings = settings;
        return go;
    });
    return settings;
}

void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine::Engine::Step();
}

}  // namespace fuzzsupport
