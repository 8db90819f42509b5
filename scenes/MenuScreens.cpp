#include "scenes/MenuScreens.h"

#include <string>
#include <utility>
#include <vector>

#include "economy/MiniGame.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/LayoutGroup.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "engine/Toggle.h"
#include "framework/ConfigSettings.h"
#include "framework/ConfigSettingsAsset.h"
#include "framework/VibrationMute.h"
#include "framework/i18n.h"
#include "player/Energie.h"
#include "player/MyGPGSBtn.h"
#include "player/SaveParrainBtn.h"
#include "player/TransfertCompte.h"
#include "scenes/ChapterScreens.h"
#include "scenes/SceneObjects.h"
#include "ui/screens/Actu.h"
#include "ui/screens/ChangeLanguage.h"
#include "ui/screens/ClickToZoom.h"
#include "ui/screens/Desactivate.h"
#include "ui/screens/EasterEgg.h"
#include "ui/screens/LanguageButtonWidget.h"
#include "ui/screens/LanguageField.h"
#include "ui/screens/MenuOpen.h"
#include "ui/screens/NotificationWidget.h"
#include "ui/screens/OpenAppStore.h"
#include "ui/screens/Screenshot.h"
#include "ui/screens/ScreenshotHideOnAndroid6.h"
#include "ui/screens/SwitchBackgroundImage.h"
#include "ui/screens/UI_Actus.h"
#include "ui/screens/UI_Chapters.h"
#include "ui/screens/UI_GDPRConsentPopup.h"
#include "ui/screens/UI_Menu.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/screens/UI_Profiles.h"
#include "ui/screens/UI_Settings.h"
#include "ui/screens/UI_Support.h"
#include "ui/screens/UI_ZoomImage.h"
#include "ui/toolkit/AppVersionLabelProcessScript.h"
#include "ui/toolkit/ColorButton.h"
#include "ui/toolkit/DropDownFullscreenWidget.h"
#include "ui/toolkit/LayoutContainerResizerProcessScript.h"
#include "ui/toolkit/LongIDToLabelProcessScript.h"
#include "ui/toolkit/TabsWidget.h"
#include "ui/toolkit/ToggleWidget.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"
#include "ui/toolkit/UIObjectFunctions.h"
#include "ui/toolkit/UI_SelectionWindow.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

constexpr int kStoryMenuSortingOrder = 5;
constexpr int kMenuSortingOrder = 35;      // over the chapter screen and the album
constexpr int kSettingsSortingOrder = 37;  // over the menu, under the transition panel
constexpr int kNewsSortingOrder = 38;
constexpr int kLogoZoomSortingOrder = 50;
constexpr float kPageFadeSeconds = 0.15f;
constexpr int kCopiedNoteSeconds = 2;
constexpr float kAccountTextsHeight = 240;  // the account page's first two rows
constexpr float kPrivacyDetailsSeconds = 10;
// The secret rhythm on the home logo: three taps, one, two.
const std::vector<int> kLogoSequence{3, 1, 2};

engine::RichText* Label(const std::string& name, Transform* parent, const std::string& text, float size) {
    auto* label = UiObject(name, parent)->AddComponent<engine::RichText>();
    label->fontSize = size;
    label->text = text;
    return label;
}

// A button in the button picture with its centred label; returns the button's object.
GameObject* AddButton(const std::string& name, Transform* parent, const std::string& text,
                      std::vector<engine::Delegate<void()>> onClick) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>()->sprite = UiSprite("button");
    auto* button = go->AddComponent<engine::Button>();
    for (auto& call : onClick) button->onClick += std::move(call);
    engine::RichText* label = Label("Label", go->transform(), text, 34);
    Stretch(label->gameObject());
    label->alignment = engine::TextAlignmentOptions::Center;
    return go;
}

// A badge beside a menu entry: a "new" mark, on while one of the named entries is there.
NotificationWidget* AddBadge(GameObject* entry, const std::vector<std::string>& names) {
    auto* go = UiObject("Badge", entry->transform());
    auto* badge = go->AddComponent<NotificationWidget>();
    badge->_deactivateObjectByDefaultOnHide = false;
    engine::RichText* pin = Label("NewPin", entry->transform(), i18n::Translate("BADGE_NEW"), 26);
    pin->color = engine::Color{1, 0.35f, 0.3f, 1};
    Place(pin->gameObject(), {1, 1}, {-10, -10}, {110, 40});
    pin->gameObject()->SetActive(false);
    badge->_defaultUILinker._pin = pin->gameObject();
    for (const auto& name : names) badge->_notificationMap.push_back({name, badge->_defaultUILinker});
    return badge;
}

// The entries find their screens at the tap: the screens wake after the scene is built.
void CloseMenu() {
    if (UI_MenuButton* button = UI_MenuButton::Instance()) button->Close();
}
void OpenShop() {
    if (Energie* energy = Energie::GetInstance()) energy->PopupBanque();
}
void OpenMiniGame() {
    if (MiniGame* game = MiniGame::Instance.get()) game->LaunchGame();
}
void OpenHelp() {
    if (UI_Support* support = UI_Support::Instance.get()) support->Show();
}
void OpenSettings() {
    if (UI_Settings* settings = UI_Settings::Instance()) settings->Show();
}
void ShareScreen() {
    Screenshot::GetInstance()->Execute("");
}

// A screen's panel: centred at `size` on a dark backing, its children laid out top to bottom.
GameObject* Popup(const std::string& name, Transform* canvas, engine::Vector2 size) {
    auto* go = UiObject(name, canvas);
    go->AddComponent<engine::Image>()->color = engine::Color{0.08f, 0.09f, 0.13f, 0.96f};
    Place(go, {0.5f, 0.5f}, {0, 0}, size);
    return go;
}

GameObject* BuildLanguageItem(Transform* parent) {
    auto* go = UiObject("LanguageItem", parent);
    go->GetComponent<engine::RectTransform>()->sizeDelta = {600, 90};
    auto* item = go->AddComponent<LanguageButtonWidget>();
    item->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    item->_deactivateObjectByDefaultOnHide = false;
    item->_spriteOn = UiSprite("language_on");
    item->_spriteOff = UiSprite("language_off");
    item->_image = go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>()->onClick += Call(item, &LanguageButtonWidget::Select);
    item->_label = Label("Label", go->transform(), "", 34);
    Stretch(item->_label->gameObject());
    item->_label->alignment = engine::TextAlignmentOptions::Center;
    return go;
}

// A switch of the options page: the whole row is its button.
ToggleWidget* Switch(const std::string& name, Transform* parent) {
    auto* go = UiObject(name, parent);
    auto* toggle = go->AddComponent<ToggleWidget>();
    toggle->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    toggle->_deactivateObjectByDefaultOnHide = false;
    go->AddComponent<engine::Image>()->sprite = UiSprite("button");
    go->AddComponent<engine::Button>()->onClick += Call(toggle, &ToggleWidget::UI_Click);
    toggle->_label = Label("Label", go->transform(), "", 34);
    Stretch(toggle->_label->gameObject());
    toggle->_label->alignment = engine::TextAlignmentOptions::Center;
    auto* on = UiObject("On", go->transform());
    on->AddComponent<engine::Image>()->color = engine::Color{0.15f, 0.8f, 0.3f, 1};
    Place(on, {1, 0.5f}, {-20, 0}, {40, 40});
    auto* off = UiObject("Off", go->transform());
    off->AddComponent<engine::Image>()->color = engine::Color{0.5f, 0.5f, 0.5f, 1};
    Place(off, {1, 0.5f}, {-20, 0}, {40, 40});
    toggle->_statusOn = on;
    toggle->_statusOff = off;
    return toggle;
}

// Lays the list out again each time the screen's show ends (its entries come at run time).
void FitOnShow(KorvUI* ui, engine::LayoutGroup* layout) {
    auto* fit = layout->gameObject()->AddComponent<LayoutContainerResizerProcessScript>();
    fit->_layout = layout;
    ui->_processScripts.emplace_back(fit);
}

// A tab page fades: hidden, it stays active, so switching tabs can always run its routines.
UI_SelectionWindow* Page(const std::string& name, Transform* parent) {
    auto* go = UiObject(name, parent);
    Place(go, {0.5f, 1}, {0, -260}, {800, 900});
    go->AddComponent<engine::CanvasGroup>()->alpha = 0;
    auto* fade = go->AddComponent<TweenUICanvasGroupAlpha>();
    fade->Duration = kPageFadeSeconds;
    return go->AddComponent<UI_SelectionWindow>();
}

// Rows top to bottom from the top of the parent.
void Rows(const std::vector<GameObject*>& rows, float top, float height, float width) {
    float y = top;
    for (GameObject* row : rows) {
        Place(row, {0.5f, 1}, {0, y}, {width, height});
        y -= height + 20;
    }
}

// The settings instance of the consent popup, over the settings screen: the same switches as at
// the first start, its more-information panel closing validates the choice and the popup.
UI_GDPRConsentPopup* BuildSettingsConsentPopup(Transform* canvas) {
    auto* go = UiObject("UI_GDPRConsentPopupSettings", canvas);
    Stretch(go);
    go->AddComponent<engine::CanvasGroup>()->alpha = 0;
    go->AddComponent<TweenUICanvasGroupAlpha>()->Duration = kPageFadeSeconds;
    auto* popup = go->AddComponent<UI_GDPRConsentPopup>();
    popup->_sourceDisplay = UI_GDPRConsentPopup::SourceDisplay::SETTINGS;
    popup->_registerBackButtonOnShowHide = true;

    GameObject* panel = Popup("Panel", go->transform(), {900, 1100});
    engine::RichText* title = Label("Title", panel->transform(), i18n::Translate("GDPR_TITLE"), 48);
    engine::RichText* text = Label("Text", panel->transform(), i18n::Translate("GDPR_EXPLI"), 32);
    auto toggle = [&](const std::string& name, const std::string& key, void (UI_GDPRConsentPopup::*set)()) {
        auto* row = UiObject(name, panel->transform());
        row->AddComponent<engine::Image>()->sprite = UiSprite("button");
        auto* sw = row->AddComponent<engine::Toggle>();
        engine::RichText* label = Label("Label", row->transform(), i18n::Translate(key), 34);
        Stretch(label->gameObject());
        label->alignment = engine::TextAlignmentOptions::Center;
        sw->onValueChanged +=
            engine::Delegate<void(bool)>([target = engine::Ref<UI_GDPRConsentPopup>(popup), set](bool) {
                if (target) (target.get()->*set)();
            });
        return sw;
    };
    popup->_trackingToggle =
        toggle("TrackingToggle", "GDPR_TRACKING", &UI_GDPRConsentPopup::UIClick_SetTrackingConsent);
    popup->_marketingToggle =
        toggle("MarketingToggle", "GDPR_MARKETING", &UI_GDPRConsentPopup::UIClick_SetMarketingConsent);
    GameObject* more = AddButton("ButtonMoreInfos", panel->transform(), i18n::Translate("GDPR_MORE_INFOS"),
                                 {Call(popup, &UI_GDPRConsentPopup::UIClick_OnClickOnIWantMoreInfos)});
    GameObject* validate = AddButton("ButtonValidate", panel->transform(), i18n::Translate("GDPR_VALIDATE"),
                                     {Call(popup, &UI_GDPRConsentPopup::UIClick_ValidateConsent)});
    Place(title->gameObject(), {0.5f, 1}, {0, -40}, {800, 70});
    Rows({text->gameObject(), popup->_trackingToggle->gameObject(), popup->_marketingToggle->gameObject(),
          more, validate},
         -140, 120, 800);

    GameObject* moreGo = Popup("MoreInfos", go->transform(), {900, 1100});
    popup->_moreInfosUI = moreGo->AddComponent<KorvUI>();
    engine::RichText* moreText =
        Label("Text", moreGo->transform(), i18n::Translate("GDPR_MORE_INFOS_EXPLI"), 32);
    Place(moreText->gameObject(), {0.5f, 1}, {0, -40}, {800, 700});
    GameObject* ok = AddButton("ButtonClose", moreGo->transform(), i18n::Translate("OK"),
                               {Call(popup, &UI_GDPRConsentPopup::UIClick_OnClickOnCloseMoreInfos)});
    Place(ok, {0.5f, 0}, {0, 40}, {600, 100});
    moreGo->SetActive(false);
    popup->_moreInfosUI->_displayStateInit = true;  // hidden already
    return popup;
}

// The games-service sign-in of the account tab; its achievements list shows once signed in.
std::pair<GameObject*, GameObject*> GamesServiceButtons(Transform* page) {
    GameObject* go = AddButton("GPGSButton", page, i18n::Translate("CONNECT"), {});
    auto* button = go->AddComponent<MyGPGSBtn>();
    button->textLabel = go->GetComponentInChildren<engine::RichText>();
    go->GetComponent<engine::Button>()->onClick += Call(button, &MyGPGSBtn::Toggle);
    GameObject* list = AddButton("Achievements", page, i18n::Translate("ACHIEVEMENTS"),
                                 {Call(button, &MyGPGSBtn::ShowAchievementsList)});
    list->SetActive(false);
    button->listBtn = list;
    return {go, list};
}

// The sponsor's referral code: typed in the field, sent by the button beside it. Once the
// server has kept a code, the row shows it closed.
GameObject* ReferralRow(Transform* page) {
    auto* go = UiObject("Referral", page);
    engine::RichText* title = Label("Title", go->transform(), i18n::Translate("PARRAIN_TITLE"), 30);
    Place(title->gameObject(), {0, 0.5f}, {0, 0}, {220, 100});
    auto* fieldGo = UiObject(SaveParrainBtn::InputFieldName, go->transform());
    fieldGo->AddComponent<engine::Image>()->color = engine::Color{0.98f, 0.96f, 0.9f, 1};
    fieldGo->AddComponent<engine::InputField>()->characterLimit = 20;
    Place(fieldGo, {0.5f, 0.5f}, {0, 0}, {260, 90});
    GameObject* send = AddButton("SaveParrainBtn", go->transform(), i18n::Translate("PARRAIN_SEND"), {});
    auto* sender = send->AddComponent<SaveParrainBtn>();
    send->GetComponent<engine::Button>()->onClick += Call(sender, &SaveParrainBtn::OnClick);
    Place(send, {1, 0.5f}, {0, 0}, {200, 90});
    return go;
}

// The vibration switch carries the on/off icon; a press of the row flips both, and both
// store the same choice.
void VibrationIcon(ToggleWidget* row) {
    auto* icon = UiObject("Icon", row->transform());
    Place(icon, {0, 0.5f}, {20, 0}, {60, 60});
    icon->AddComponent<engine::Image>()->sprite = UiSprite("sound_on");
    auto* mute = icon->AddComponent<VibrationMute>();
    mute->sound_on = UiSprite("sound_on");
    mute->sound_off = UiSprite("sound_off");
    row->GetComponent<engine::Button>()->onClick += Call(mute, &VibrationMute::ToggleVibration);
}

// The copy gives no sign of its own: a note beside the button says it is done, for a moment.
void CopiedNote(UI_Settings* settings, GameObject* copy, Transform* page) {
    engine::RichText* note = Label("Copied", page, i18n::Translate("SETTINGS_ID_COPIED"), 28);
    note->color = engine::Color{0.15f, 0.8f, 0.3f, 1};
    Place(note->gameObject(), {0.5f, 1}, {0, -540}, {700, 50});
    note->gameObject()->SetActive(false);
    auto* show = note->gameObject()->AddComponent<UIObjectFunctions>();
    auto* hide = note->gameObject()->AddComponent<Desactivate>();
    copy->GetComponent<engine::Button>()->onClick += engine::Delegate<void()>(
        [show = engine::Ref<UIObjectFunctions>(show), hide = engine::Ref<Desactivate>(hide)] {
            if (show) show->SetActive(true);
            if (hide) hide->DesactivateAfter(kCopiedNoteSeconds);
        });
    // A closed screen stops the note's wait: the note goes with it, not into the next opening.
    settings->OnHideEvent +=
        engine::Delegate<void(KorvUI*)>([show = engine::Ref<UIObjectFunctions>(show)](KorvUI*) {
            if (show) show->SetActive(false);
        });
}

// What the game's statistics are for, under a toggle of the privacy page: the details close by
// themselves after a while, on the back key, and with the page or the screen.
GameObject* PrivacyDetails(UI_Settings* settings, UI_SelectionWindow* page) {
    GameObject* toggleGo = AddButton("MoreInfos", page->transform(), i18n::Translate("GDPR_MORE_INFOS"), {});
    auto* picture = toggleGo->AddComponent<SwitchBackgroundImage>();
    picture->DefaultImage = UiSprite("language_off");
    picture->ChangedImage = UiSprite("language_on");
    auto* image = toggleGo->GetComponent<engine::Image>();
    image->sprite = picture->DefaultImage;
    image->color.a = picture->DefaultAlpha;

    GameObject* panelGo = Popup("Details", page->transform(), {760, 420});
    Place(panelGo, {0.5f, 1}, {0, -380}, {760, 420});
    engine::RichText* text =
        Label("Text", panelGo->transform(), i18n::Translate("GDPR_MORE_INFOS_EXPLI"), 30);
    Stretch(text->gameObject());
    auto* panel = panelGo->AddComponent<KorvUI>();
    panelGo->SetActive(false);
    panel->_displayStateInit = true;  // hidden already

    auto* toggle = toggleGo->AddComponent<MenuOpen>();
    toggle->Menu = panelGo;
    toggle->secBeforeClose = kPrivacyDetailsSeconds;
    toggleGo->GetComponent<engine::Button>()->onClick += Call(toggle, &MenuOpen::Toggle);
    auto closeWith = engine::Delegate<void(KorvUI*)>([toggle = engine::Ref<MenuOpen>(toggle)](KorvUI*) {
        if (toggle && toggle->AlreadyOpen) toggle->Close();
    });
    page->OnHideEvent += closeWith;
    settings->OnHideEvent += closeWith;
    return toggleGo;
}

void BuildSettings(Transform* canvas) {
    GameObject* go = Popup("UI_Settings", canvas, {900, 1400});
    auto* settings = go->AddComponent<UI_Settings>();
    settings->_registerBackButtonOnShowHide = true;
    engine::RichText* title = Label("Title", go->transform(), i18n::Translate("SETTINGS"), 48);
    Place(title->gameObject(), {0.5f, 1}, {0, -40}, {800, 70});

    auto* tabs = UiObject("Tabs", go->transform());
    Place(tabs, {0.5f, 1}, {0, -140}, {800, 90});
    tabs->AddComponent<TabsWidget>()->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    tabs->GetComponent<TabsWidget>()->_deactivateObjectByDefaultOnHide = false;
    auto* tabRow = tabs->AddComponent<engine::HorizontalLayoutGroup>();
    tabRow->spacing = 10;
    FitOnShow(settings, tabRow);
    settings->_tabParent = tabs->transform();
    settings->_tabPrefab = kTabButtonTemplate;

    settings->_optionsPage = Page("OptionsPage", go->transform());
    Transform* options = settings->_optionsPage->transform();
    settings->_soundWidget = Switch("Sound", options);
    settings->_vibrationWidget = Switch("Vibration", options);
    settings->_fxWidget = Switch("Effects", options);
    GameObject* copy = AddButton("CopyId", options, i18n::Translate("SETTINGS_COPY_ID"),
                                 {Call(settings, &UI_Settings::CopyLongIDToClipboard)});
    CopiedNote(settings, copy, options);
    VibrationIcon(settings->_vibrationWidget.get());
    Rows({settings->_soundWidget->gameObject(), settings->_vibrationWidget->gameObject(),
          settings->_fxWidget->gameObject(), copy},
         0, 100, 700);
    // Written at each show: the save id the copy button copies, and the game's version.
    engine::RichText* saveId = Label("SaveId", options, "", 28);
    Place(saveId->gameObject(), {0.5f, 1}, {0, -480}, {700, 50});
    settings->_processScripts.emplace_back(saveId->gameObject()->AddComponent<LongIDToLabelProcessScript>());
    engine::RichText* version = Label("Version", go->transform(), "", 26);
    Place(version->gameObject(), {0.5f, 0}, {0, 150}, {800, 40});
    settings->_processScripts.emplace_back(
        version->gameObject()->AddComponent<AppVersionLabelProcessScript>());

    settings->_accountPages = Page("AccountPage", go->transform());
    Label("Text", settings->_accountPages->transform(), i18n::Translate("SETTINGS_ACCOUNT_TEXT"), 32);
    // The save id a player quotes to move the account to another device.
    auto* transfer = UiObject("TransfertCompte", settings->_accountPages->transform());
    Label("Title", transfer->transform(), i18n::Translate("VOTRE_CODE"), 32);
    transfer->AddComponent<TransfertCompte>()->MyCode = Label("Code", transfer->transform(), "", 32);
    Transform* account = settings->_accountPages->transform();
    engine::RichText* gpgsTitle = Label("GPGSTitle", account, i18n::Translate("GPGS_TITLE"), 32);
    auto [gpgs, achievements] = GamesServiceButtons(account);
    GameObject* referral = ReferralRow(account);
    Rows(
        {account->GetChild(0)->gameObject(), transfer, gpgsTitle->gameObject(), gpgs, achievements, referral},
        0, 100, 700);
    settings->_legalPages = Page("PrivacyPage", go->transform());
    Label("Text", settings->_legalPages->transform(), i18n::Translate("SETTINGS_PRIVACY_TEXT"), 32);
    // The consent given at the first start can be changed here.
    UI_GDPRConsentPopup* consent = BuildSettingsConsentPopup(canvas);
    GameObject* privacy =
        AddButton("Consent", settings->_legalPages->transform(), i18n::Translate("GDPR_TITLE"),
                  {Call(static_cast<KorvUI*>(consent), &KorvUI::Show)});
    GameObject* details = PrivacyDetails(settings, settings->_legalPages.get());
    Rows({settings->_legalPages->transform()->GetChild(0)->gameObject(), privacy, details}, 0, 100, 700);

    GameObject* close = AddButton("Close", go->transform(), i18n::Translate("CLOSE"),
                                  {Call(settings, &UI_Settings::DoCheckBeforeClosing),
                                   Call(static_cast<KorvUI*>(settings), &KorvUI::Hide)});
    Place(close, {0.5f, 0}, {0, 40}, {600, 100});
    settings->_closeButton = close;
}

// The language popup: a second settings screen without tabs, holding the language field with
// its list always up.
ChangeLanguage* BuildLanguagePopup(Transform* canvas) {
    GameObject* go = Popup("UI_LanguagePopup", canvas, {900, 1400});
    auto* popup = go->AddComponent<UI_Settings>();
    engine::RichText* title = Label("Title", go->transform(), i18n::Translate("MENU_LANGUAGE"), 48);
    Place(title->gameObject(), {0.5f, 1}, {0, -40}, {800, 70});

    auto* fieldGo = UiObject("LanguageField", go->transform());
    Place(fieldGo, {0.5f, 1}, {0, -130}, {800, 1100});
    auto* listGo = UiObject("List", fieldGo->transform());
    Place(listGo, {0.5f, 1}, {0, 0}, {800, 1100});
    auto* list = listGo->AddComponent<DropDownFullscreenWidget>();
    list->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    list->_deactivateObjectByDefaultOnHide = false;
    list->_parentContainer = listGo->transform();
    auto* column = listGo->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 10;
    FitOnShow(popup, column);
    auto* field = fieldGo->AddComponent<LanguageField>();
    field->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    field->_deactivateObjectByDefaultOnHide = false;
    field->_dropdown = list;
    field->_prefabItem = kLanguageItemTemplate;

    auto* changer = UiObject("ChangeLanguage", canvas)->AddComponent<ChangeLanguage>();
    changer->LanguagePopup = go;
    GameObject* close = AddButton("Close", go->transform(), i18n::Translate("CLOSE"),
                                  {Call(changer, &ChangeLanguage::Close)});
    Place(close, {0.5f, 0}, {0, 40}, {600, 100});
    return changer;
}

void BuildNews(Transform* canvas) {
    GameObject* go = Popup("UI_Actus", canvas, {900, 900});
    auto* popup = go->AddComponent<UI_Actus>();
    engine::RichText* title = Label("Title", go->transform(), i18n::Translate("NEWS_TITLE"), 48);
    Place(title->gameObject(), {0.5f, 1}, {0, -40}, {800, 70});
    popup->_label = Label("Text", go->transform(), "", 34);
    Place(popup->_label->gameObject(), {0.5f, 1}, {0, -140}, {800, 560});
    auto* actu = UiObject("Actu", canvas)->AddComponent<Actu>();
    actu->ActuPanel = go;
    GameObject* close = AddButton(Actu::CloseButtonName, go->transform(), i18n::Translate("CLOSE"),
                                  {Call(actu, &Actu::Close)});
    Place(close, {0.5f, 0}, {0, 40}, {600, 100});
}
}  // namespace

void BuildMenuScreens() {
    if (!engine::Prefab::Exists(kLanguageItemTemplate))
        engine::Prefab::Register(kLanguageItemTemplate, BuildLanguageItem);
    // The toggle lives in the story's menu host, which is up only while the box takes plain
    // taps: a choice or a typed answer never shares the screen with it.
    // Drawn beneath the box (beside it, not over it), so a plain tap goes to the box.
    Transform* hostCanvas = ScreenCanvas("StoryMenuCanvas", kStoryMenuSortingOrder)->transform();
    auto* hostGo = UiObject("UI_StoryMenu", hostCanvas);
    Stretch(hostGo);
    auto* host = hostGo->AddComponent<ChaptersMenuWidget>();
    host->_deactivateObjectByDefaultOnHide = false;
    auto* toggleGo = UiObject("UI_MenuButton", hostGo->transform());
    auto* toggleImage = toggleGo->AddComponent<engine::Image>();
    toggleImage->sprite = UiSprite("button");
    auto* toggle = toggleGo->AddComponent<UI_MenuButton>();
    toggle->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    toggle->_deactivateObjectByDefaultOnHide = false;
    toggle->_image = toggleImage;
    toggleImage->color.a = toggle->_offAlpha;
    toggleGo->AddComponent<engine::Button>()->onClick += Call(toggle, &UI_MenuButton::Toggle);
    engine::RichText* toggleLabel = Label("Label", toggleGo->transform(), i18n::Translate("MENU"), 32);
    Stretch(toggleLabel->gameObject());
    toggleLabel->alignment = engine::TextAlignmentOptions::Center;
    // Above the dialogue box's right end, beside the speaker's tag.
    auto* r = toggleGo->GetComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0, 0};
    r->anchoredPosition = {860, 510};
    r->sizeDelta = {180, 80};

    // Created before the settings screen: the last settings screen created is the instance.
    Transform* settingsCanvas = ScreenCanvas("SettingsCanvas", kSettingsSortingOrder)->transform();
    ChangeLanguage* changer = BuildLanguagePopup(settingsCanvas);
    BuildSettings(settingsCanvas);
    BuildNews(ScreenCanvas("NewsCanvas", kNewsSortingOrder)->transform());

    Transform* menuCanvas = ScreenCanvas("MenuCanvas", kMenuSortingOrder)->transform();
    auto* menuGo = UiObject("UI_Menu", menuCanvas);
    menuGo->AddComponent<engine::Image>()->color = engine::Color{0.08f, 0.09f, 0.13f, 0.96f};
    Place(menuGo, {1, 0.5f}, {0, 0}, {560, 1500});
    auto* menu = menuGo->AddComponent<UI_Menu>();
    menu->_energyLabel = Label("Title", menuGo->transform(), i18n::Translate("ENERGIE"), 44);
    menu->_energyBonusLabel = Label("Energy", menuGo->transform(), "", 40);

    std::vector<GameObject*> rows{menu->_energyLabel->gameObject(), menu->_energyBonusLabel->gameObject()};
    auto entry = [&](const std::string& name, const std::string& key, engine::Delegate<void()> open) {
        GameObject* go = AddButton(name, menuGo->transform(), i18n::Translate(key),
                                   {engine::Delegate<void()>(&CloseMenu), std::move(open)});
        rows.push_back(go);
        return go;
    };
    GameObject* chapters =
        entry("Chapters", "CHAPTERS_SCREEN_OPEN", Call(host, &ChaptersMenuWidget::OpenChapters));
    menu->_chaptersNotifications = AddBadge(chapters, {"sidestory", "eventstory"});
    GameObject* album = entry("Album", "ALBUM_OPEN", Call(host, &ChaptersMenuWidget::OpenAlbum));
    menu->_albumNotifications = AddBadge(album, {"secretscene"});
    menu->_albumButton = album;
    album->SetActive(false);  // shown after the first connection finds collectible images
    GameObject* shop = entry("Shop", "MENU_SHOP", engine::Delegate<void()>(&OpenShop));
    menu->_shopNotifications = AddBadge(shop, {"iapPromo"});
    GameObject* minigame = entry("MiniGame", "MENU_MINIGAME", engine::Delegate<void()>(&OpenMiniGame));
    menu->_minigameNotifications = AddBadge(minigame, {MiniGame::ObjectName});
    menu->_minigame = minigame;
    entry("Settings", "SETTINGS", engine::Delegate<void()>(&OpenSettings));
    entry("Language", "MENU_LANGUAGE", Call(changer, &ChangeLanguage::Open));
    // Sharing keeps the menu open: the capture hides it.
    GameObject* share = AddButton("Share", menuGo->transform(), i18n::Translate("MENU_SHARE"),
                                  {engine::Delegate<void()>(&ShareScreen)});
    rows.push_back(share);
    share->AddComponent<ScreenshotHideOnAndroid6>();  // the capture does not work on newer systems
    entry("Help", "SUPPORT_FAQ_TITLE", engine::Delegate<void()>(&OpenHelp));
    auto* moreGames = UiObject("OpenAppStore", menuGo->transform())->AddComponent<OpenAppStore>();
    if (auto settings = ConfigSettings::Settings()) moreGames->urlAndroid = settings->developerPageUrl;
    rows.push_back(
        AddButton("MoreGames", menuGo->transform(), i18n::Translate("MENU_MORE_GAMES"),
                  {engine::Delegate<void()>(&CloseMenu), Call(moreGames, &OpenAppStore::ConfirmBeforeOpen)}));
    Rows(rows, -40, 100, 480);
    // The entries light up in the game's highlight colour under the pad or keyboard focus.
    auto* colours = menuGo->AddComponent<ColorButton>();
    for (GameObject* row : rows)
        if (row->GetComponent<engine::Button>()) colours->Buttons.emplace_back(row);

    // What the shared picture leaves out: the first two entries stay as they are.
    auto* screenshot = UiObject(Screenshot::ObjectName, nullptr)->AddComponent<Screenshot>();
    screenshot->ToHide = {hostGo, nullptr, menuGo, toggleGo};
}

void BuildLanguagePicker(Transform* canvas) {
    if (!engine::Prefab::Exists(kLanguageItemTemplate))
        engine::Prefab::Register(kLanguageItemTemplate, BuildLanguageItem);
    auto* fieldGo = UiObject("LanguageField", canvas);
    Stretch(fieldGo);
    auto* field = fieldGo->AddComponent<LanguageField>();
    field->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    field->_deactivateObjectByDefaultOnHide = false;
    field->_prefabItem = kLanguageItemTemplate;
    GameObject* open =
        AddButton("LanguageButton", fieldGo->transform(), "", {Call(field, &LanguageField::ShowDropdown)});
    Place(open, {0, 1}, {30, -30}, {260, 80});
    field->_buttonLabel = open->GetComponentInChildren<engine::RichText>();

    // The list covers the screen until an entry is chosen (the scene reloads) or it is closed.
    auto* listGo = UiObject("LanguageList", fieldGo->transform());
    Stretch(listGo);
    listGo->AddComponent<engine::Image>()->color = engine::Color{0.08f, 0.09f, 0.13f, 0.96f};
    auto* list = listGo->AddComponent<DropDownFullscreenWidget>();
    list->_registerBackButtonOnShowHide = true;
    auto* entries = UiObject("Entries", listGo->transform());
    Place(entries, {0.5f, 1}, {0, -140}, {600, 1200});
    auto* column = entries->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = 10;
    FitOnShow(list, column);
    list->_parentContainer = entries->transform();
    GameObject* close = AddButton("Close", listGo->transform(), i18n::Translate("CLOSE"),
                                  {Call(static_cast<KorvUI*>(list), &KorvUI::Hide)});
    Place(close, {0.5f, 0}, {0, 40}, {600, 100});
    listGo->SetActive(false);
    list->_displayStateInit = true;  // hidden already
    field->_dropdown = list;
}

void BuildHomeSettings() {
    RegisterTabButtonTemplate();
    Transform* canvas = ScreenCanvas("SettingsCanvas", kSettingsSortingOrder)->transform();
    BuildSettings(canvas);
    auto* settings = canvas->GetComponentInChildren<UI_Settings>(true);
    GameObject* profilesGo = GameObject::Find("UI_Profiles");
    auto* profiles = profilesGo ? profilesGo->GetComponent<UI_Profiles>() : nullptr;
    if (!settings || !profiles) return;
    // The profile page takes the account tab's place, laid out as the other pages.
    GameObject* placeholder = settings->_accountPages->gameObject();
    profilesGo->transform()->SetParent(settings->transform(), false);
    profilesGo->transform()->SetSiblingIndex(placeholder->transform()->GetSiblingIndex());
    auto* r = profilesGo->GetComponent<engine::RectTransform>();
    auto* p = placeholder->GetComponent<engine::RectTransform>();
    r->anchorMin = p->anchorMin;
    r->anchorMax = p->anchorMax;
    r->pivot = p->pivot;
    r->anchoredPosition = p->anchoredPosition;
    r->sizeDelta = p->sizeDelta;
    // What the tab is for and the code that moves the save stay above the profile rows.
    for (const char* name : {"Text", "TransfertCompte"})
        if (Transform* kept = placeholder->transform()->Find(name))
            kept->SetParent(profilesGo->transform(), false);
    if (Transform* list = profilesGo->transform()->Find("ScrollView")) {
        auto* l = list->gameObject()->GetComponent<engine::RectTransform>();
        l->sizeDelta = {0, -kAccountTextsHeight};
        l->anchoredPosition = {0, -kAccountTextsHeight / 2};
    }
    settings->_accountPages = profiles;
    engine::Object::DestroyImmediate(placeholder);
}

void BuildLogoEasterEgg(GameObject* logo) {
    Transform* canvas = ScreenCanvas("LogoZoomCanvas", kLogoZoomSortingOrder)->transform();
    auto* viewerGo = UiObject("UI_ZoomImage", canvas);
    Stretch(viewerGo);
    auto* viewer = viewerGo->AddComponent<UI_ZoomImage>();
    viewer->_registerBackButtonOnShowHide = true;
    auto* image = UiObject("Image", viewerGo->transform());
    Stretch(image);
    viewer->_image = image->AddComponent<engine::Image>();
    viewer->_image->preserveAspect = true;
    viewerGo->AddComponent<engine::Image>()->color = engine::Color{0, 0, 0, 0.92f};
    GameObject* close = AddButton("Close", viewerGo->transform(), i18n::Translate("CLOSE"),
                                  {Call(static_cast<KorvUI*>(viewer), &KorvUI::Hide)});
    Place(close, {0.5f, 0}, {0, 80}, {600, 110});

    // The logo answers the rhythm alone: its own double tap does nothing.
    auto* zoom = logo->AddComponent<ClickToZoom>();
    zoom->Img = UiSprite("easter_egg");
    zoom->set_enabled(false);
    logo->AddComponent<EasterEgg>()->sequence = kLogoSequence;
}

}  // namespace scenes
