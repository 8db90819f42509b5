#pragma once
// The consent popup: a switch for analytics tracking, one for marketing, a more-information
// panel and a validate button. The switches write the consent service's answers at once; only
// validation stores them and lets the start-up go on. Opened from the settings, closing the
// more-information panel validates too.
#include "engine/Toggle.h"
#include "ui/toolkit/KorvUI.h"

class UI_GDPRConsentPopup : public KorvUI {
public:
    enum class SourceDisplay { START_APP = 0, SETTINGS = 1 };

    engine::Ref<engine::Toggle> _trackingToggle;
    engine::Ref<engine::Toggle> _marketingToggle;
    engine::Ref<KorvUI> _moreInfosUI;
    SourceDisplay _sourceDisplay = SourceDisplay::START_APP;

    void Show() override;
    void DisplayDefaultState();
    void DisplayMoreInfosState();

    void UIClick_OnClickOnIWantMoreInfos();
    void UIClick_OnClickOnCloseMoreInfos();
    void UIClick_SetTrackingConsent();
    void UIClick_SetMarketingConsent();
    void UIClick_ValidateConsent();
};
