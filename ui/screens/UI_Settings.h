#pragma once
// The settings screen. Least form: its account tab and the reload after a profile switch;
// the other settings pages come with the settings work.
#include <memory>
#include <string>

#include "engine/Delegate.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/TabsWidget.h"

class SavesManager;

class UI_Settings : public KorvUI {
public:
    static constexpr const char* AccountTabId = "PROFILE";

    static engine::Ref<UI_Settings> _instance;
    static UI_Settings* Instance() { return _instance.get(); }

    engine::Ref<TabsWidget> _tabs;
    bool _mustReload = false;

    // Selects the account tab when there is one, then shows the screen.
    void ShowAccount();
    void Hide() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::weak_ptr<SavesManager> _saves;
    void OnSwitchActiveProfile();
    void Reload();
};
