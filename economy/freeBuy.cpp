/*
 * Sends the free-pack claim and reads the outcome from the reply's "ok" text. "1" is a grant; any
 * other reply raises the already-taken alert, while a failed request raises a connection alert
 * whose callback loads the Main scene.
 */
#include "economy/freeBuy.h"

#include "economy/BanquePopup.h"
#include "economy/UI_EnergyPurchased.h"
#include "engine/Scene.h"
#include "framework/Config.h"
#include "framework/i18n.h"
#include "server/GetWWWCrypt.h"
#include "server/ServerRequest.h"
#include "ui/toolkit/UI_Alert.h"

void freeBuy::OnClick() {
    // The callbacks run later, when the button may be gone, so both test this reference before
    // using it.
    engine::Ref<freeBuy> self(this);
    ServerRequest::FreeBuy().Post(
        [self](const engine::Json& reply) {
            if (self) self->OnReply(reply);
        },
        [self] {
            if (self) self->OnFailed();
        });
}

void freeBuy::OnReply(const engine::Json& reply) {
    if (ReplyValue::Text(reply, "ok") == "1") {
        // Cleared before Open, so the reopening shop already finds the offer used.
        if (Config* config = Config::GetInstance()) config->FreeBuy = false;
        if (UI_EnergyPurchased* popup = UI_EnergyPurchased::Instance.get()) popup->Display();
        if (BanquePopup* shop = BanquePopup::GetInstance()) shop->Open();
        return;
    }
    if (UI_Alert* alert = UI_Alert::Instance())
        alert->Display(nullptr, i18n::Translate("PURCHASE_FREE_ALLREADY"));
}

void freeBuy::OnFailed() {
    if (UI_Alert* alert = UI_Alert::Instance())
        alert->Display(UI_Alert::CallbackEventHandler([] { engine::SceneManager::LoadSceneAsync("Main"); }),
                       i18n::Translate("ERROR_CONNEXION_SERVER"));
}
