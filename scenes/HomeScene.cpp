#include "scenes/HomeScene.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "engine/Toggle.h"
#include "framework/AndroidBugFixes.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ExitTracker.h"
#include "framework/GDPRService.h"
#include "framework/GetEpisodeName.h"
#include "framework/KorvMonoCollection.h"
#include "framework/KorvPlatformMain.h"
#include "framework/i18n.h"
#include "player/MyGPGS.h"
#include "scenes/AdScreens.h"
#include "scenes/LoaderScreens.h"
#include "scenes/MenuScreens.h"
#include "scenes/SceneObjects.h"
#include "services/notifications/NotificationServices.h"
#include "services/tracking/AppsFlyerTracker.h"
#include "services/tracking/EngineAnalyticsTracker.h"
#include "services/tracking/FacebookTracker.h"
#include "services/tracking/FirebaseAnalyticsTracker.h"
#include "services/tracking/TrackingService.h"
#include "services/tracking/VarnServicesQRXTracker.h"
#include "ui/screens/Accueil.h"
#include "ui/screens/BannerWidget.h"
#include "ui/screens/ChangeImageWithLanguage.h"
#include "ui/screens/ConnectFacebookButton.h"
#include "ui/screens/Credit.h"
#include "ui/screens/JukeboxWidget.h"
#include "ui/screens/MaintenanceWidget.h"
#include "ui/screens/OnLoginEvents.h"
#include "ui/screens/PlayGameButton.h"
#include "ui/screens/ProfilesWidget.h"
#include "ui/screens/SignInText.h"
#include "ui/screens/UI_GDPRConsentPopup.h"
#include "ui/toolkit/ImageFill.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"
#include "ui/toolkit/TweenUIPosition.h"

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

// A switch change writes its answer to the consent service at once.
template <class Method>
engine::Delegate<void(bool)> OnSwitch(UI_GDPRConsentPopup* popup, Method method) {
    engine::Ref<UI_GDPRConsentPopup> target(popup);
    return [target, method](bool) {
        if (target) (target.get()->*method)();
    };
}

UI_GDPRConsentPopup* BuildConsentPopup() {
    Transform* canvas = ScreenCanvas("GDPRCanvas", kConsentSortingOrder)->transform();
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

// Places the object's rectangle, centred on `position` from the anchor point of its parent.
void Put(GameObject* go, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
    auto* r = go->GetComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = position;
    r->sizeDelta = size;
}

// A button drawn in the button picture, its label centred on it.
void ButtonLook(engine::Button* button) {
    if (auto* image = button->GetComponent<engine::Image>(); image && !image->sprite)
        image->sprite = UiSprite("button");
    for (auto* label : button->GetComponentsInChildren<engine::RichText>(true)) {
        label->alignment = engine::TextAlignmentOptions::Center;
        Stretch(label->gameObject());
    }
}

void Centred(engine::RichText* label) {
    label->alignment = engine::TextAlignmentOptions::Center;
    Stretch(label->gameObject());
}

// A hidden panel (its object inactive until shown) with one label.
KorvUI* Panel(const std::string& name, Transform* parent, const std::string& key) {
    auto* go = UiObject(name, parent);
    auto* panel = go->AddComponent<KorvUI>();
    Label("Label", go->transform(), key, 36);
    go->SetActive(false);
    panel->_displayStateInit = true;  // hidden already: its first Hide has nothing to do
    return panel;
}

engine::Image* Icon(const std::string& name, Transform* parent, bool active) {
    auto* go = UiObject(name, parent);
    auto* image = go->AddComponent<engine::Image>();
    go->SetActive(active);
    return image;
}

// The background pictures behind the title, and the slow drift of the title block.
void BuildBanner(Transform* home) {
    auto* go = UiObject("BannerWidget", home);
    go->SetActive(false);  // its fields are set before it wakes
    Stretch(go);
    auto* banner = go->AddComponent<BannerWidget>();
    auto* background = UiObject("Background", go->transform());
    Stretch(background);
    banner->_backgroundImage = background->AddComponent<engine::Image>();
    banner->_backgroundImage->preserveAspect = true;
    auto* motion = UiObject("BannerMotion", go->transform());
    auto* tween = motion->AddComponent<TweenUIPosition>();
    tween->Destination = {0, 12};
    tween->Duration = 6;
    tween->pingPong = true;
    banner->_tweenPosition = tween;
    banner->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    go->SetActive(true);
}

void BuildCredits(Transform* home, KorvMonoCollection* afterInit) {
    auto* go = UiObject("Credits", home);
    auto* credit = go->AddComponent<Credit>();
    credit->_uiLogo = BuildLogo("Logo", go->transform());
    // The game's title stands in for its logo.
    if (auto settings = ConfigSettings::Settings())
        credit->_uiLogo->GetComponentInChildren<engine::RichText>(true)->text = settings->appDisplayName;
    credit->_uiEpisodeName = Panel("EpisodeName", go->transform(), "CREDIT_EPISODE");
    auto* textGo = UiObject("CreditsText", go->transform());
    credit->_uiTextContainer = textGo->AddComponent<KorvUI>();
    credit->_ideaFromLabel = Label("IdeaFrom", textGo->transform(), "", 28);
    credit->_authorsLabel = Label("Authors", textGo->transform(), "", 28);
    textGo->SetActive(false);
    Stretch(go);
    Put(credit->_uiLogo->gameObject(), {0.5f, 1}, {0, -140}, {660, 110});
    Put(credit->_uiEpisodeName->gameObject(), {0.5f, 1}, {0, -230}, {660, 60});
    Put(textGo, {0.5f, 0}, {0, 70}, {660, 100});
    for (auto* label : go->GetComponentsInChildren<engine::RichText>(true)) Centred(label);
    credit->_uiLogo->GetComponentInChildren<engine::RichText>(true)->fontSize = 72;
    BuildLogoEasterEgg(credit->_uiLogo->gameObject());
    afterInit->_monoList.emplace_back(credit);
}

void BuildMaintenance(Transform* home, KorvUI* play) {
    auto* go = UiObject("MaintenanceWidget", home);
    auto* widget = go->AddComponent<MaintenanceWidget>();
    widget->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    widget->_startMaintenanceUI = Panel("StartMaintenance", go->transform(), "");
    widget->_startMaintenanceLabel =
        widget->_startMaintenanceUI->GetComponentInChildren<engine::RichText>(true);
    widget->_endMaintenanceUI = Panel("EndMaintenance", go->transform(), "");
    widget->_endMaintenanceLabel = widget->_endMaintenanceUI->GetComponentInChildren<engine::RichText>(true);
    widget->_playButton = play;
    Stretch(go);
    for (KorvUI* banner : {widget->_startMaintenanceUI.get(), widget->_endMaintenanceUI.get()}) {
        banner->gameObject()->AddComponent<engine::Image>()->color = {0.09f, 0.13f, 0.21f, 0.9f};
        Put(banner->gameObject(), {0.5f, 0.5f}, {0, -120}, {660, 200});
        Centred(banner->GetComponentInChildren<engine::RichText>(true));
    }
}

void BuildProfileBadge(Transform* home) {
    auto* go = UiObject("ProfilesWidget", home);
    auto* badge = go->AddComponent<ProfilesWidget>();
    badge->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    badge->_container = Icon("Container", go->transform(), true);
    auto* button = UiObject("Button", go->transform());
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(badge, &ProfilesWidget::UI_ClickOnWidget);
    badge->_titleLabel = Label("Title", button->transform(), "PROFILE", 32);
    badge->_offlineImg = Icon("Offline", go->transform(), false);
    badge->_deviceImg = Icon("Device", go->transform(), false);
    badge->_appleImg = Icon("Apple", go->transform(), false);
    badge->_appleImg->type = engine::ImageType::Filled;
    badge->_facebookImg = Icon("Facebook", go->transform(), false);
    badge->_facebookImg->type = engine::ImageType::Filled;
    badge->_playerProfileNameLabel = Label("Initials", go->transform(), "", 28);
    badge->_playerProfileNameLabel->gameObject()->SetActive(false);

    Put(go, {1, 1}, {-150, -50}, {280, 80});
    Stretch(button);
    ButtonLook(button->GetComponent<engine::Button>());
    for (engine::Image* icon : {badge->_container.get(), badge->_offlineImg.get(), badge->_deviceImg.get(),
                                badge->_appleImg.get(), badge->_facebookImg.get()})
        Put(icon->gameObject(), {0, 0.5f}, {-20, 0}, {36, 36});
    badge->_container->color.a = 0;
    badge->_offlineImg->color = {0.6f, 0.6f, 0.6f, 1};
    badge->_deviceImg->color = {0.4f, 0.75f, 0.45f, 1};
    badge->_appleImg->color = {0.92f, 0.92f, 0.92f, 1};
    badge->_facebookImg->color = {0.26f, 0.4f, 0.7f, 1};
    Put(badge->_playerProfileNameLabel->gameObject(), {0.5f, 0}, {0, -20}, {280, 36});

    auto* logins = UiObject("OnLoginEvents", home);
    logins->AddComponent<OnLoginEvents>();
}

void BuildJukebox(Transform* home) {
    auto* go = UiObject("JukeboxWidget", home);
    go->SetActive(false);  // its fields are set before it wakes
    auto* jukebox = go->AddComponent<JukeboxWidget>();
    jukebox->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    auto* container = UiObject("Player", go->transform());
    jukebox->_container = container;
    using Action = engine::Delegate<void()>;
    AddButton("Previous", container->transform(), "JUKEBOX_PREVIOUS",
              [target = engine::Ref<JukeboxWidget>(jukebox)] {
                  if (target) target->PlayJukebox(false);
              });
    jukebox->_pauseButton = AddButton("Pause", container->transform(), "JUKEBOX_PAUSE",
                                      Action::Bind(jukebox, &JukeboxWidget::PauseJukebox))
                                ->gameObject();
    jukebox->_resumeButton = AddButton("Resume", container->transform(), "JUKEBOX_RESUME",
                                       Action::Bind(jukebox, &JukeboxWidget::ResumeJukebox))
                                 ->gameObject();
    jukebox->_pauseButton->SetActive(false);  // nothing plays yet
    Put(go, {0.5f, 0}, {0, 200}, {660, 90});
    Stretch(container);
    AddButton("Next", container->transform(), "JUKEBOX_NEXT", [target = engine::Ref<JukeboxWidget>(jukebox)] {
        if (target) target->PlayJukebox(true);
    });
    float x[] = {-220, 0, 0, 220};  // previous, pause and resume in one place, next
    int i = 0;
    for (auto* button : container->GetComponentsInChildren<engine::Button>(true)) {
        ButtonLook(button);
        Put(button->gameObject(), {0.5f, 0.5f}, {x[i++ % 4], 0}, {200, 80});
    }
    go->SetActive(true);
}

struct HomeScreenParts {
    Accueil* accueil;
    KorvUI* screen;
    KorvUI* backdrop;
};

HomeScreenParts BuildHomeScreen(KorvMonoCollection* afterInit) {
    Transform* canvas = ScreenCanvas("HomeCanvas", 0)->transform();
    auto* accueil = GameObject::Create("Accueil")->AddComponent<Accueil>();
    // Behind everything: the banner's pictures.
    auto* backdropGo = UiObject("HomeBackground", canvas);
    Stretch(backdropGo);
    CoverWholeScreen(backdropGo);  // the pictures run under the notches too
    auto* backdrop = backdropGo->AddComponent<KorvUI>();
    backdrop->_deactivateObjectByDefaultOnHide = false;
    BuildBanner(backdropGo->transform());
    auto* homeGo = UiObject("HomeScreen", canvas);
    Stretch(homeGo);
    // Shown once the framework is initialized: the consent question comes first.
    auto* homeScreen = homeGo->AddComponent<KorvUI>();
    homeScreen->_deactivateObjectByDefaultOnHide = false;
    Transform* home = homeGo->transform();
    BuildCredits(home, afterInit);
    BuildProfileBadge(home);
    BuildJukebox(home);

    auto* fbGo = UiObject("FacebookButton", canvas);
    fbGo->AddComponent<engine::Image>();
    auto* fb = fbGo->AddComponent<ConnectFacebookButton>();
    fb->_isLinker = true;
    fb->_label = Label("Label", fbGo->transform(), "", 36);
    fb->_label->text = SignInText("Facebook");
    fbGo->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(fb, &ConnectFacebookButton::Toggle);
    ButtonLook(fbGo->GetComponent<engine::Button>());
    Put(fbGo, {0.5f, 0}, {0, 330}, {600, 90});
    fbGo->SetActive(false);
    fb->_displayStateInit = true;
    accueil->_fbButton = fb;

    // Drawn last of the controls: the topmost button, the one a tap presses.
    auto* playGo = UiObject("PlayGameButton", canvas);
    playGo->AddComponent<engine::Image>();
    auto* play = playGo->AddComponent<PlayGameButton>();
    playGo->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(accueil, static_cast<void (Accueil::*)()>(&Accueil::LaunchGame));
    Label("Label", playGo->transform(), "JOUER", 48);
    // Hidden until the framework is initialized.
    ButtonLook(playGo->GetComponent<engine::Button>());
    Put(playGo, {0.5f, 0}, {0, 460}, {600, 120});
    playGo->SetActive(false);
    play->_displayStateInit = true;
    accueil->_playButton = play;
    BuildMaintenance(home, play);

    accueil->_loadingUI = BuildLoaderWindow("LoadingUI", canvas);
    auto* startLoading = Panel("StartAppLoadingUI", canvas, "LOADING");
    for (KorvUI* panel : {accueil->_loadingUI.get(), static_cast<KorvUI*>(startLoading)}) {
        panel->gameObject()->AddComponent<engine::Image>()->color = {0.05f, 0.07f, 0.12f, 0.85f};
        Stretch(panel->gameObject());
        Centred(panel->GetComponentInChildren<engine::RichText>(true));
    }
    // The bar under "Loading..." fills while the story loads.
    auto* gauge = UiObject("Gauge", accueil->_loadingUI->transform());
    Put(gauge, {0.5f, 0.5f}, {0, -90}, {600, 24});
    auto* bar = gauge->AddComponent<engine::Image>();
    bar->type = engine::ImageType::Filled;
    bar->fillAmount = 0;
    bar->color = {0.4f, 0.75f, 0.45f, 1};
    auto* fill = gauge->AddComponent<ImageFill>();
    fill->_image = bar;
    accueil->_loadingUI->OnShowEvent +=
        engine::Delegate<void(KorvUI*)>([fill = engine::Ref<ImageFill>(fill)](KorvUI*) {
            if (fill) fill->FillItStart();
        });
    startLoading->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    startLoading->gameObject()->SetActive(true);
    accueil->_startAppLoadingUI = startLoading;
    return {accueil, homeScreen, backdrop};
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
// The home title's banner behind its label, drawn in each language the game ships: the English
// one until the current language's takes its place.
void BuildTitleBanner(Transform* logo) {
    auto* go = UiObject("TitleBanner", logo);
    go->transform()->SetAsFirstSibling();
    Stretch(go);
    auto* image = go->AddComponent<engine::Image>();
    image->raycastTarget = false;  // taps stay the logo's
    image->sprite = UiSprite("title_en");
    auto* swap = go->AddComponent<ChangeImageWithLanguage>();
    swap->img = image;
    swap->sprite_lg.emplace();
    // The language's code as the interface keeps it, and its picture.
    const std::pair<const char*, const char*> languages[] = {
        {"FR", "title_fr"}, {"EN", "title_en"}, {"ES", "title_es"}, {"IT", "title_it"},
        {"DE", "title_de"}, {"PT", "title_pt"}, {"PL", "title_pl"}, {"RU", "title_ru"}};
    for (const auto& [code, picture] : languages) {
        swap->lg.emplace_back(code);
        swap->sprite_lg->push_back(UiSprite(picture));
    }
}

// The home screen's small scripts: the language picker in its corner, and the title that
// names the application (and says when it is a test build).
void PlaceHomeScreenScripts(Transform* home) {
    GameObject::Create("AndroidBugFixes")->AddComponent<AndroidBugFixes>();
    BuildLanguagePicker(home);
    if (Transform* title = home->Find("Credits/Logo/Label"))
        title->gameObject()->AddComponent<GetEpisodeName>();
    if (Transform* logo = home->Find("Credits/Logo")) BuildTitleBanner(logo);
}
}  // namespace

void BuildHomeStartUp(engine::Scene&) {
    GameObject::Create("Config")->AddComponent<Config>();
    UI_GDPRConsentPopup* popup = BuildConsentPopup();
    auto* afterInit = GameObject::Create("ScriptsToStartAfterInit")->AddComponent<KorvMonoCollection>();
    auto [accueil, homeScreen, backdrop] = BuildHomeScreen(afterInit);

    // Created before the coordinator: its wake-up reports the start through the fan-out.
    TrackingService* tracking = KeptTrackingService();

    // Keeps itself across scene loads: play time is reported from every scene.
    GameObject::Create("ExitTracker")->AddComponent<ExitTracker>();
    // Kept across scene loads as well: push registration and the gate of the reminders.
    GameObject::Create("NotificationServices")->AddComponent<NotificationServices>();
    // The games-service session: its first-run sign-in, and the account tab's button.
    GameObject::Create("MyGPGS")->AddComponent<MyGPGS>();

    auto* consent = GameObject::Create("GDPRService")->AddComponent<GDPRService>();
    consent->_uiConsentPopup = popup;

    afterInit->_monoList.insert(afterInit->_monoList.begin(), {tracking, KeptAdsService(), accueil});
    auto* coordinator = GameObject::Create("KorvPlatformMain")->AddComponent<KorvPlatformMain>();
    coordinator->_scriptsToStartAfterInit = afterInit;
    // The start-up loading panel goes once the framework is initialized.
    coordinator->_onInitializedEvent +=
        engine::Delegate<void()>::Bind(accueil, &Accueil::HideStartAppLoading);
    coordinator->_onInitializedEvent += engine::Delegate<void()>::Bind(backdrop, &KorvUI::Show);
    coordinator->_onInitializedEvent += engine::Delegate<void()>::Bind(homeScreen, &KorvUI::Show);

    PlaceHomeScreenScripts(homeScreen->transform());
}

}  // namespace scenes
