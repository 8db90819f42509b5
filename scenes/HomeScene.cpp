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
#include "scenes/Kit.h"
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
#include "ui/screens/Credit.h"
#include "ui/screens/JukeboxWidget.h"
#include "ui/screens/MaintenanceWidget.h"
#include "ui/screens/OnLoginEvents.h"
#include "ui/screens/PlayGameButton.h"
#include "ui/screens/ProfilesWidget.h"
#include "ui/screens/SignInText.h"
#include "ui/screens/UI_FBConnect.h"
#include "ui/screens/UI_GDPRConsentPopup.h"
#include "ui/toolkit/ImageFill.h"
#include "ui/toolkit/ReadingMark.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"
#include "ui/toolkit/TweenUIPosition.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

constexpr float kPopupFadeSeconds = 0.2f;
constexpr float kConsentWidth = 940;
constexpr float kConsentTextLines = 5;
// The home screen: the title block at the top, the buttons at the foot.
constexpr float kLogoTop = 140;  // under the language button and the profile badge
constexpr engine::Vector2 kLogoSize{660, 110};
constexpr float kLogoTextSize = 72;
constexpr float kEpisodeHeight = 60;
constexpr float kCreditsHeight = 100;
constexpr engine::Vector2 kMaintenanceSize{660, 200};
constexpr float kMaintenanceOffset = -120;
constexpr engine::Vector2 kBadgeSize{280, 80};
constexpr float kBadgeIconSize = 44;
constexpr float kBadgeIconInset = 18;
constexpr float kInitialsHeight = 36;
constexpr engine::Vector2 kJukeboxButtonSize{200, 80};
constexpr float kJukeboxBottom = 160;
constexpr float kFacebookBottom = 285;
constexpr float kPlayBottom = 400;
constexpr engine::Vector2 kPlaySize{600, 120};
constexpr engine::Vector2 kGaugeSize{600, 24};
constexpr float kGaugeOffset = 90;
constexpr float kTrackBorder = 4;  // the track shows this much round the bar
// The backdrop drifts up and back, slowly.
constexpr engine::Vector2 kBannerDrift{0, 12};
constexpr float kBannerDriftSeconds = 6;

// Fits the popup's panel to its column: the stacked widgets and a margin under the last.
void FitPanel(GameObject* panel) {
    kit::FitStack(panel, panel->GetComponent<engine::RectTransform>()->sizeDelta.x);
}

// A switch row with its on/off box, as the settings' consent switches.
engine::Toggle* AddToggle(const std::string& name, Transform* parent, const std::string& key) {
    return kit::Switch(name, parent, key);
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
    Transform* canvas = ScreenCanvas("GDPRCanvas", kit::Layer::Consent)->transform();
    auto* go = UiObject("UI_GDPRConsentPopup", canvas);
    go->AddComponent<engine::CanvasGroup>()->alpha = 0;
    go->AddComponent<TweenUICanvasGroupAlpha>()->Duration = kPopupFadeSeconds;
    auto* popup = go->AddComponent<UI_GDPRConsentPopup>();
    popup->_sourceDisplay = UI_GDPRConsentPopup::SourceDisplay::START_APP;

    GameObject* panelGo = kit::PopupFrame(go, {kConsentWidth, kConsentWidth});
    Transform* panel = panelGo->transform();
    const float inner = kConsentWidth - 2 * kit::kPadding;
    kit::AtTop(kit::KeyTitle(panel, kit::kTitleSize, "GDPR_TITLE", engine::TextAlignmentOptions::Center)
                   ->gameObject(),
               0, {inner, kit::kTitleSize * kit::kLineHeight});
    kit::AtTop(
        kit::KeyLabel("Text", panel, kit::kSmallTextSize, "GDPR_EXPLI", engine::TextAlignmentOptions::Top)
            ->gameObject(),
        0, {inner, kit::kSmallTextSize * kit::kLineHeight * kConsentTextLines});
    popup->_trackingToggle = AddToggle("TrackingToggle", panel, "GDPR_TRACKING");
    popup->_trackingToggle->onValueChanged +=
        OnSwitch(popup, &UI_GDPRConsentPopup::UIClick_SetTrackingConsent);
    popup->_marketingToggle = AddToggle("MarketingToggle", panel, "GDPR_MARKETING");
    popup->_marketingToggle->onValueChanged +=
        OnSwitch(popup, &UI_GDPRConsentPopup::UIClick_SetMarketingConsent);
    kit::KeyButton("ButtonMoreInfos", panel, "GDPR_MORE_INFOS",
                   Call(popup, &UI_GDPRConsentPopup::UIClick_OnClickOnIWantMoreInfos));
    kit::KeyButton("ButtonValidate", panel, "GDPR_VALIDATE",
                   Call(popup, &UI_GDPRConsentPopup::UIClick_ValidateConsent));
    FitPanel(panelGo);

    // The explanation takes the panel's place, over it and of its size.
    GameObject* moreGo = kit::Panel("MoreInfos", go->transform());
    popup->_moreInfosUI = moreGo->AddComponent<KorvUI>();
    engine::RichText* moreText = kit::KeyLabel("Text", moreGo->transform(), kit::kSmallTextSize,
                                               "GDPR_MORE_INFOS_EXPLI", engine::TextAlignmentOptions::Top);
    kit::KeyButton("ButtonClose", moreGo->transform(), "OK",
                   Call(popup, &UI_GDPRConsentPopup::UIClick_OnClickOnCloseMoreInfos));
    const engine::Vector2 size = panelGo->GetComponent<engine::RectTransform>()->sizeDelta;
    kit::AtCentre(moreGo, size);
    // The explanation takes the height the button leaves it.
    kit::AtTop(moreText->gameObject(), 0, {inner, size.y - 3 * kit::kPadding - kit::kButtonSize.y});
    kit::Stack(moreGo);
    return popup;
}

// A hidden panel (its object inactive until shown) with one label filling it.
KorvUI* HiddenPanel(const std::string& name, Transform* parent, const std::string& key) {
    auto* go = UiObject(name, parent);
    auto* panel = go->AddComponent<KorvUI>();
    engine::RichText* label =
        kit::Label("Label", go->transform(), kit::kSmallTextSize,
                   key.empty() ? std::string() : i18n::Translate(key), engine::TextAlignmentOptions::Center);
    Stretch(label->gameObject());
    go->SetActive(false);
    panel->_displayStateInit = true;  // hidden already: its first Hide has nothing to do
    return panel;
}

engine::Image* Icon(const std::string& name, Transform* parent, const std::string& picture, bool active) {
    auto* go = UiObject(name, parent);
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = UiSprite(picture);
    image->preserveAspect = true;
    image->raycastTarget = false;  // taps stay the badge's
    go->SetActive(active);
    return image;
}

// The background pictures behind the title, and the slow drift of the title block.
void BuildBanner(Transform* home) {
    auto* go = UiObject("BannerWidget", home);
    go->SetActive(false);  // its fields are set before it wakes
    Stretch(go);
    auto* banner = go->AddComponent<BannerWidget>();
    banner->_screenRole = KorvUI::ScreenRole::Backdrop;
    auto* background = UiObject("Background", go->transform());
    Stretch(background);
    banner->_backgroundImage = background->AddComponent<engine::Image>();
    banner->_backgroundImage->preserveAspect = true;
    // Its first picture is up at once, under the consent question and the start-up loading;
    // the banner then goes on from it.
    if (const auto pictures = BannerWidget::GetBackgroundsForThisUniverse(); !pictures.empty())
        banner->_backgroundImage->sprite = BannerWidget::GetResource(pictures.front());
    auto* motion = UiObject("BannerMotion", go->transform());
    auto* tween = motion->AddComponent<TweenUIPosition>();
    tween->Destination = kBannerDrift;
    tween->Duration = kBannerDriftSeconds;
    tween->pingPong = true;
    banner->_tweenPosition = tween;
    banner->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    go->SetActive(true);
}

// Returns the logo, which carries the game's title.
KorvUI* BuildCredits(Transform* home, KorvMonoCollection* afterInit) {
    auto* go = UiObject("Credits", home);
    Stretch(go);
    auto* credit = go->AddComponent<Credit>();
    credit->_uiLogo = BuildLogo("Logo", go->transform());
    kit::AtTop(credit->_uiLogo->gameObject(), kLogoTop, kLogoSize);
    auto* title = credit->_uiLogo->GetComponentInChildren<engine::RichText>(true);
    title->fontSize = kLogoTextSize;
    title->fontSizeMin = kLogoTextSize * kit::kShrinkFloor;
    // The game's title stands in for its logo.
    if (auto settings = ConfigSettings::Settings()) title->text = settings->appDisplayName;
    credit->_uiEpisodeName = HiddenPanel("EpisodeName", go->transform(), "CREDIT_EPISODE");
    kit::AtTop(credit->_uiEpisodeName->gameObject(), kLogoTop + kLogoSize.y + kit::kSpacing,
               {kLogoSize.x, kEpisodeHeight});
    // The backdrops run from pale sky to night: the episode's name keeps a dark band of its own.
    credit->_uiEpisodeName->gameObject()->AddComponent<engine::Image>()->color = kit::kBandColour;
    auto* textGo = UiObject("CreditsText", go->transform());
    // On the same dark band as the episode's name: the backdrops' ground runs light.
    textGo->AddComponent<engine::Image>()->color = kit::kBandColour;
    credit->_uiTextContainer = textGo->AddComponent<KorvUI>();
    kit::AtBottom(textGo, kit::kMargin, {kLogoSize.x, kCreditsHeight});
    credit->_ideaFromLabel = kit::Label("IdeaFrom", textGo->transform(), kit::kPinTextSize, {},
                                        engine::TextAlignmentOptions::Center);
    kit::Band(credit->_ideaFromLabel->gameObject(), 0, kCreditsHeight / 2, 0);
    credit->_authorsLabel = kit::Label("Authors", textGo->transform(), kit::kPinTextSize, {},
                                       engine::TextAlignmentOptions::Center);
    kit::Band(credit->_authorsLabel->gameObject(), kCreditsHeight / 2, kCreditsHeight / 2, 0);
    textGo->SetActive(false);
    BuildLogoEasterEgg(credit->_uiLogo->gameObject());
    afterInit->_monoList.emplace_back(credit);
    return credit->_uiLogo.get();
}

// The announcements of a maintenance, over the middle of the home screen.
void BuildMaintenance(Transform* home, KorvUI* play) {
    auto* go = UiObject("MaintenanceWidget", home);
    Stretch(go);
    auto* widget = go->AddComponent<MaintenanceWidget>();
    widget->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    widget->_startMaintenanceUI = HiddenPanel("StartMaintenance", go->transform(), "");
    widget->_startMaintenanceLabel =
        widget->_startMaintenanceUI->GetComponentInChildren<engine::RichText>(true);
    widget->_endMaintenanceUI = HiddenPanel("EndMaintenance", go->transform(), "");
    widget->_endMaintenanceLabel = widget->_endMaintenanceUI->GetComponentInChildren<engine::RichText>(true);
    widget->_playButton = play;
    for (KorvUI* banner : {widget->_startMaintenanceUI.get(), widget->_endMaintenanceUI.get()}) {
        banner->gameObject()->AddComponent<engine::Image>()->color = kit::kPanelColour;
        kit::AtCentre(banner->gameObject(), kMaintenanceSize, {0, kMaintenanceOffset});
    }
}

// The profile badge in the top right corner: the button with the profile's title, the icon of
// the kind of save at its left end, and the initials of a linked account under it.
void BuildProfileBadge(Transform* home) {
    auto* go = UiObject("ProfilesWidget", home);
    kit::AtTopRight(go, {kit::kMargin, kit::kMargin}, kBadgeSize);
    auto* badge = go->AddComponent<ProfilesWidget>();
    badge->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    // The badge's backing; the button draws over it.
    badge->_container = Icon("Container", go->transform(), "", true);
    Stretch(badge->_container->gameObject());
    badge->_container->color.a = 0;
    // The badge writes its title itself: the profile's title with the number of profiles.
    kit::ButtonParts button = kit::Button(
        "Button", go->transform(), engine::Delegate<void()>::Bind(badge, &ProfilesWidget::UI_ClickOnWidget),
        i18n::Translate("PROFILE"), kit::kSmallTextSize);
    Stretch(button.go);
    button.label->gameObject()->set_name("Title");
    badge->_titleLabel = button.label;
    // The title clears the icon at the button's left end.
    kit::Inset(button.label->gameObject(), kit::kRim.y, kit::kRim.y, kBadgeIconInset + kBadgeIconSize,
               kit::kRim.x);
    badge->_offlineImg = Icon("Offline", go->transform(), "profile_offline", false);
    badge->_deviceImg = Icon("Device", go->transform(), "profile_device", false);
    badge->_appleImg = Icon("Apple", go->transform(), "profile_apple", false);
    badge->_appleImg->type = engine::ImageType::Filled;
    badge->_facebookImg = Icon("Facebook", go->transform(), "profile_facebook", false);
    badge->_facebookImg->type = engine::ImageType::Filled;
    for (engine::Image* icon : {badge->_offlineImg.get(), badge->_deviceImg.get(), badge->_appleImg.get(),
                                badge->_facebookImg.get()})
        kit::AtLeft(icon->gameObject(), kBadgeIconInset, {kBadgeIconSize, kBadgeIconSize});
    badge->_playerProfileNameLabel =
        kit::Label("Initials", go->transform(), kit::kPinTextSize, {}, engine::TextAlignmentOptions::Center);
    kit::AtBottom(badge->_playerProfileNameLabel->gameObject(), -kInitialsHeight,
                  {kBadgeSize.x, kInitialsHeight});
    badge->_playerProfileNameLabel->gameObject()->SetActive(false);
}

// The Facebook button of the home screen opens the Facebook-connect popup. The home screen shows
// it at its start; what it holds is offered only while no account is signed in, which the scene's
// log-in events tell: a log-in takes the button away and closes the popup, a log-out brings it
// back.
GameObject* BuildFacebookButton(Transform* canvas) {
    auto* go = UiObject("FacebookButton", canvas);
    kit::AtBottom(go, kFacebookBottom, kit::kButtonSize);
    GameObject* open = kit::Button("Open", go->transform(), engine::Delegate<void()>([] {
                                       if (UI_FBConnect* popup = UI_FBConnect::Instance()) popup->Show();
                                   }),
                                   SignInText("Facebook"))
                           .go;
    Stretch(open);
    auto* logins = UiObject("OnLoginEvents", canvas);
    logins->SetActive(false);  // bound before it wakes, which tells the state at once
    auto* events = logins->AddComponent<OnLoginEvents>();
    engine::Ref<GameObject> offer(open);
    events->_onLoginEvent += engine::Delegate<void()>([offer] {
        if (offer) offer->SetActive(false);
        if (UI_FBConnect* popup = UI_FBConnect::Instance();
            popup && popup->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN)
            popup->Hide();
    });
    events->_onLogoutEvent += engine::Delegate<void()>([offer] {
        if (offer) offer->SetActive(true);
    });
    logins->SetActive(true);
    return go;
}

void BuildJukebox(Transform* home) {
    auto* go = UiObject("JukeboxWidget", home);
    go->SetActive(false);  // its fields are set before it wakes
    kit::AtBottom(go, kJukeboxBottom, {kLogoSize.x, kJukeboxButtonSize.y});
    auto* jukebox = go->AddComponent<JukeboxWidget>();
    jukebox->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    auto* container = UiObject("Player", go->transform());
    Stretch(container);
    jukebox->_container = container;
    using Action = engine::Delegate<void()>;
    Transform* player = container->transform();
    const float step = kJukeboxButtonSize.x + kit::kSpacing;
    auto place = [](kit::ButtonParts parts, float x) {
        kit::AtCentre(parts.go, kJukeboxButtonSize, {x, 0});
        return parts.go;
    };
    place(kit::KeyButton(
              "Previous", player, "JUKEBOX_PREVIOUS",
              [target = engine::Ref<JukeboxWidget>(jukebox)] {
                  if (target) target->PlayJukebox(false);
              },
              kit::kSmallTextSize),
          -step);
    // Pause and resume take turns in the middle.
    jukebox->_pauseButton =
        place(kit::KeyButton("Pause", player, "JUKEBOX_PAUSE",
                             Action::Bind(jukebox, &JukeboxWidget::PauseJukebox), kit::kSmallTextSize),
              0);
    jukebox->_resumeButton =
        place(kit::KeyButton("Resume", player, "JUKEBOX_RESUME",
                             Action::Bind(jukebox, &JukeboxWidget::ResumeJukebox), kit::kSmallTextSize),
              0);
    jukebox->_pauseButton->SetActive(false);  // nothing plays yet
    place(kit::KeyButton(
              "Next", player, "JUKEBOX_NEXT",
              [target = engine::Ref<JukeboxWidget>(jukebox)] {
                  if (target) target->PlayJukebox(true);
              },
              kit::kSmallTextSize),
          step);
    go->SetActive(true);
}

// The loading panels: a dark sheet over the home with the loading text in its middle.
void LoadingLook(KorvUI* panel) {
    GameObject* go = panel->gameObject();
    Stretch(go);
    CoverWholeScreen(go);
    go->AddComponent<engine::Image>()->color = kit::kLoadingColour;
    auto* label = panel->GetComponentInChildren<engine::RichText>(true);
    label->fontSize = kit::kTextSize;
    label->fontSizeMin = kit::kTextSize * kit::kShrinkFloor;
    label->alignment = engine::TextAlignmentOptions::Center;
    kit::AtCentre(label->gameObject(), {kLogoSize.x, kit::kTextSize * kit::kLineHeight});
}

struct HomeScreenParts {
    Accueil* accueil;
    KorvUI* screen;
    KorvUI* backdrop;
    KorvUI* logo;
};

HomeScreenParts BuildHomeScreen(KorvMonoCollection* afterInit) {
    Transform* canvas = ScreenCanvas("HomeCanvas", kit::Layer::Home)->transform();
    // Its widgets are placed freely and drawn in an order of their own (Play last, as the
    // topmost button): a reader takes them as the picture reads.
    ReadingMark::ByPlace(canvas->gameObject());
    auto* accueil = GameObject::Create("Accueil")->AddComponent<Accueil>();
    // Behind everything: the banner's pictures.
    auto* backdropGo = UiObject("HomeBackground", canvas);
    Stretch(backdropGo);
    CoverWholeScreen(backdropGo);  // the pictures run under the notches too
    auto* backdrop = backdropGo->AddComponent<KorvUI>();
    backdrop->_deactivateObjectByDefaultOnHide = false;
    // Drawn from the start: the consent question and the start-up loading sit over the pictures.
    backdrop->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    BuildBanner(backdropGo->transform());
    auto* homeGo = UiObject("HomeScreen", canvas);
    Stretch(homeGo);
    // Shown once the framework is initialized: the consent question comes first.
    auto* homeScreen = homeGo->AddComponent<KorvUI>();
    homeScreen->_deactivateObjectByDefaultOnHide = false;
    Transform* home = homeGo->transform();
    KorvUI* logo = BuildCredits(home, afterInit);
    BuildProfileBadge(home);
    BuildJukebox(home);

    GameObject* fbGo = BuildFacebookButton(canvas);
    auto* fb = fbGo->AddComponent<KorvUI>();
    fbGo->SetActive(false);
    fb->_displayStateInit = true;
    accueil->_fbButton = fb;

    // Drawn last of the controls: the topmost button, the one a tap presses.
    kit::ButtonParts playParts = kit::Button(
        "PlayGameButton", canvas,
        engine::Delegate<void()>::Bind(accueil, static_cast<void (Accueil::*)()>(&Accueil::LaunchGame)),
        i18n::Translate("JOUER"), kit::kTitleSize);
    GameObject* playGo = playParts.go;
    auto* play = playGo->AddComponent<PlayGameButton>();
    kit::AtBottom(playGo, kPlayBottom, kPlaySize);
    // Hidden until the framework is initialized.
    playGo->SetActive(false);
    play->_displayStateInit = true;
    accueil->_playButton = play;
    BuildMaintenance(home, play);

    accueil->_loadingUI = BuildLoaderWindow("LoadingUI", canvas);
    auto* startLoading = HiddenPanel("StartAppLoadingUI", canvas, "LOADING");
    for (KorvUI* panel : {accueil->_loadingUI.get(), static_cast<KorvUI*>(startLoading)}) LoadingLook(panel);
    // The bar under "Loading..." fills while the story loads, along its dark track.
    GameObject* track = kit::Panel("GaugeTrack", accueil->_loadingUI->transform(), kit::kPanelColour);
    kit::AtCentre(track, {kGaugeSize.x + 2 * kTrackBorder, kGaugeSize.y + 2 * kTrackBorder},
                  {0, -kGaugeOffset});
    auto* gauge = UiObject("Gauge", accueil->_loadingUI->transform());
    kit::AtCentre(gauge, kGaugeSize, {0, -kGaugeOffset});
    auto* bar = gauge->AddComponent<engine::Image>();
    bar->type = engine::ImageType::Filled;
    bar->fillAmount = 0;
    bar->color = kit::kGaugeColour;
    auto* fill = gauge->AddComponent<ImageFill>();
    fill->_image = bar;
    accueil->_loadingUI->OnShowEvent +=
        engine::Delegate<void(KorvUI*)>([fill = engine::Ref<ImageFill>(fill)](KorvUI*) {
            if (fill) fill->FillItStart();
        });
    startLoading->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    startLoading->gameObject()->SetActive(true);
    accueil->_startAppLoadingUI = startLoading;
    return {accueil, homeScreen, backdrop, logo};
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
void PlaceHomeScreenScripts(Transform* home, KorvUI* logo) {
    GameObject::Create("AndroidBugFixes")->AddComponent<AndroidBugFixes>();
    BuildLanguagePicker(home);
    if (auto* title = logo->GetComponentInChildren<engine::RichText>(true))
        title->gameObject()->AddComponent<GetEpisodeName>();
    BuildTitleBanner(logo->transform());
}
}  // namespace

void BuildHomeStartUp(engine::Scene&) {
    GameObject::Create("Config")->AddComponent<Config>();
    UI_GDPRConsentPopup* popup = BuildConsentPopup();
    auto* afterInit = GameObject::Create("ScriptsToStartAfterInit")->AddComponent<KorvMonoCollection>();
    auto [accueil, homeScreen, backdrop, logo] = BuildHomeScreen(afterInit);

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

    PlaceHomeScreenScripts(homeScreen->transform(), logo);
}

}  // namespace scenes
