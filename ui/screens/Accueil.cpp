#include "ui/screens/Accueil.h"

#include "engine/Scene.h"
#include "framework/KorvPlatformMain.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "player/AppleSignInManager.h"
#include "player/FBLinker.h"
#include "player/SavesManager.h"
#include "ui/screens/UI_FirstLaunch.h"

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

namespace {
using LogInHandler = engine::Delegate<void(bool)>;
using LogOutHandler = engine::Delegate<void()>;
}  // namespace

void Accueil::LaunchGame() {
    // A network log-in or log-out answers this play only once.
    if (auto* fb = FBLinker::_instance.get()) {
        fb->onLogIn -= LogInHandler::Bind(this, &Accueil::OnNetworkLogIn);
        fb->onLogOut -= LogOutHandler::Bind(this, &Accueil::OnNetworkLogOut);
    }
    if (auto* apple = AppleSignInManager::Instance()) {
        apple->onLogIn -= LogInHandler::Bind(this, &Accueil::OnNetworkLogIn);
        apple->onLogOut -= LogOutHandler::Bind(this, &Accueil::OnNetworkLogOut);
    }
    if (!FrameworkInitialized()) return;
    if (SavesManager::Instance()->GetSaveId().empty()) {
        auto* fb = FBLinker::_instance.get();
        auto* apple = AppleSignInManager::Instance();
        bool linked = (fb && fb->IsLogged()) || (apple && apple->IsLogged());
        bool olderData =
            MyPlayerPrefs::HasKey(KorvPlayerPrefs::PLAYER_FIRSTNAME) || MyPlayerPrefs::HasKey("imagegain");
        UI_FirstLaunch* prompt = UI_FirstLaunch::Instance();
        if (linked || olderData || !prompt) {
            FetchSaveIdAndLaunch();
        } else {
            using Callback = UI_FirstLaunch::CallbackEventHandler;
            prompt->Display(Callback::Bind(this, &Accueil::FetchSaveIdAndLaunch),
                            Callback::Bind(this, &Accueil::FirstLaunchApple),
                            Callback::Bind(this, &Accueil::FirstLaunchFacebook), nullptr);
        }
        return;
    }
    _needLaunch = true;
}

void Accueil::FetchSaveIdAndLaunch() {
    SavesManager::Instance()->GetSaveId(
        SavesManager::SaveIdCallback::Bind(this, &Accueil::OnSaveIdForLaunch));
}

void Accueil::OnSaveIdForLaunch(std::optional<std::string> id) {
    if (id && !id->empty()) LaunchGame();
}

void Accueil::FirstLaunchApple() {
    if (auto* apple = AppleSignInManager::Instance()) {
        apple->onLogIn += LogInHandler::Bind(this, &Accueil::OnNetworkLogIn);
        apple->onLogOut += LogOutHandler::Bind(this, &Accueil::OnNetworkLogOut);
        apple->isLinkedConnection = true;
    }
}

void Accueil::FirstLaunchFacebook() {
    if (auto* fb = FBLinker::Instance()) {
        fb->onLogIn += LogInHandler::Bind(this, &Accueil::OnNetworkLogIn);
        fb->onLogOut += LogOutHandler::Bind(this, &Accueil::OnNetworkLogOut);
        fb->LogIn(true);
    }
}

void Accueil::OnNetworkLogIn(bool) {
    LaunchGame();
}
void Accueil::OnNetworkLogOut() {
    LaunchGame();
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
