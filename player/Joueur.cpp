#include "player/Joueur.h"

#include "economy/AdsService.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "framework/Config.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "ui/toolkit/UI_Confirm.h"

engine::Ref<Joueur> Joueur::_instance;
engine::Ref<Joueur> Joueur::_detached;
std::optional<std::string> Joueur::advertisingId;
bool Joueur::trackingEnabled = false;

namespace {
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}
}  // namespace

void Joueur::Awake() {
    KorvMono::Awake();
    if (gameObject()->name() != DetachedObjectName) _instance = this;
}

Joueur* Joueur::GetInstance() {
    if (_instance) return _instance.get();
    if (!_detached) {
        auto* go = engine::GameObject::Create(DetachedObjectName);
        engine::GameObject::DontDestroyOnLoad(go);
        _detached = go->AddComponent<Joueur>();
    }
    return _detached.get();
}

std::string Joueur::GetFirstIDFA() {
    std::string first = MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_FIRST_IDFA);
    if (first.empty() && advertisingId) {
        first = *advertisingId;
        MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_FIRST_IDFA, first);
    }
    return first;
}

std::string Joueur::GetFirstDeviceId() {
    std::string first = MyPlayerPrefs::GetString(KorvPlayerPrefs::DEVICE_FIRST_ID);
    if (first.empty()) {
        first = engine::Device::DeviceUniqueIdentifier();
        MyPlayerPrefs::SetString(KorvPlayerPrefs::DEVICE_FIRST_ID, first);
    }
    return first;
}

void Joueur::videoDuJour() {
    Config* config = Config::GetInstance();
    if (videoDuJourInProgress || !config || !config->video_jour) return;
    UI_Confirm* confirm = UI_Confirm::Instance();
    if (!confirm || !AdsService::GetInstance()->IsRewardingVideoAvailable()) return;
    videoDuJourInProgress = true;
    auto t = i18n::GetInstance();
    confirm->Display(
        engine::Delegate<void()>::Bind(this, &Joueur::OnVideoDuJourYes),
        engine::Delegate<void()>::Bind(this, &Joueur::OnVideoDuJourNo),
        Replace(t->getTranslation("VIDEO_REWARD_PROMPT"), "{X}", std::to_string(VideoDuJourReward)),
        t->getTranslation("OUI"), t->getTranslation("NON"));
    // The offer counts as open until the popup closes, however it closes.
    confirm->OnHideEvent += engine::Delegate<void(KorvUI*)>::Bind(this, &Joueur::OnVideoDuJourPopupHidden);
}

void Joueur::OnVideoDuJourPopupHidden(KorvUI* popup) {
    popup->OnHideEvent -= engine::Delegate<void(KorvUI*)>::Bind(this, &Joueur::OnVideoDuJourPopupHidden);
    videoDuJourInProgress = false;
}

void Joueur::OnVideoDuJourYes() {
    SeeVideoDuJour();
}

void Joueur::OnVideoDuJourNo() {
    if (Config* config = Config::GetInstance()) config->video_jour = false;
}

void Joueur::SeeVideoDuJour() {
    ++seeVideoDuJourCount;
    if (Config* config = Config::GetInstance()) config->video_jour = false;
}
