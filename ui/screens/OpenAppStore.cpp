/*
 * Opens the address in urlAndroid, directly or after the player confirms; without a confirmation
 * dialog instance, ConfirmBeforeOpen does nothing.
 */
#include "ui/screens/OpenAppStore.h"

#include "engine/Device.h"
#include "framework/i18n.h"
#include "ui/toolkit/UI_Confirm.h"

void OpenAppStore::Open() {
    engine::Device::OpenURL(urlAndroid);
}

void OpenAppStore::ConfirmBeforeOpen() {
    if (UI_Confirm* confirm = UI_Confirm::Instance())
        confirm->Display(UI_Confirm::CallbackEventHandler::Bind(this, &OpenAppStore::Open),
                         i18n::Translate("PLUS_DE_JEUX_CONFIRM"));
}
