#include "ui/screens/UI_Settings.h"

#include "engine/Scene.h"
#include "framework/Config.h"
#include "player/SavesManager.h"
#include "story/UI_TransitionPanel.h"

engine::Ref<UI_Settings> UI_Settings::_instance;

namespace {
constexpr const char* kHomeScene = "Accueil_GDPR";
constexpr const char* kStoryScene = "Main";
}  // namespace

void UI_Settings::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_Settings::Start() {
    KorvUI::Start();
    auto saves = SavesManager::Instance();
    _saves = saves;
    saves->onSwitchActiveProfile += engine::Delegate<void()>::Bind(this, &UI_Settings::OnSwitchActiveProfile);
}

void UI_Settings::OnDestroy() {
    if (auto saves = _saves.lock())
        saves->onSwitchActiveProfile -=
            engine::Delegate<void()>::Bind(this, &UI_Settings::OnSwitchActiveProfile);
    KorvUI::OnDestroy();
}

void UI_Settings::ShowAccount() {
    if (_tabs) _tabs->SelectButton(AccountTabId);
    Show();
}

void UI_Settings::OnSwitchActiveProfile() {
    _mustReload = true;
}

void UI_Settings::Hide() {
    KorvUI::Hide();
    Config* config = Config::GetInstance();
    if (!_mustReload || !config || !config->Connected) return;
    _mustReload = false;
    if (UI_TransitionPanel* panel = UI_TransitionPanel::Instance())
        panel->FadeIn(UI_TransitionPanel::Callback::Bind(this, &UI_Settings::Reload));
    else
        Reload();
}

void UI_Settings::Reload() {
    engine::SceneManager::LoadSceneAsync(SavesManager::Instance()->GetSaveId().empty() ? kHomeScene
                                                                                       : kStoryScene);
}
