#include "ui/screens/Accueil.h"

#include "engine/Scene.h"
#include "framework/KorvPlatformMain.h"
#include "player/SavesManager.h"

namespace {
bool FrameworkInitialized() {
    return KorvPlatformMain::Instance && KorvPlatformMain::Instance->IsInit();
}
}  // namespace

void Accueil::Start() {
    KorvMono::Start();
    if (FrameworkInitialized()) ManualStart();
}

void Accueil::ManualStart() {
    KorvMono::ManualStart();
    if (_playButton) _playButton->Show();
}

void Accueil::LaunchGame() {
    if (!FrameworkInitialized()) return;
    // No current save yet: fetch or create one first, then launch again.
    auto saves = SavesManager::Instance();
    if (saves->GetSaveId().empty()) {
        saves->GetSaveId(SavesManager::SaveIdCallback::Bind(this, &Accueil::OnSaveIdForLaunch));
        return;
    }
    _needLaunch = true;
}

void Accueil::OnSaveIdForLaunch(std::optional<std::string> id) {
    if (id && !id->empty()) LaunchGame();
}

void Accueil::Update() {
    KorvMono::Update();
    if (!_needLaunch || !FrameworkInitialized()) return;
    _needLaunch = false;
    StartCoroutine(LaunchNextScene(_gameSceneName));
}

engine::Routine Accueil::LaunchNextScene(std::string name) {
    co_await engine::SceneManager::LoadSceneAsync(name);
}
