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
#include "engine/Resources.h"
#include "engine/RichText.h"
#include "engine/Toggle.h"
#include "framework/ConfigSettings.h"
#include "framework/ConfigSettingsAsset.h"
#include "framework/TextCase.h"
#include "framework/VibrationMute.h"
#include "framework/i18n.h"
#include "player/Energie.h"
#include "player/MyGPGSBtn.h"
#include "player/SaveParrainBtn.h"
#include "player/TransfertCompte.h"
#include "scenes/ChapterScreens.h"
#include "scenes/Kit.h"
#include "scenes/ProfileScreens.h"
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

constexpr float kPageFadeSeconds = 0.15f;
constexpr int kCopiedNoteSeconds = 2;
constexpr float kPrivacyDetailsSeconds = 10;
// The secret rhythm on the home logo: three taps, one, two.
const std::vector<int> kLogoSequence{3, 1, 2};

// The settings screen and the popups it opens: a panel a column wide, over the dimmed game.
constexpr engine::Vector2 kScreenSize{900, 1400};
constexpr float kColumnWidth = kScreenSize.x - 2 * kit::kPadding;
constexpr float kTitleHeight = 70;
constexpr float kRowHeight = 100;
constexpr float kNoteHeight = 50;
// A page's rows: narrower than the column, so a switch's mark stays clear of the panel's edge.
constexpr float kPageWidth = 700;
// Under the title: the tab bar, then the pages; the popups' content starts at the tab bar's top.
constexpr float kTabsTop = kit::kMargin + kTitleHeight + kit::kPageRowSpacing;
constexpr float kTabsHeight = kit::kTabHeight;  // the chapters' and the album's tab, rim and all
constexpr float kPagesTop = kTabsTop + kTabsHeight + kit::kSpacing;
// Under the pages: the game's version over the close button.
constexpr float kFootHeight = kit::kMargin + kit::kButtonSize.y + 2 * kit::kPageRowSpacing + kNoteHeight;
// The menu toggle: above the dialogue box's right end, clear of the speaker's tag standing there.
constexpr engine::Vector2 kToggleSize{180, 80};
constexpr float kToggleFromBottom = kit::kSpeakerTagTop + kit::kSpacing / 2;
// The side menu: a column of entries along the screen's right edge, between the energy header
// and the toggle, which stays in sight and in reach to close it again. Its rows are lower than
// the settings' so that all its entries fit there.
constexpr float kMenuWidth = kit::kSideMenuWidth;
constexpr float kMenuEntryWidth = kMenuWidth - 2 * kit::kMargin;
constexpr float kMenuFromBottom = kToggleFromBottom + kToggleSize.y + kit::kSpacing / 2;
constexpr float kMenuLabelHeight = 56;
constexpr float kMenuRowHeight = 84;
constexpr float kMenuRowSpacing = 12;
constexpr engine::Vector2 kPinSize{100, 40};
constexpr engine::Vector2 kLanguageItemSize{600, 90};
constexpr engine::Vector2 kLanguageListSize{760, 1300};
constexpr engine::Vector2 kLanguageButtonSize{260, 80};
constexpr engine::Vector2 kNewsSize{900, 900};

// A button of the kit in `size`, its label written from `key`.
GameObject* KeyButton(const std::string& name, Transform* parent, const std::string& key,
                      engine::Vector2 size, std::vector<engine::Delegate<void()>> onClick = {},
                      float textSize = kit::kButtonTextSize) {
    kit::ButtonParts parts = kit::KeyButton(name, parent, key, {}, textSize);
    for (auto& call : onClick) parts.button->onClick += std::move(call);
    parts.go->GetComponent<engine::RectTransform>()->sizeDelta = size;
    return parts.go;
}

// A label the width of its row, `height` high.
engine::RichText* RowLabel(const std::string& name, Transform* parent, const std::string& key, float size,
                           float height, float width = kPageWidth) {
    engine::RichText* label = kit::KeyLabel(name, parent, size, key);
    label->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta = {width, height};
    return label;
}

// The screen's title at the top of its panel.
void Title(Transform* panel, const std::string& key) {
    kit::Band(kit::KeyTitle(panel, kit::kTitleSize, key)->gameObject(), kit::kMargin, kTitleHeight,
              kit::kPadding);
}

// The screen's close button at the foot of its panel.
GameObject* CloseButton(const std::string& name, Transform* panel,
                        std::vector<engine::Delegate<void()>> onClick, const std::string& key = "CLOSE") {
    GameObject* close = KeyButton(name, panel, key, kit::kButtonSize, std::move(onClick));
    kit::AtBottom(close, kit::kMargin, kit::kButtonSize);
    return close;
}

// A badge beside a menu entry: a "new" mark, on while one of the named entries is there.
NotificationWidget* AddBadge(GameObject* entry, const std::vector<std::string>& names) {
    auto* go = UiObject("Badge", entry->transform());
    auto* badge = go->AddComponent<NotificationWidget>();
    badge->_deactivateObjectByDefaultOnHide = false;
    engine::RichText* pin = kit::KeyLabel("NewPin", entry->transform(), kit::kPinTextSize, "BADGE_NEW",
                                          engine::TextAlignmentOptions::TopRight);
    pin->color = kit::kPinColour;
    // In the entry's top right corner, its rim's width clear of the rim on both sides.
    kit::AtTopRight(pin->gameObject(), kit::kRim + engine::Vector2{kit::kRim.y, kit::kRim.y}, kPinSize);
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

// A popup whose screen object is its panel, centred at `size` over the dimmed game.
GameObject* PopupPanel(const std::string& name, Transform* canvas, engine::Vector2 size) {
    auto* go = UiObject(name, canvas);
    kit::AtCentre(go, size);
    kit::PopupBacking(go);
    return go;
}

// One entry of a language list: the button picture, lit for the language in use.
GameObject* BuildLanguageItem(Transform* parent) {
    kit::ButtonParts parts = kit::Button("LanguageItem", parent);
    GameObject* go = parts.go;
    go->GetComponent<engine::RectTransform>()->sizeDelta = kLanguageItemSize;
    auto* item = go->AddComponent<LanguageButtonWidget>();
    item->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    item->_deactivateObjectByDefaultOnHide = false;
    item->_spriteOn = UiSprite("language_on");
    item->_spriteOff = UiSprite("language_off");
    item->_image = go->GetComponent<engine::Image>();
    item->_image->sprite = item->_spriteOff;
    parts.button->onClick += Call(item, &LanguageButtonWidget::Select);
    item->_label = parts.label;
    return go;
}

// A switch of the options page: the whole row is its button, its mark at the right end.
ToggleWidget* Switch(const std::string& name, Transform* parent) {
    constexpr engine::Vector2 kMarkSize{40, 40};
    constexpr float kMarkInset = 30;
    constexpr float kTextInset = 100;  // the caption's room for the mark and the vibration's icon
    kit::ButtonParts parts = kit::Button(name, parent);
    GameObject* go = parts.go;
    go->GetComponent<engine::RectTransform>()->sizeDelta = {kPageWidth, kRowHeight};
    auto* toggle = go->AddComponent<ToggleWidget>();
    toggle->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    toggle->_deactivateObjectByDefaultOnHide = false;
    parts.button->onClick += Call(toggle, &ToggleWidget::UI_Click);
    toggle->_label = parts.label;
    // The text stays clear of the mark and of the vibration's icon.
    kit::Inset(parts.label->gameObject(), kit::kRim.y, kit::kRim.y, kTextInset, kTextInset);
    auto* on = kit::Panel("On", go->transform(), kit::kOnColour);
    kit::AtRight(on, kMarkInset, kMarkSize);
    auto* off = kit::Panel("Off", go->transform(), kit::kOffColour);
    kit::AtRight(off, kMarkInset, kMarkSize);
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
// Its rows follow each other from its top.
UI_SelectionWindow* Page(const std::string& name, Transform* parent) {
    auto* go = UiObject(name, parent);
    kit::AtTop(go, kPagesTop, {kPageWidth, kScreenSize.y - kPagesTop - kFootHeight});
    go->AddComponent<engine::CanvasGroup>()->alpha = 0;
    auto* fade = go->AddComponent<TweenUICanvasGroupAlpha>();
    fade->Duration = kPageFadeSeconds;
    return go->AddComponent<UI_SelectionWindow>();
}

// The settings instance of the consent popup, over the settings screen: the same switches as at
// the first start, its more-information panel closing validates the choice and the popup.
UI_GDPRConsentPopup* BuildSettingsConsentPopup(Transform* canvas) {
    constexpr float kTextLines = 5;
    constexpr float kMoreTextLines = 10;
    auto* go = UiObject("UI_GDPRConsentPopupSettings", canvas);
    go->AddComponent<engine::CanvasGroup>()->alpha = 0;
    go->AddComponent<TweenUICanvasGroupAlpha>()->Duration = kPageFadeSeconds;
    auto* popup = go->AddComponent<UI_GDPRConsentPopup>();
    popup->_sourceDisplay = UI_GDPRConsentPopup::SourceDisplay::SETTINGS;
    popup->_registerBackButtonOnShowHide = true;

    GameObject* panel = kit::PopupFrame(go, kScreenSize);
    panel->GetComponent<engine::Image>()->color = kit::kOpaquePanelColour;
    Transform* t = panel->transform();
    kit::KeyTitle(t, kit::kTitleSize, "GDPR_TITLE")
        ->gameObject()
        ->GetComponent<engine::RectTransform>()
        ->sizeDelta = {kColumnWidth, kTitleHeight};
    kit::KeyLabel("Text", t, kit::kSmallTextSize, "GDPR_EXPLI")
        ->gameObject()
        ->GetComponent<engine::RectTransform>()
        ->sizeDelta = {kColumnWidth, kit::kSmallTextSize * kit::kLineHeight * kTextLines};
    auto toggle = [&](const std::string& name, const std::string& key, void (UI_GDPRConsentPopup::*set)()) {
        // A switch with its on/off box: the row is the toggle.
        engine::Toggle* sw = kit::Switch(name, t, key);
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
    KeyButton("ButtonMoreInfos", t, "GDPR_MORE_INFOS", kit::kButtonSize,
              {Call(popup, &UI_GDPRConsentPopup::UIClick_OnClickOnIWantMoreInfos)});
    KeyButton("ButtonValidate", t, "GDPR_VALIDATE", kit::kButtonSize,
              {Call(popup, &UI_GDPRConsentPopup::UIClick_ValidateConsent)});
    kit::FitStack(panel, kScreenSize.x, 1);

    // The details take the panel's place, at its size.
    GameObject* moreGo = kit::Panel("MoreInfos", go->transform(), kit::kOpaquePanelColour);
    kit::AtCentre(moreGo, panel->GetComponent<engine::RectTransform>()->sizeDelta);
    popup->_moreInfosUI = moreGo->AddComponent<KorvUI>();
    engine::RichText* moreText =
        kit::KeyLabel("Text", moreGo->transform(), kit::kSmallTextSize, "GDPR_MORE_INFOS_EXPLI");
    kit::AtTop(moreText->gameObject(), kit::kPadding,
               {kColumnWidth, kit::kSmallTextSize * kit::kLineHeight * kMoreTextLines});
    CloseButton("ButtonClose", moreGo->transform(),
                {Call(popup, &UI_GDPRConsentPopup::UIClick_OnClickOnCloseMoreInfos)}, "OK");
    moreGo->SetActive(false);
    popup->_moreInfosUI->_displayStateInit = true;  // hidden already
    return popup;
}

// The games-service sign-in of the account tab; its achievements list shows once signed in.
// The sign-in writes its own caption (signed in or not), so it takes no text key.
std::pair<GameObject*, GameObject*> GamesServiceButtons(Transform* page) {
    kit::ButtonParts sign = kit::Button("GPGSButton", page, {}, i18n::Translate("CONNECT"));
    GameObject* go = sign.go;
    go->GetComponent<engine::RectTransform>()->sizeDelta = {kPageWidth, kRowHeight};
    auto* button = go->AddComponent<MyGPGSBtn>();
    button->textLabel = sign.label;
    sign.button->onClick += Call(button, &MyGPGSBtn::Toggle);
    GameObject* list = KeyButton("Achievements", page, "ACHIEVEMENTS", {kPageWidth, kRowHeight},
                                 {Call(button, &MyGPGSBtn::ShowAchievementsList)});
    list->SetActive(false);
    button->listBtn = list;
    return {go, list};
}

// The sponsor's referral code: typed in the field, sent by the button beside it. Once the
// server has kept a code, the row shows it closed.
GameObject* ReferralRow(Transform* page) {
    constexpr float kTitleWidth = 220;
    constexpr engine::Vector2 kFieldSize{260, 90};
    constexpr engine::Vector2 kSendSize{200, 90};
    auto* go = UiObject("Referral", page);
    go->GetComponent<engine::RectTransform>()->sizeDelta = {kPageWidth, kRowHeight};
    engine::RichText* title = kit::KeyTitle(go->transform(), kit::kSmallTextSize, "PARRAIN_TITLE",
                                            engine::TextAlignmentOptions::Left);
    kit::AtLeft(title->gameObject(), 0, {kTitleWidth, kRowHeight});
    // The field writes its text dark: its framed picture is a light well.
    auto* fieldGo = UiObject(SaveParrainBtn::InputFieldName, go->transform());
    fieldGo->AddComponent<engine::Image>()->sprite = UiSprite("text_field");
    fieldGo->AddComponent<engine::InputField>()->characterLimit = 20;
    kit::AtCentre(fieldGo, kFieldSize);
    GameObject* send =
        KeyButton("SaveParrainBtn", go->transform(), "PARRAIN_SEND", kSendSize, {}, kit::kSmallTextSize);
    auto* sender = send->AddComponent<SaveParrainBtn>();
    send->GetComponent<engine::Button>()->onClick += Call(sender, &SaveParrainBtn::OnClick);
    kit::AtRight(send, 0, kSendSize);
    return go;
}

// The save id a player quotes to move the account to another device: its title and the code,
// then the mail that sends it and the merge of two accounts.
GameObject* TransferRow(Transform* page) {
    constexpr float kLineHeight = 60;
    constexpr engine::Vector2 kButtonSize{(kPageWidth - kit::kPageRowSpacing) / 2, 80};
    auto* go = UiObject("TransfertCompte", page);
    go->GetComponent<engine::RectTransform>()->sizeDelta = {
        kPageWidth, kLineHeight + kit::kPageRowSpacing + kButtonSize.y};
    engine::RichText* title =
        kit::KeyTitle(go->transform(), kit::kSmallTextSize, "VOTRE_CODE", engine::TextAlignmentOptions::Left);
    kit::AtTopLeft(title->gameObject(), {}, {kPageWidth / 2, kLineHeight});
    engine::RichText* code =
        kit::Label("Code", go->transform(), kit::kSmallTextSize, {}, engine::TextAlignmentOptions::Right);
    kit::AtTopRight(code->gameObject(), {}, {kPageWidth / 2, kLineHeight});
    auto* transfer = go->AddComponent<TransfertCompte>();
    transfer->MyCode = code;
    kit::AtBottomLeft(KeyButton("AutoEmail", go->transform(), "TRANSFER_MAIL", kButtonSize,
                                {Call(transfer, &TransfertCompte::AutoEmail)}, kit::kSmallTextSize),
                      {}, kButtonSize);
    kit::AtBottomRight(KeyButton("Fusion", go->transform(), "TRANSFER_FUSION", kButtonSize,
                                 {Call(transfer, &TransfertCompte::Fusion)}, kit::kSmallTextSize),
                       {}, kButtonSize);
    return go;
}

// The vibration switch carries the on/off icon; a press of the row flips both, and both
// store the same choice.
void VibrationIcon(ToggleWidget* row) {
    constexpr engine::Vector2 kIconSize{60, 60};
    auto* icon = UiObject("Icon", row->transform());
    kit::AtLeft(icon, kit::kInset, kIconSize);
    icon->AddComponent<engine::Image>()->sprite = UiSprite("vibration_on");
    auto* mute = icon->AddComponent<VibrationMute>();
    // A phone shaking, crossed out when off: the sound button's loudspeaker is the sound's.
    mute->sound_on = UiSprite("vibration_on");
    mute->sound_off = UiSprite("vibration_off");
    row->GetComponent<engine::Button>()->onClick += Call(mute, &VibrationMute::ToggleVibration);
}

// The copy gives no sign of its own: a note under the button says it is done, for a moment.
void CopiedNote(UI_Settings* settings, GameObject* copy, Transform* page) {
    engine::RichText* note = RowLabel("Copied", page, "SETTINGS_ID_COPIED", kit::kSmallTextSize, kNoteHeight);
    note->color = kit::kOnColour;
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
// themselves after a while, on the back key, and with the page or the screen. The toggle is lit
// while they are open.
GameObject* PrivacyDetails(UI_Settings* settings, UI_SelectionWindow* page) {
    constexpr float kDetailsHeight = 400;
    constexpr float kDetailsInset = 24;  // the text from the panel's edges
    GameObject* toggleGo =
        KeyButton("MoreInfos", page->transform(), "GDPR_MORE_INFOS", {kPageWidth, kRowHeight});
    auto* picture = toggleGo->AddComponent<SwitchBackgroundImage>();
    picture->DefaultImage = UiSprite("language_off");
    picture->ChangedImage = UiSprite("language_on");
    // Closed or open, the button takes taps: its two pictures tell them apart, and a faded one
    // would read as greyed out.
    picture->DefaultAlpha = 1;
    auto* image = toggleGo->GetComponent<engine::Image>();
    image->sprite = picture->DefaultImage;
    image->color.a = picture->DefaultAlpha;

    GameObject* panelGo = kit::Panel("Details", page->transform(), kit::kRowColour);
    panelGo->GetComponent<engine::RectTransform>()->sizeDelta = {kPageWidth, kDetailsHeight};
    engine::RichText* text =
        kit::KeyLabel("Text", panelGo->transform(), kit::kSmallTextSize, "GDPR_MORE_INFOS_EXPLI");
    kit::Inset(text->gameObject(), kDetailsInset, kDetailsInset, kDetailsInset, kDetailsInset);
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

// The settings screen, and the account tab's rows that head a profile page's column when it
// adopts the tab: what the tab is for and the code that moves the save, in order.
struct SettingsScreen {
    UI_Settings* screen = nullptr;
    std::vector<Transform*> accountHead;
};

SettingsScreen BuildSettings(Transform* canvas) {
    GameObject* go = PopupPanel("UI_Settings", canvas, kScreenSize);
    auto* settings = go->AddComponent<UI_Settings>();
    settings->_registerBackButtonOnShowHide = true;
    Transform* t = go->transform();
    Title(t, "SETTINGS");

    // The tab bar under the title; its tabs come at the screen's start.
    GameObject* tabs = kit::TabStrip(t, {0.5f, 1}, {0, -kTabsTop}, {kColumnWidth, kTabsHeight});
    tabs->GetComponent<engine::HorizontalLayoutGroup>()->spacing = kit::kSpacing / 3;
    auto* tabGroup = tabs->AddComponent<TabsWidget>();
    tabGroup->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    tabGroup->_deactivateObjectByDefaultOnHide = false;
    settings->_tabParent = tabs->transform();
    settings->_tabPrefab = kTabButtonTemplate;

    settings->_optionsPage = Page("OptionsPage", t);
    Transform* options = settings->_optionsPage->transform();
    settings->_soundWidget = Switch("Sound", options);
    settings->_vibrationWidget = Switch("Vibration", options);
    settings->_fxWidget = Switch("Effects", options);
    GameObject* copy = KeyButton("CopyId", options, "SETTINGS_COPY_ID", {kPageWidth, kRowHeight},
                                 {Call(settings, &UI_Settings::CopyLongIDToClipboard)});
    VibrationIcon(settings->_vibrationWidget.get());
    // Written at each show: the save id the copy button copies, and the game's version.
    engine::RichText* saveId = kit::Label("SaveId", options, kit::kSmallTextSize, {});
    saveId->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta = {kPageWidth, kNoteHeight};
    settings->_processScripts.emplace_back(saveId->gameObject()->AddComponent<LongIDToLabelProcessScript>());
    CopiedNote(settings, copy, options);
    kit::Rows(options->gameObject(), kit::kPageRowSpacing);
    engine::RichText* version =
        kit::Label("Version", t, kit::kPinTextSize, {}, engine::TextAlignmentOptions::Center);
    kit::AtBottom(version->gameObject(), kit::kMargin + kit::kButtonSize.y + kit::kPageRowSpacing,
                  {kColumnWidth, kNoteHeight});
    settings->_processScripts.emplace_back(
        version->gameObject()->AddComponent<AppVersionLabelProcessScript>());

    settings->_accountPages = Page("AccountPage", t);
    Transform* account = settings->_accountPages->transform();
    const std::vector<Transform*> accountHead{
        RowLabel("Text", account, "SETTINGS_ACCOUNT_TEXT", kit::kSmallTextSize, 2 * kNoteHeight)->transform(),
        TransferRow(account)->transform()};
    RowLabel("GPGSTitle", account, "GPGS_TITLE", kit::kSmallTextSize, kNoteHeight);
    GamesServiceButtons(account);
    ReferralRow(account);
    kit::Rows(account->gameObject(), kit::kPageRowSpacing);

    settings->_legalPages = Page("PrivacyPage", t);
    Transform* legal = settings->_legalPages->transform();
    RowLabel("Text", legal, "SETTINGS_PRIVACY_TEXT", kit::kSmallTextSize, kRowHeight);
    // The consent given at the first start can be changed here.
    UI_GDPRConsentPopup* consent = BuildSettingsConsentPopup(canvas);
    KeyButton("Consent", legal, "GDPR_TITLE", {kPageWidth, kRowHeight},
              {Call(static_cast<KorvUI*>(consent), &KorvUI::Show)});
    PrivacyDetails(settings, settings->_legalPages.get());
    kit::Rows(legal->gameObject(), kit::kPageRowSpacing);

    settings->_closeButton = CloseButton("Close", t,
                                         {Call(settings, &UI_Settings::DoCheckBeforeClosing),
                                          Call(static_cast<KorvUI*>(settings), &KorvUI::Hide)});
    return {settings, accountHead};
}

// The language popup: a second settings screen without tabs, holding the language field with
// its list always up.
ChangeLanguage* BuildLanguagePopup(Transform* canvas) {
    GameObject* go = PopupPanel("UI_LanguagePopup", canvas, kScreenSize);
    auto* popup = go->AddComponent<UI_Settings>();
    Title(go->transform(), "MENU_LANGUAGE");

    const float top = kTabsTop;
    const engine::Vector2 size{kColumnWidth, kScreenSize.y - top - 2 * kit::kMargin - kit::kButtonSize.y};
    auto* fieldGo = UiObject("LanguageField", go->transform());
    kit::AtTop(fieldGo, top, size);
    auto* listGo = UiObject("List", fieldGo->transform());
    kit::AtTop(listGo, 0, size);
    auto* list = listGo->AddComponent<DropDownFullscreenWidget>();
    list->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    list->_deactivateObjectByDefaultOnHide = false;
    list->_parentContainer = listGo->transform();
    auto* column = listGo->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = kit::kPageRowSpacing / 2;
    column->padding.left = (size.x - kLanguageItemSize.x) / 2;  // the entries centred
    FitOnShow(popup, column);
    auto* field = fieldGo->AddComponent<LanguageField>();
    field->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    field->_deactivateObjectByDefaultOnHide = false;
    field->_dropdown = list;
    field->_prefabItem = kLanguageItemTemplate;

    auto* changer = UiObject("ChangeLanguage", canvas)->AddComponent<ChangeLanguage>();
    changer->LanguagePopup = go;
    CloseButton("Close", go->transform(), {Call(changer, &ChangeLanguage::Close)});
    return changer;
}

void BuildNews(Transform* canvas) {
    GameObject* go = PopupPanel("UI_Actus", canvas, kNewsSize);
    auto* popup = go->AddComponent<UI_Actus>();
    Title(go->transform(), "NEWS_TITLE");
    const float top = kTabsTop;
    popup->_label = kit::Label("Text", go->transform(), kit::kTextSize);
    kit::AtTop(
        popup->_label->gameObject(), top,
        {kColumnWidth, kNewsSize.y - top - 2 * kit::kMargin - kit::kButtonSize.y - kit::kPageRowSpacing});
    auto* actu = UiObject("Actu", canvas)->AddComponent<Actu>();
    actu->ActuPanel = go;
    CloseButton(Actu::CloseButtonName, go->transform(), {Call(actu, &Actu::Close)});
}

// An entry of the side menu: its object's name, its caption's text key and what it opens. An
// entry closes the menu as it opens its screen, but for one that keeps it open. Its "New" pin
// is on while one of the notifications it names is there; the menu keeps the pin, and the entry
// itself when the menu shows or hides it at run time, in the fields named; `fit` gives its button
// what more it needs.
struct MenuEntry {
    const char* name;
    const char* key;
    engine::Delegate<void()> open;
    std::vector<std::string> pinFor = {};
    engine::Ref<NotificationWidget> UI_Menu::*pin = nullptr;
    engine::Ref<GameObject> UI_Menu::*kept = nullptr;
    bool keepsMenuOpen = false;
    void (*fit)(GameObject*) = nullptr;
};

// The capture does not work on newer systems.
void HideOnAndroid6(GameObject* share) {
    share->AddComponent<ScreenshotHideOnAndroid6>();
}

void OpenTheDeveloperPage(GameObject* more) {
    auto* moreGames = more->AddComponent<OpenAppStore>();
    if (auto settings = ConfigSettings::Settings()) moreGames->urlAndroid = settings->developerPageUrl;
    more->GetComponent<engine::Button>()->onClick += Call(moreGames, &OpenAppStore::ConfirmBeforeOpen);
}

// The side menu's entries, top to bottom.
std::vector<MenuEntry> MenuEntries(ChaptersMenuWidget* host, ChangeLanguage* changer) {
    using Open = engine::Delegate<void()>;
    return {
        {"Chapters",
         "CHAPTERS_SCREEN_OPEN",
         Call(host, &ChaptersMenuWidget::OpenChapters),
         {"sidestory", "eventstory"},
         &UI_Menu::_chaptersNotifications},
        {"Album",
         "ALBUM_OPEN",
         Call(host, &ChaptersMenuWidget::OpenAlbum),
         {"secretscene"},
         &UI_Menu::_albumNotifications,
         &UI_Menu::_albumButton},
        {"Shop", "MENU_SHOP", Open(&OpenShop), {"iapPromo"}, &UI_Menu::_shopNotifications},
        {"MiniGame",
         "MENU_MINIGAME",
         Open(&OpenMiniGame),
         {MiniGame::ObjectName},
         &UI_Menu::_minigameNotifications,
         &UI_Menu::_minigame},
        {"Settings", "SETTINGS", Open(&OpenSettings)},
        {"Language", "MENU_LANGUAGE", Call(changer, &ChangeLanguage::Open)},
        // Sharing keeps the menu open: the capture hides it.
        {"Share", "MENU_SHARE", Open(&ShareScreen), {}, nullptr, nullptr, true, &HideOnAndroid6},
        {"Help", "SUPPORT_FAQ_TITLE", Open(&OpenHelp)},
        // Opens the developer's page in the store, after asking.
        {"MoreGames", "MENU_MORE_GAMES", {}, {}, nullptr, nullptr, false, &OpenTheDeveloperPage},
    };
}

// The side menu: opaque, along the right edge from under the energy header down to its toggle,
// its energy counters over its entries; the entries shown at run time close up. No dim beneath
// it: nothing of the game shows through.
GameObject* BuildSideMenu(Transform* canvas, std::vector<MenuEntry> entries) {
    GameObject* menuGo = kit::Panel("UI_Menu", canvas, kit::kOpaquePanelColour);
    kit::AlongRight(menuGo, kMenuWidth, kit::kHeaderHeight, kMenuFromBottom);
    auto* menu = menuGo->AddComponent<UI_Menu>();
    menu->_energyLabel = kit::KeyTitle(menuGo->transform(), kit::kTextSize, "ENERGIE");
    menu->_energyBonusLabel = kit::Label("Energy", menuGo->transform(), kit::kTextSize);
    for (engine::RichText* label : {menu->_energyLabel.get(), menu->_energyBonusLabel.get()})
        label->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta = {kMenuEntryWidth,
                                                                                 kMenuLabelHeight};

    std::vector<GameObject*> built;
    for (MenuEntry& entry : entries) {
        std::vector<engine::Delegate<void()>> onClick;
        if (!entry.keepsMenuOpen) onClick.emplace_back(&CloseMenu);
        if (entry.open) onClick.push_back(std::move(entry.open));
        GameObject* go = KeyButton(entry.name, menuGo->transform(), entry.key,
                                   {kMenuEntryWidth, kMenuRowHeight}, std::move(onClick));
        built.push_back(go);
        if (entry.pin) menu->*entry.pin = AddBadge(go, entry.pinFor);
        if (entry.kept) menu->*entry.kept = go;
        if (entry.fit) entry.fit(go);
    }
    menu->_albumButton->SetActive(false);  // shown after the first connection finds collectible images
    engine::LayoutGroup* column = kit::Rows(menuGo, kMenuRowSpacing);
    column->padding = {kit::kMargin, kit::kMargin, kit::kMargin, kit::kMargin};
    // The entries light up in the game's highlight colour under the pad or keyboard focus.
    auto* colours = menuGo->AddComponent<ColorButton>();
    for (GameObject* go : built) colours->Buttons.emplace_back(go);
    return menuGo;
}
}  // namespace

// The profile page takes the account tab's place, laid out as the other pages. What the tab is
// for and the code that moves the save head its column, above the save rows; the tab's other rows
// follow the page's own when `keepRest`, and go with the placeholder otherwise.
void AdoptProfilePage(const SettingsScreen& built, UI_Profiles* profiles, bool keepRest) {
    UI_Settings* settings = built.screen;
    GameObject* placeholder = settings->_accountPages->gameObject();
    GameObject* profilesGo = profiles->gameObject();
    profilesGo->transform()->SetParent(settings->transform(), false);
    profilesGo->transform()->SetSiblingIndex(placeholder->transform()->GetSiblingIndex());
    auto* r = profilesGo->GetComponent<engine::RectTransform>();
    auto* p = placeholder->GetComponent<engine::RectTransform>();
    r->anchorMin = p->anchorMin;
    r->anchorMax = p->anchorMax;
    r->pivot = p->pivot;
    r->anchoredPosition = p->anchoredPosition;
    r->sizeDelta = p->sizeDelta;
    Transform* column = profiles->_scrollView ? profiles->_scrollView->content->transform() : nullptr;
    if (column) {
        int head = 0;
        for (Transform* row : built.accountHead) {
            row->SetParent(column, false);
            row->SetSiblingIndex(head++);
        }
        if (keepRest) {
            const std::vector<Transform*> rest(placeholder->transform()->children().begin(),
                                               placeholder->transform()->children().end());
            for (Transform* row : rest) row->SetParent(column, false);
        }
    }
    settings->_accountPages = profiles;
    engine::Object::DestroyImmediate(placeholder);
}

GameObject* BuildMenuScreens() {
    if (!engine::Prefab::Exists(kLanguageItemTemplate))
        engine::Prefab::Register(kLanguageItemTemplate, BuildLanguageItem);
    // The toggle lives in the story's menu host, which is up only while the box takes plain
    // taps: a choice or a typed answer never shares the screen with it.
    // Drawn beneath the box (beside it, not over it), so a plain tap goes to the box.
    Transform* hostCanvas = ScreenCanvas("StoryMenuCanvas", kit::Layer::StoryMenu)->transform();
    auto* hostGo = UiObject("UI_StoryMenu", hostCanvas);
    Stretch(hostGo);
    auto* host = hostGo->AddComponent<ChaptersMenuWidget>();
    host->_deactivateObjectByDefaultOnHide = false;
    kit::ButtonParts toggleParts = kit::KeyButton("UI_MenuButton", hostGo->transform(), "MENU");
    GameObject* toggleGo = toggleParts.go;
    auto* toggleImage = toggleGo->GetComponent<engine::Image>();
    auto* toggle = toggleGo->AddComponent<UI_MenuButton>();
    toggle->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    toggle->_deactivateObjectByDefaultOnHide = false;
    toggle->_image = toggleImage;
    toggleImage->color.a = toggle->_offAlpha;
    toggleParts.button->onClick += Call(toggle, &UI_MenuButton::Toggle);
    kit::AtBottomRight(toggleGo, {kit::kMargin, kToggleFromBottom}, kToggleSize);

    // Created before the settings screen: the last settings screen created is the instance.
    Transform* settingsCanvas = ScreenCanvas("SettingsCanvas", kit::Layer::Settings)->transform();
    ChangeLanguage* changer = BuildLanguagePopup(settingsCanvas);
    AdoptProfilePage(BuildSettings(settingsCanvas), BuildProfilePage(settingsCanvas, false), true);
    BuildNews(ScreenCanvas("NewsCanvas", kit::Layer::News)->transform());

    Transform* menuCanvas = ScreenCanvas("MenuCanvas", kit::Layer::SideMenu)->transform();
    GameObject* menuGo = BuildSideMenu(menuCanvas, MenuEntries(host, changer));

    // What the shared picture leaves out: the first two entries stay as they are.
    auto* screenshot = UiObject(Screenshot::ObjectName, nullptr)->AddComponent<Screenshot>();
    screenshot->ToHide = {hostGo, nullptr, menuGo, toggleGo};
    return hostCanvas->parent()->gameObject();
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
    kit::ButtonParts open = kit::Button("LanguageButton", fieldGo->transform(),
                                        Call(field, &LanguageField::ShowDropdown), {}, kit::kSmallTextSize);
    kit::AtTopLeft(open.go, kit::kCornerInset, kLanguageButtonSize);
    field->_buttonLabel = open.label;
    // Named from the start, before the configuration lists the languages.
    if (auto texts = i18n::GetInstance())
        open.label->text = LanguageButtonWidget::GetLanguageLabelText(ToLowerText(texts->language()));

    // The list stays up over the dimmed home screen until an entry is chosen (the scene reloads)
    // or it is closed.
    GameObject* listGo = PopupPanel("LanguageList", fieldGo->transform(), kLanguageListSize);
    // Its own drawing pass: the home screen's later widgets stay beneath it.
    auto* layer = listGo->AddComponent<engine::Canvas>();
    layer->overrideSorting = true;
    layer->sortingOrder = kit::Order(kit::Layer::LanguageList);
    auto* list = listGo->AddComponent<DropDownFullscreenWidget>();
    list->_registerBackButtonOnShowHide = true;
    Title(listGo->transform(), "MENU_LANGUAGE");
    auto* entries = UiObject("Entries", listGo->transform());
    const float top = kTabsTop;
    kit::AtTop(entries, top,
               {kLanguageItemSize.x, kLanguageListSize.y - top - 2 * kit::kMargin - kit::kButtonSize.y});
    auto* column = entries->AddComponent<engine::VerticalLayoutGroup>();
    column->spacing = kit::kPageRowSpacing / 2;
    FitOnShow(list, column);
    list->_parentContainer = entries->transform();
    CloseButton("Close", listGo->transform(), {Call(static_cast<KorvUI*>(list), &KorvUI::Hide)});
    listGo->SetActive(false);
    list->_displayStateInit = true;  // hidden already
    field->_dropdown = list;
}

void BuildHomeSettings(UI_Profiles* profiles) {
    RegisterTabButtonTemplate();
    Transform* canvas = ScreenCanvas("SettingsCanvas", kit::Layer::Settings)->transform();
    SettingsScreen settings = BuildSettings(canvas);
    if (!profiles) return;
    // The page brings the games-service sign-in of the home scene; the referral needs the
    // story's session.
    AdoptProfilePage(settings, profiles, false);
}

void BuildLogoEasterEgg(GameObject* logo) {
    Transform* canvas = ScreenCanvas("LogoZoomCanvas", kit::Layer::LogoZoom)->transform();
    auto* viewerGo = UiObject("UI_ZoomImage", canvas);
    Stretch(viewerGo);
    auto* viewer = viewerGo->AddComponent<UI_ZoomImage>();
    viewer->_registerBackButtonOnShowHide = true;
    auto* image = UiObject("Image", viewerGo->transform());
    Stretch(image);
    viewer->_image = image->AddComponent<engine::Image>();
    viewer->_image->preserveAspect = true;
    viewerGo->AddComponent<engine::Image>()->color = kit::kViewerColour;
    kit::AtBottom(KeyButton("Close", viewerGo->transform(), "CLOSE", kit::kButtonSize,
                            {Call(static_cast<KorvUI*>(viewer), &KorvUI::Hide)}),
                  2 * kit::kMargin, kit::kButtonSize);

    // The logo answers the rhythm alone: its own double tap does nothing.
    auto* zoom = logo->AddComponent<ClickToZoom>();
    // A picture to show the player, not interface art, wherever its file lies.
    zoom->Img = engine::Resources::LoadSprite("Sprites/UI/easter_egg");
    zoom->set_enabled(false);
    logo->AddComponent<EasterEgg>()->sequence = kLogoSequence;
}

}  // namespace scenes
