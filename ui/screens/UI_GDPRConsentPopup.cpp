#include "ui/screens/UI_GDPRConsentPopup.h"

#include "framework/GDPRService.h"
#include "services/tracking/TrackingService.h"

void UI_GDPRConsentPopup::Show() {
    KorvUI::Show();
    if (_trackingToggle && _marketingToggle) {
        GDPRService* service = GDPRService::Instance();
        _trackingToggle->set_isOn(service->TrackingConsent);
        _marketingToggle->set_isOn(service->MarketingConsent);
    }
    // Every opening starts at the switches. The settings instance used to keep its details
    // panel from the last opening (its OK and the back key close the popup over it), so from then
    // on it showed only the details and their OK, which closes again: the switches were out of
    // reach until the scene reloaded.
    DisplayDefaultState();
    TrackingService::Instance()->TrackConsentPopupDisplay(_sourceDisplay == SourceDisplay::SETTINGS);
}

void UI_GDPRConsentPopup::DisplayDefaultState() {
    if (_moreInfosUI) _moreInfosUI->Hide();
    TriggerProcessScripts();
}

void UI_GDPRConsentPopup::DisplayMoreInfosState() {
    if (_moreInfosUI) _moreInfosUI->Show();
    TriggerProcessScripts();
}

void UI_GDPRConsentPopup::UIClick_OnClickOnIWantMoreInfos() {
    DisplayMoreInfosState();
}

void UI_GDPRConsentPopup::UIClick_OnClickOnCloseMoreInfos() {
    if (_sourceDisplay == SourceDisplay::SETTINGS) {
        GDPRService::Instance()->ValidateSettings();
        Hide();
        return;
    }
    DisplayDefaultState();
}

void UI_GDPRConsentPopup::UIClick_SetTrackingConsent() {
    if (_trackingToggle) GDPRService::Instance()->TrackingConsent = _trackingToggle->isOn();
}

void UI_GDPRConsentPopup::UIClick_SetMarketingConsent() {
    if (_marketingToggle) GDPRService::Instance()->MarketingConsent = _marketingToggle->isOn();
}

void UI_GDPRConsentPopup::UIClick_ValidateConsent() {
    GDPRService::Instance()->ValidateSettings();
    Hide();
}
