#include "GameTest.h"

#include "engine/Prefab.h"
#include "framework/ConfigSettings.h"

namespace testsupport {

void GameTest::SetUp() {
    EngineTest::SetUp();
    settings = std::make_shared<ConfigSettingsAsset>();
    settings->bundleVersion = "1.2";
    settings->cryptoKey = "test-signing-constant-30-chars";
    ConfigSettings::OnInitEvent.Clear();
    std::weak_ptr<ConfigSettingsAsset> weak = settings;
    engine::Prefab::Register("ConfigSettings", [this](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("ConfigSettings(Clone)", parent);
        go->AddComponent<ConfigSettings>()->_settings = settings;
        return go;
    });
}

void GameTest::TearDown() {
    engine::Prefab::Clear();
    ConfigSettings::OnInitEvent.Clear();
    EngineTest::TearDown();
}

}  // namespace testsupport
