#pragma once
// The settings screen of the story scene: three tab pages (options, account, privacy) whose tab
// buttons it makes at start from a template, the options page's switches (sound, vibration,
// visual effects) backed by stored preferences, the copy of the save id, and a reload of the
// game on close when the active profile changed while it was open. A second instance serves as
// the language popup; the last one created is the instance.
//
// The back key closes the screen as its close button does, reload check included: a screen
// that asks for the back key (_registerBackButtonOnShowHide) puts Close on the stack in place of
// the plain hide the base would put there.
//
// The reload flag is cleared when the reload's load starts, not when the fade is asked: a close
// while the transition panel is already faded in (its completion then never comes) keeps the
// flag, so the next close tries again.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Routine.h"
#include "ui/toolkit/KorvUI.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/ToggleWidget.h"
#include "ui/toolkit/UI_SelectionWindow.h"

class SavesManager;

class UI_Settings : public KorvUI {
public:
    // Longest wait for the effects benchmark before the loading overlay comes down anyway.
    static constexpr float BenchmarkLoaderTimeoutSeconds = 10;

    static engine::Ref<UI_Settings> _instance;
    static UI_Settings* Instance() { return _instance.get(); }
    static void set_Instance(UI_Settings* value) { _instance = value; }

    engine::Ref<engine::GameObject> _closeButton;
    std::optional<std::vector<std::pair<engine::Ref<TabButton>, engine::Ref<UI_SelectionWindow>>>>
        _settingsMap;
    engine::Ref<engine::Transform> _tabParent;
    std::string _tabPrefab;  // resource path of the tab template
    engine::Ref<UI_SelectionWindow> _optionsPage;
    engine::Ref<UI_SelectionWindow> _accountPages;
    engine::Ref<UI_SelectionWindow> _legalPages;
    engine::Ref<ToggleWidget> _soundWidget;
    engine::Ref<ToggleWidget> _vibrationWidget;
    engine::Ref<ToggleWidget> _fxWidget;
    bool _bDoReloadOnClose = false;

    engine::GameObject* CloseButton() const { return _closeButton.get(); }
    // Shows the screen on its options page.
    void Show() override;
    // Shows the screen on its account page.
    void ShowAccount();
    // True without a vibration switch or with it on.
    bool Vibrations() const;
    // Bound to the close action: reloads the game when the profile changed and the player is
    // connected.
    void DoCheckBeforeClosing();
    // The close action: the reload check, then hide.
    void Close();
    void Hide() override;
    void ForceReload();
    void Stop();
    void CopyLongIDToClipboard();

    void InitPages();
    TabButton* CreateTabButton(UI_SelectionWindow* window, const std::string& textKey);
    void InitOptionsWidgets();
    void InitAccountWidgets() {}

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::weak_ptr<SavesManager> _saves;
    bool _backKeyCloses = false;
    void TakeBackKey();
    engine::Delegate<void()> CloseCallback() {
        return engine::Delegate<void()>::Bind(this, &UI_Settings::Close);
    }
    void Reload();
    engine::Delegate<void()> ForceReloadCallback() {
        return engine::Delegate<void()>::Bind(this, &UI_Settings::ForceReload);
    }
};
