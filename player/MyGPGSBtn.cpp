/*
 * Draws the connect button from the service's sign-in state and hands its presses to the MyGPGS
 * session. A press signs out at once, or starts a sign-in whose success shows the list button.
 * Update polls the state, so the label and the list button also follow a change made elsewhere.
 */
#include "player/MyGPGSBtn.h"

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "platform/gamesservice/GamesService.h"
#include "player/MyGPGS.h"

using Service = platform::GamesService;

engine::Ref<MyGPGSBtn> MyGPGSBtn::Instance;

void MyGPGSBtn::SetLabel(bool signedIn) {
    if (textLabel) textLabel->text = i18n::GetInstance()->getTranslation(signedIn ? "DISCONNECT" : "CONNECT");
    if (listBtn) listBtn->SetActive(signedIn);
}

void MyGPGSBtn::Start() {
    // The latest button to start takes over Instance, through which MyGPGS reaches it.
    Instance = this;
    if (!textLabel)
        if (engine::Transform* child = gameObject()->transform()->Find("Text"))
            textLabel = child->gameObject()->GetComponent<engine::RichText>();
    gameObject()->SetActive(true);
    const bool signedIn = Service::IsAuthenticated();
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(std::string("START GPGS authenticated? ") + (signedIn ? "True" : "False"));
    SetLabel(signedIn);
    // Remembered so that the first Update redraws only if the state has changed since.
    authenticated = signedIn;
}

void MyGPGSBtn::Update() {
    const bool now = Service::IsAuthenticated();
    if (now != authenticated) {
        SetLabel(now);
        // Only the loss is written here; MyGPGS stores the 1 after a sign-in.
        if (!now) MyPlayerPrefs::SetInt(KorvPlayerPrefs::GP_GS, 0);
    }
    authenticated = now;
}

void MyGPGSBtn::ShowList() {
    if (listBtn) listBtn->SetActive(true);
}

void MyGPGSBtn::Toggle() {
    MyGPGS* session = MyGPGS::GetInstance();
    if (!session) return;
    if (Service::IsAuthenticated()) {
        session->SignOut();
        if (listBtn) listBtn->SetActive(false);
        return;
    }
    engine::Ref<MyGPGSBtn> self(this);
    session->SignIn([self] {
        if (self) self->ShowList();
    });
}

void MyGPGSBtn::ShowAchievementsList() {
    MustUpdateChecked = true;
    if (MyGPGS* session = MyGPGS::GetInstance()) session->ShowAchievements();
}
