#include "ui/screens/Accueil.h"

#include "engine/Scene.h"
#include "framework/KorvPlatformMain.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "player/AppleSignInManager.h"
#include "player/FBLinker.h"
#include "player/Joueur.h"
#include "player/MyGameCenter.h"
#include "player/SavesManager.h"
#include "services/tracking/TrackingService.h"
#include "ui/screens/MaintenanceWidget.h"
#include "ui/screens/UI_FirstLaunch.h"

namespace {
bool FrameworkInitialized() {
    return KorvPlatformMain::Instance && KorvPlatformMain::Instance->IsInit();
}

using LogInHandler = engine::Delegate<void(bool)>;
using LogOutHandler = engine::Delegate<void()>;
constexpr void (Accueil::*LaunchOnLogIn)(bool) = &Accueil::LaunchGame;
constexpr void (Accueil::*LaunchOnLogOut)() = &Accueil::LaunchGame;

// The first-launch prompt's cancel: one callback that does nothing, made once and shared.
const UI_FirstLaunch::CallbackEventHandler& EmptyCancel() {
    static const UI_FirstLaunch::CallbackEventHandler cancel = [] {};
    return cancel;
}
}  // namespace

void Accueil::Start() {
    KorvMono::Start();
    if (!FrameworkInitialized()) return;
    ManualStart();
    HideStartAppLoading();
}

void Accueil::ManualStart() {
    KorvMono::ManualStart();
    // Play hides only while a maintenance runs. A planned one leaves it shown: on a first launch
    // the framework starts after the banner's check, which could not show play then.
    MaintenanceWidget* maintenance = MaintenanceWidget::Instance();
    using Status = MaintenanceWidget::MaintenanceStatus;
    const bool running = maintenance && (maintenance->Maintenance() == Status::In_Progress ||
                                         maintenance->Maintenance() == Status::In_Progress_Dated);
    if (_playButton && !running) _playButton->Show();
    if (_fbButton) _fbButton->Show();
}

void Accueil::HideStartAppLoading() {
    if (_startAppLoadingUI) _startAppLoadingUI->Hide();
}

void Accueil::DisplayLoading() {
    if (_loadingUI) _loadingUI->Show();
}

void Accueil::LaunchGame(bool) {
    LaunchGame();
}

void Accueil::LaunchGame() {
    // A network log-in or log-out answers this play only once.
    if (auto* fb = FBLinker::_instance.get()) {
        fb->onLogIn -= LogInHandler::Bind(this, LaunchOnLogIn);
        fb->onLogOut -= LogOutHandler::Bind(this, LaunchOnLogOut);
    }
    if (auto* apple = AppleSignInManager::Instance()) {
        apple->onLogIn -= LogInHandler::Bind(this, LaunchOnLogIn);
        apple->onLogOut -= LogOutHandler::Bind(this, LaunchOnLogOut);
    }
    if (!FrameworkInitialized()) return;
    // A tap while a launch is pending reports the start again; the gate still loads the story
    // once.
    if (SavesManager::Instance()->GetSaveId().empty()) {
        auto* fb = FBLinker::_instance.get();
        auto* apple = AppleSignInManager::Instance();
        bool linked = (fb && fb->IsLogged()) || (apple && apple->IsLogged());
        bool olderData = MyPlayerPrefs::HasKey(KorvPlayerPrefs::PLAYER_FIRSTNAME) ||
                         MyPlayerPrefs::HasKey(KorvPlayerPrefs::PLAYER_IMAGEGAIN);
        UI_FirstLaunch* prompt = UI_FirstLaunch::Instance();
        if (linked || olderData || !prompt) {
            GetPlayerId();
        } else {
            using Callback = UI_FirstLaunch::CallbackEventHandler;
            prompt->Display(Callback::Bind(this, &Accueil::GetPlayerId),
                            Callback::Bind(this, &Accueil::ConnectApple),
                            Callback::Bind(this, &Accueil::ConnectFacebook), EmptyCancel());
        }
        return;
    }
    SendPlayerStartTrackingData();
    DisplayLoading();
    _needLaunch = true;
    if (auto* apple = AppleSignInManager::Instance(); apple && !apple->userId.empty())
        SendPlayerAuthentificationTrackingData("Apple", apple->userId);
    if (auto* fb = FBLinker::Instance()) {
        std::string id = fb->GetUserId();
        if (!id.empty()) SendPlayerAuthentificationTrackingData("Facebook", id);
    }
}

void Accueil::GetPlayerId() {
    SavesManager::Instance()->GetSaveId(SavesManager::SaveIdCallback::Bind(this, &Accueil::OnPlayerId));
}

void Accueil::OnPlayerId(std::optional<std::string> id) {
    if (id && !id->empty()) LaunchGame();
}

void Accueil::ConnectApple() {
    auto* apple = AppleSignInManager::Instance();
    if (!apple) return;
    apple->onLogIn += LogInHandler::Bind(this, LaunchOnLogIn);
    apple->onLogOut += LogOutHandler::Bind(this, LaunchOnLogOut);
    apple->isLinkedConnection = true;
    SendPlayerAuthentificationTrackingData("Apple", apple->userId);
}

void Accueil::ConnectFacebook() {
    auto* fb = FBLinker::Instance();
    if (!fb) return;
    fb->onLogIn += LogInHandler::Bind(this, LaunchOnLogIn);
    fb->onLogOut += LogOutHandler::Bind(this, LaunchOnLogOut);
    fb->LogIn(true);
    // Usually still empty here, and reported so: the choice itself is what this event counts.
    // The launch names the account again once its id is known.
    SendPlayerAuthentificationTrackingData("Facebook", fb->GetUserId());
}

void Accueil::SendPlayerStartTrackingData() {
    TrackingService* tracking = TrackingService::Instance();
    if (!tracking) return;
    TrackingParameters parameters;
    // Null on the home screen, where no session has connected yet.
    parameters.Set("abtesting", Joueur::AbTestingParameter());
    parameters.Set("Language", i18n::GetInstance()->language());
    tracking->TrackCustomEvent("player.start", parameters, false, false);
}

void Accueil::SendPlayerAuthentificationTrackingData(const std::string& provider, const std::string& gameId) {
    TrackingService* tracking = TrackingService::Instance();
    if (!tracking) return;
    TrackingParameters parameters;
    parameters.Set("provider", provider);
    parameters.Set("gameIDs", gameId);
    tracking->TrackCustomEvent("player.authentication", parameters, false, false);
}

void Accueil::Update() {
    KorvMono::Update();
    if (!_needLaunch || !FrameworkInitialized()) return;
    // The gate is made here, on the first frame a launch is pending: its wait starts now.
    MyGameCenter* gate = MyGameCenter::GetInstance();
    if (!gate->Ended && !gate->TimeOut) return;
    _needLaunch = false;
    StartCoroutine(LaunchNextScene(_gameSceneName));
}

engine::Routine Accueil::LaunchNextScene(std::string name) {
    co_await engine::SceneManager::LoadSceneAsync(name);
}
