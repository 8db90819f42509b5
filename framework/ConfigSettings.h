#pragma once
// Holder of the build settings for the whole run: made on first use from the packaged
// template "ConfigSettings", kept across scenes, and asks the server configuration once.
#include <memory>

#include "engine/Delegate.h"
#include "framework/ConfigSettingsAsset.h"
#include "framework/KorvMono.h"

class ConfigSettings : public KorvMono {
public:
    static engine::Ref<ConfigSettings> _instance;
    static engine::Event<> OnInitEvent;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    bool _retrievedFromServer = false;
    std::shared_ptr<ConfigSettingsAsset> _settings;

    static ConfigSettings* Instance();
    static std::shared_ptr<ConfigSettingsAsset> Settings();
    bool IsInit() const { return _retrievedFromServer; }
    void Init();

    static constexpr const char* EditorAssetPath = "content/ConfigSettings";

    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;

private:
    void OnConfigLoaded();
};
