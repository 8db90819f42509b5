/*
 * Keeps the two consent answers in memory, loads them on waking and writes them back at
 * validation. A request either calls back at once or parks its callback and shows the popup;
 * ValidateSettings then stores the flags as they stand, runs the parked callback and tells the
 * listeners.
 */
#include "framework/GDPRService.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "ui/screens/UI_GDPRConsentPopup.h"

engine::Ref<GDPRService> GDPRService::_instance;

GDPRService* GDPRService::Instance() {
    if (_instance) return _instance.get();
    auto* go = engine::GameObject::Create("GDPRService");
    go->AddComponent<GDPRService>();  // Awake makes it the service
    return _instance.get();
}

void GDPRService::Awake() {
    KorvMono::Awake();
    _instance = this;
    // A missing key reads as 1, so both consents are true in memory before the player has
    // answered.
    TrackingConsent = MyPlayerPrefs::GetInt(KorvPlayerPrefs::GDPR_TRACKING, 1) == 1;
    MarketingConsent = MyPlayerPrefs::GetInt(KorvPlayerPrefs::GDPR_MARKETING, 1) == 1;
    _locationCheck = std::make_shared<LocationCheck>();
}

void GDPRService::RequestPopupSettings(ValidateCallback callback) {
    if (MyPlayerPrefs::HasKey(KorvPlayerPrefs::GDPR_TRACKING)) {
        if (ConsoleLog::EnableVerboseLogs())
            engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "GDPR has already been set",
                                                     "ignoring request popup"));
        if (callback) callback();
        return;
    }
    _validateCallback = std::move(callback);
    // Without a linked popup nothing is shown, and the callback waits until ValidateSettings is
    // called.
    if (_uiConsentPopup) _uiConsentPopup->Show();
    PopupStartDate = engine::Time::unscaledTimeAsDouble;
}

void GDPRService::ValidateSettings() {
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_TRACKING, TrackingConsent ? 1 : 0);
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_MARKETING, MarketingConsent ? 1 : 0);
    // Taken out before it runs, so a request it makes keeps its own callback.
    ValidateCallback callback = std::exchange(_validateCallback, ValidateCallback());
    if (callback) callback();
    // Raised even when no callback was kept.
    OnNewGDPRSettingsEvent.Invoke(TrackingConsent, MarketingConsent);
}
