#pragma once
// The player's two consent answers (analytics tracking, marketing). Asked once through the
// consent popup, stored when the player validates, announced at every validation. The presence
// of the stored tracking answer means the question has been answered on this device.
#include <memory>

#include "engine/Delegate.h"
#include "framework/KorvMono.h"
#include "framework/LocationCheck.h"

class UI_GDPRConsentPopup;

class GDPRService : public KorvMono {
public:
    enum class GDPRCompliantSimulationMode { NONE = 0, COMPLIANT = 1, NON_COMPLIANT = 2 };
    using ValidateCallback = engine::Delegate<void()>;

    static engine::Ref<GDPRService> _instance;
    // Name of the broadcast about new answers; the debug consent test listens for it.
    static constexpr const char* GDPR_ON_NEW_SETTINGS_EVENT = "GDPR_ON_NEW_SETTINGS_EVENT";

    engine::Ref<UI_GDPRConsentPopup> _uiConsentPopup;
    GDPRCompliantSimulationMode _complianceSimulation = GDPRCompliantSimulationMode::NONE;
    std::shared_ptr<LocationCheck> _locationCheck;
    ValidateCallback _validateCallback;

    bool TrackingConsent = true;
    bool MarketingConsent = true;
    // Real time since start-up, in seconds, when the popup was last requested.
    double PopupStartDate = 0;

    engine::Event<bool, bool> OnNewGDPRSettingsEvent;

    // The service of the scene; with none alive, a new "GDPRService" object (no popup linked).
    static GDPRService* Instance();

    // Calls back at once when an answer is stored; otherwise shows the popup and keeps the
    // callback (replacing an earlier one) until the player validates.
    void RequestPopupSettings(ValidateCallback callback);
    // Stores both answers, runs the kept callback once, then raises OnNewGDPRSettingsEvent.
    void ValidateSettings();

    void Awake() override;
};
