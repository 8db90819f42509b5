/*
 * Keeps a button's label and its achievements button in step with the games-service session by
 * polling the sign-in state in Update. Toggle merely asks MyGPGS to sign in or out; the display
 * follows once Update sees the state change.
 */
#include "player/ConnectGPGSButton.h"

#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "platform/gamesservice/GamesService.h"
#include "player/MyGPGS.h"

using Service = platform::GamesService;
using State = KorvUI::DisplayStateAttribute;

void ConnectGPGSButton::Update() {
    KorvUI::Update();
    const bool now = Service::IsAuthenticated();
    // authenticated starts false, so a session already open at the first Update counts as a change
    // and sets the label.
    if (now != authenticated) {
        if (label)
            label->text = i18n::GetInstance()->getTranslation(now ? disconnexionLocKey : connexionLocKey);
        if (achievementButton) {
            if (now && achievementButton->DisplayState() == State::HIDDEN) achievementButton->Show();
            if (!now && achievementButton->DisplayState() == State::SHOWN) achievementButton->Hide();
        }
        // Clears the stored flag on a lost session too, not just after Toggle.
        if (!now) MyPlayerPrefs::SetInt(KorvPlayerPrefs::GP_GS, 0);
    }
    authenticated = now;
}

void ConnectGPGSButton::Toggle() {
    MyGPGS* session = MyGPGS::GetInstance();
    if (!session) return;
    if (Service::IsAuthenticated())
        session->SignOut();
    else
        session->SignIn([] {});
}

void ConnectGPGSButton::ShowAchievementsList() {
    if (MyGPGS* session = MyGPGS::GetInstance()) session->ShowAchievements();
}
