/*
 * Runs one showing of the shop popup, from Open to Close, around the screen component on its own
 * object. Open sets the free or paid rows before showing the screen, and raises OnBanqueOpen last,
 * when the popup is ready. Close gives the back key up first.
 */
#include "economy/BanquePopup.h"

#include "engine/Log.h"
#include "framework/Config.h"
#include "player/Joueur.h"
#include "server/GetTimeStamp.h"
#include "services/tracking/TrackingService.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/KorvUI.h"

engine::Ref<BanquePopup> BanquePopup::Instance;

void BanquePopup::Awake() {
    KorvMono::Awake();
    Instance = this;
}

void BanquePopup::OnDestroy() {
    // A newer popup may have taken Instance since; the old one must not clear it.
    if (Instance.get() == this) Instance = nullptr;
    KorvMono::OnDestroy();
}

void BanquePopup::Open() {
    ++openCount;
    TrackingParameters parameters;
    parameters.Set("abtesting", Joueur::AbTestingParameter());
    TrackingService::Instance()->TrackCustomEvent("popup.energy_display", parameters, true, true);

    Config* config = Config::GetInstance();
    // Without a configuration this is false, so the paid rows show.
    const bool free = config && config->FreeBuy;
    if (freeOneGO) freeOneGO->SetActive(free);
    for (auto& go : HideIfFreeOne)
        if (go) go->SetActive(!free);

    if (auto* screen = GetComponent<KorvUI>()) screen->Show();
    BackButton::Register(BackButton::BackButtonCallback::Bind(this, &BanquePopup::Close));
    OnBanqueOpen.Invoke();
}

void BanquePopup::Close() {
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &BanquePopup::Close));
    if (auto* screen = GetComponent<KorvUI>()) screen->Hide();
    engine::Debug::LogWarning("GetServerTime call");
    if (GetTimeStamp* poll = GetTimeStamp::GetInstance()) poll->StartCoroutine(poll->GetServerTime(nullptr));
}
