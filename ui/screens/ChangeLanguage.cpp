/*
 * Shows or hides the popup and keeps the back key and the selected object in step with it. Open
 * registers Close as the back callback, and Close removes that same binding and hands the
 * selection to the menu button. Change passes the language code straight to i18n and does not
 * itself close the popup.
 */
#include "ui/screens/ChangeLanguage.h"

#include "engine/EventSystem.h"
#include "framework/i18n.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/screens/UI_Settings.h"
#include "ui/toolkit/BackButton.h"

void ChangeLanguage::Awake() {
    KorvMono::Awake();
    if (LanguagePopup) _settingsUI = LanguagePopup->GetComponent<UI_Settings>();
}

void ChangeLanguage::Open() {
    // A popup set after the component woke is looked up now.
    if (!_settingsUI && LanguagePopup) _settingsUI = LanguagePopup->GetComponent<UI_Settings>();
    if (_settingsUI) _settingsUI->Show();
    BackButton::Register(BackButton::BackButtonCallback::Bind(this, &ChangeLanguage::Close));
    if (UI_Settings* settings = UI_Settings::Instance())
        engine::EventSystem::SetSelectedGameObject(settings->CloseButton());
}

void ChangeLanguage::Close() {
    if (_settingsUI) _settingsUI->Hide();
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &ChangeLanguage::Close));
    if (UI_MenuButton* menu = UI_MenuButton::Instance())
        engine::EventSystem::SetSelectedGameObject(menu->gameObject());
}

void ChangeLanguage::Change(std::string newLangue) {
    i18n::GetInstance()->ChangeLanguage(newLangue);
}
