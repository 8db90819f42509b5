#include "scenes/Scenes.h"

#include "economy/Banque.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SortingLayer.h"
#include "engine/WebRequest.h"
#include "engine/render/Compositor.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "player/Energie.h"
#include "player/Joueur.h"
#include "player/MyGPGS.h"
#include "player/SaveParrain.h"
#include "player/SaveParrainBtn.h"
#include "player/Token.h"
#include "player/UniqueId.h"
#include "scenes/GlobalPopups.h"
#include "scenes/HomeScene.h"
#include "scenes/MenuScreens.h"
#include "scenes/ProfileScreens.h"
#include "scenes/ShopScreens.h"
#include "scenes/SpriteTemplates.h"
#include "scenes/StageTemplates.h"
#include "scenes/StoryScene.h"
#include "services/notifications/SendRegisterDeviceRequest.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/UISpriteLinkerAsset.h"

namespace scenes {

namespace {
// The skin table names its pictures by their path under Sprites/: those the content holds are
// loaded under the same name, the others stay named placeholders that draw nothing.
void LoadSkins(UISpriteLinkerAsset& skins) {
    for (const auto& item : skins._sprites) {
        if (!item->sprite || item->sprite->texture) continue;
        const std::string path = "Sprites/" + item->sprite->name;
        if (!engine::Resources::ImageExists(path)) continue;
        if (auto loaded = engine::Resources::LoadSprite(path)) {
            auto named = std::make_shared<engine::Sprite>(*loaded);
            named->name = item->sprite->name;
            item->sprite = std::move(named);
        }
    }
}

// The packaged settings template: a holder carrying the settings data from the content folder.
engine::GameObject* BuildConfigSettings(engine::Transform* parent) {
    auto text = engine::Resources::LoadText(kPackagedSettings);
    if (!text) {
        engine::Debug::LogError(
            "The packaged settings \"ConfigSettings\" are missing from the content folder");
        return nullptr;
    }
    auto data = engine::ParseJson(text->text);
    if (!data || !data->is_object()) {
        engine::Debug::LogError("The packaged settings \"ConfigSettings\" are not a JSON object");
        return nullptr;
    }
    auto* go = engine::GameObject::Create("ConfigSettings(Clone)", parent);
    auto* holder = go->AddComponent<ConfigSettings>();
    holder->_settings = ConfigSettingsAsset::FromJson(*data);
    // The package's version is its settings' bundle version: the settings screen shows the one
    // that every request, the support mail and the rating prompt send.
    if (!holder->_settings->bundleVersion.empty())
        engine::Application::version = holder->_settings->bundleVersion;
    if (holder->_settings->uiSpriteLinker) LoadSkins(*holder->_settings->uiSpriteLinker);
    engine::WebRequest::SetReplyLimit(holder->_settings->replyLimitBytes);
    return go;
}

void BuildHome(engine::Scene& scene) {
    BuildGlobalPopups(scene);
    BuildHomeStartUp(scene);
    BuildHomeSettings(BuildProfileScreens(scene));
}
// The session objects: run-time switches, the shop model, the energy cache and the player
// session, which connects once the scene has started.
void BuildSession() {
    engine::GameObject::Create("Config")->AddComponent<Config>();
    engine::GameObject::Create("Banque")->AddComponent<Banque>();
    engine::GameObject::Create("Energie")->AddComponent<Energie>();
    engine::GameObject::Create("Joueur")->AddComponent<Joueur>();
    engine::GameObject::Create("SendRegisterDeviceRequest")->AddComponent<SendRegisterDeviceRequest>();
    // The device's identifiers and the story tokens of the save.
    engine::GameObject::Create("UniqueId")->AddComponent<UniqueId>();
    engine::GameObject::Create("Token")->AddComponent<Token>();
    // The games-service session the chapters report to, and the scene's scripts holder that
    // sends the referral code of the account tab.
    engine::GameObject::Create("MyGPGS")->AddComponent<MyGPGS>();
    engine::GameObject::Create(SaveParrainBtn::ScriptsObjectName)->AddComponent<SaveParrain>();
}

void BuildStory(engine::Scene& scene) {
    BuildGlobalPopups(scene);
    BuildSession();
    BuildStoryScene(scene);
    BuildShopScreens();  // with the session's shop model and energy
}
}  // namespace

void RegisterAll() {
    engine::Prefab::Register(kPackagedSettings, BuildConfigSettings);
    for (const char* folder : {"GAIN", "CHAPTERS", "SideStory"}) RegisterSpriteTemplates(folder);
    for (const char* stage : {"BG", "BG_flou", "CH", "FG"}) RegisterSpriteTemplates(stage);
    RegisterStageTemplates();
    // A screen that is not shown draws nothing, though its object stays active.
    engine::render::Compositor::SetHiddenTest([](const engine::GameObject& go) {
        auto* screen = go.GetComponent<KorvUI>();
        return screen && screen->DisplayState() != KorvUI::DisplayStateAttribute::SHOWN;
    });
    // The stage's drawing order, back to front (a project setting).
    engine::SortingLayer::SetLayers({"Default", "BG", "BG_FX", "CH", "CH_FX", "FG", "FG_FX"});
    engine::SceneManager::RegisterScene(kHomeScene, BuildHome);
    engine::SceneManager::RegisterScene(kStoryScene, BuildStory);
}

}  // namespace scenes
