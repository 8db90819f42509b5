#include "scenes/HomeScene.h"

#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "engine/Toggle.h"
#include "framework/Config.h"
#include "framework/ExitTracker.h"
#include "framework/GDPRService.h"
#include "framework/KorvMonoCollection.h"
#include "framework/KorvPlatformMain.h"
#include "framework/i18n.h"
#include "scenes/SceneObjects.h"
#include "services/notifications/NotificationServices.h"
#include "services/tracking/AppsFlyerTracker.h"
#include "services/tracking/EngineAnalyticsTracker.h"
#include "services/tracking/FacebookTracker.h"
#include "services/tracking/FirebaseAnalyticsTracker.h"
#include "services/tracking/TrackingService.h"
#include "services/tracking/VarnServicesQRXTracker.h"
#include "ui/screens/Accueil.h"
#include "ui/screens/UI_GDPRConsentPopup.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

// The consent popup draws above the home screen and below the global popups.
constexpr int kConsentSortingOrder = 50;
constexpr float kPopupFadeSeconds = 0.2f;

// A label showing the interface text of a key, in the language of this build of the scene.
engine::RichText* Label(const std::string& name, Transform* parent, const std::string& key, float size) {
    auto* label = UiObject(name, parent)->AddComponent<engine::RichText>();
    label->fontSize = size;
    label->text = i18n::GetInstance()->getTranslation(key);
    return label;
}

engine::Button* AddButton(const std::string& name, Transform* parent, const std::string& key,
                          engine::Delegate<void()> onClick) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>();
    auto* button = go->AddComponent<engine::Button>();
    button->onClick += std::move(onClick);
    Label("Label", go->transform(), key, 40);
    return button;
}

engine::Toggle* AddToggle(const std::string& name, Transform* parent, const std::string& key) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>();
    auto* toggle = go->AddComponent<engine::Toggle>();
    Label("Label", go->transform(), key, 36);
    return toggle;
}

template <class Method>
engine::Delegate<void()> Call(UI_GDPRConsentPopup* popup, Method method) {
    return engine::Delegate<void()>::Bind(popup, method);
}

// A switch change writes its answer to the consent service at once.
template <class Method>
engine::Delegate<void(bool)> OnSwitch(UI_GDPRConsentPopup* popup, Method method) {
    engine::Ref<UI_GDPRConsentPopup> target(popup);
    return [target, method](bool) {
        if (target) (target.get()->*method)();
    };
}

UI_GDPRConsentPopup* BuildConsentPopup() {
    Transform* canvas = CanvasObject("GDPRCanvas", kConsentSortingOrder)->transform();
    auto* go = UiObject("UI_GDPRConsentPopup", canvas);
    Stretch(go);
    go->AddComponent<engine::CanvasGroup>()->alpha = 0;
    go->AddComponent<TweenUICanvasGroupAlpha>()->Duration = kPopupFadeSeconds;
    auto* popup = go->AddComponent<UI_GDPRConsentPopup>();
    popup->_sourceDisplay = UI_GDPRConsentPopup::SourceDisplay::START_APP;

    Transform* panel = UiObject("Panel", go->transform())->transform();
    panel->gameObject()->AddComponent<engine::Image>();
    Label("Title", panel, "GDPR_TITLE", 48);
    Label("Text", panel, "GDPR_EXPLI", 36);
    popup->_trackingToggle = AddToggle("TrackingToggle", panel, "GDPR_TRACKING");
    popup->_trackingToggle->onValueChanged +=
        OnSwitch(popup, &UI_GDPRConsentPopup::UIClick_SetTrackingConsent);
    popup->_marketingToggle = AddToggle("MarketingToggle", panel, "GDPR_MARKETING");
    popup->_marketingToggle->onValueChanged +=
        OnSwitch(popup, &UI_GDPRConsentPopup::UIClick_SetMarketingConsent);
    AddButton("ButtonMoreInfos", panel, "GDPR_MORE_INFOS",
              Call(popup, &UI_GDPRConsentPopup::UIClick_OnClickOnIWantMoreInfos));
    AddButton("ButtonValidate", panel, "GDPR_VALIDATE",
              Call(popup, &UI_GDPRConsentPopup::UIClick_ValidateConsent));

    auto* moreGo = UiObject("MoreInfos", go->transform());
    Stretch(moreGo);
    moreGo->AddComponent<engine::Image>();
    popup->_moreInfosUI = moreGo->AddComponent<KorvUI>();
    Label("Text", moreGo->transform(), "GDPR_MORE_INFOS_EXPLI", 36);
    AddButton("ButtonClose", moreGo->transform(), "OK",
              Call(popup, &UI_GDPRConsentPopup::UIClick_OnClickOnCloseMoreInfos));
    return popup;
}

Accueil* BuildHomeScreen() {
    Transform* canvas = CanvasObject("HomeCanvas", 0)->transform();
    auto* accueil = GameObject::Create("Accueil")->AddComponent<Accueil>();
    auto* playGo = UiObject("PlayGameButton", canvas);
    playGo->AddComponent<engine::Image>();
    auto* play = playGo->AddComponent<KorvUI>();
    playGo->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(accueil, &Accueil::LaunchGame);
    Label("Label", playGo->transform(), "JOUER", 48);
    // Hidden until the framework is initialized.
    playGo->SetActive(false);
    accueil->_playButton = play;
    return accueil;
}

// The publisher tracker's identity at the publisher's service.
std::shared_ptr<VarnServicesQRXAsset> PublisherSettings() {
    auto settings = std::make_shared<VarnServicesQRXAsset>();
    settings->_appIds._androidKey = "5b0e8c1f-3d2a-4e67-9a41-0c7f2b9d6e13";
    settings->gameSKU._androidKey = "quendal_android";
    settings->gameVersion = VarnServicesQRXAsset::GameVersion::FULL;
    settings->subVersion = VarnServicesQRXAsset::SubVersion::WORLD_LAUNCH;
    return settings;
}
// The analytics fan-out and its trackers, kept for the run: the story scene reports to them
// and the publisher session lasts the run. A home scene built again takes the kept ones.
TrackingService* KeptTrackingService() {
    if (TrackingService* kept = TrackingService::_instance.get();
        kept && kept->gameObject()->scene() == engine::SceneManager::KeptScene())
        return kept;
    auto* trackingGo = GameObject::Create("TrackingService");
    auto* tracking = trackingGo->AddComponent<TrackingService>();
    Transform* parent = trackingGo->transform();
    auto* attribution = GameObject::Create("AppsFlyerTracker", parent)->AddComponent<AppsFlyerTracker>();
    auto* appEvents = GameObject::Create("FacebookTracker", parent)->AddComponent<FacebookTracker>();
    auto* analytics =
        GameObject::Create("FirebaseAnalyticsTracker", parent)->AddComponent<FirebaseAnalyticsTracker>();
    auto* engineAnalytics =
        GameObject::Create("EngineAnalyticsTracker", parent)->AddComponent<EngineAnalyticsTracker>();
    auto* qrx = GameObject::Create("VarnServicesQRXTracker", parent)->AddComponent<VarnServicesQRXTracker>();
    qrx->_settings = PublisherSettings();
    tracking->_trackersList = {attribution, appEvents, analytics, engineAnalytics, qrx};
    GameObject::DontDestroyOnLoad(trackingGo);
    return tracking;
}
}  // namespace

void BuildHomeStartUp(engine::Scene&) {
    GameObject::Create("Config")->AddComponent<Config>();
    UI_GDPRConsentPopup* popup = BuildConsentPopup();
    Accueil* accueil = BuildHomeScreen();

    // Created before the coordinator: its wake-up reports the start through the fan-out.
    TrackingService* tracking = KeptTrackingService();

    // Keeps itself across scene loads: play time is reported from every scene.
    GameObject::Create("ExitTracker")->AddComponent<ExitTracker>();
    // Kept across scene loads as well: push registration and the gate of the reminders.
    GameObject::Create("NotificationServices")->AddComponent<NotificationServices>();

    auto* consent = GameObject::Create("GDPRService")->AddComponent<GDPRService>();
    consent->_uiConsentPopup = popup;

    auto* afterInit = GameObject::Create("ScriptsToStartAfterInit")->AddComponent<KorvMonoCollection>();
    afterInit->_monoList = {tracking, accueil};
    auto* coordinator = GameObject::Create("KorvPlatformMain")->AddComponent<KorvPlatformMain>();
    coordinator->_scriptsToStartAfterInit = afterInit;
}

}  // namespace scenes
