#include "framework/ConfigSettings.h"

#include "engine/Application.h"
#include "engine/Prefab.h"
#include "engine/RunReset.h"

engine::Ref<ConfigSettings> ConfigSettings::_instance;
engine::Event<> ConfigSettings::OnInitEvent;

ConfigSettings* ConfigSettings::Instance() {
    if (!engine::Application::isPlaying) return nullptr;
    if (_instance) return _instance.get();
    engine::GameObject* go = engine::GameObject::Find("ConfigSettings");
    if (!go) {
        go = engine::Prefab::Instantiate("ConfigSettings");
        if (!go) return _instance.get();
        go->set_name("ConfigSettings");
    }
    // Awake of a template copy already made it the holder; a scene object may not have one.
    if (!_instance) _instance = go->GetComponent<ConfigSettings>();
    return _instance.get();
}

std::shared_ptr<ConfigSettingsAsset> ConfigSettings::Settings() {
    ConfigSettings* holder = Instance();
    return holder ? holder->_settings : nullptr;
}

void ConfigSettings::Awake() {
    KorvMono::Awake();
    // Instance() may already have taken this holder from the object it just made, before the
    // object woke: it is still the holder of the run and must outlive the scene.
    if (!_instance || _instance.get() == this) {
        _instance = this;
        engine::GameObject::DontDestroyOnLoad(gameObject());
    } else {
        engine::Object::Destroy(gameObject());
    }
}

void ConfigSettings::Start() {
    KorvMono::Start();
    Init();
}

void ConfigSettings::Init() {
    if (!_settings) return;
    _settings->Init(engine::Delegate<void()>::Bind(this, &ConfigSettings::OnConfigLoaded));
}

void ConfigSettings::OnConfigLoaded() {
    _retrievedFromServer = true;
    OnInitEvent.Invoke();
}

void ConfigSettings::OnApplicationQuit() {
    engine::Object::Destroy(gameObject());
}

void ConfigSettings::ResetForTests() {
    OnInitEvent.Clear();
}

namespace {
const engine::RunReset runReset("ConfigSettings", engine::ResetStage::Game, &ConfigSettings::ResetForTests);
}  // namespace
