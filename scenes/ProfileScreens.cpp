#include "scenes/ProfileScreens.h"

#include <string>
#include <type_traits>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "engine/ScrollRect.h"
#include "framework/i18n.h"
#include "player/ConnectGPGSButton.h"
#include "scenes/Kit.h"
#include "scenes/SceneObjects.h"
#include "ui/screens/ConnectAppleButton.h"
#include "ui/screens/ConnectFacebookButton.h"
#include "ui/screens/ScrollRectTweener.h"
#include "ui/screens/SignInText.h"
#include "ui/screens/UI_FBConnect.h"
#include "ui/screens/UI_FirstLaunch.h"
#include "ui/screens/UI_ItemProfile.h"
#include "ui/screens/UI_Profiles.h"
#include "ui/toolkit/ReadingMark.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

constexpr float kFadeSeconds = 0.2f;
// A profile row, as wide as the list: its name line (a tap picks the save) beside the delete
// button, its id, the badge of its kind of save, then the sign-in that links it.
constexpr float kRowInset = kit::kInset;
constexpr float kNameHeight = 56;
constexpr float kIdHeight = 40;
constexpr float kBadgeHeight = 52;
constexpr float kDeleteSize = 64;
constexpr float kMarkWidth = 10;
constexpr float kSignInHeight = 72;
// A badge's icon at its left end and its text beside it, this far in from the plate's edges.
constexpr float kBadgeBorder = 4;
constexpr float kRowHeight = 3 * kRowInset + kNameHeight + kIdHeight + kBadgeHeight + kSignInHeight;
constexpr engine::Vector2 kGamesServiceButtonSize{600, 90};
constexpr float kGamesServiceTitleLines = 1.5f;
// The width of the page's column and its rows: the settings' page width, which the column takes.
constexpr float kListWidth = 700;
constexpr float kPanelWidth = 900;
constexpr float kTextLines = 3;
constexpr float kCloseSize = 90;

// A screen that fades: it stays active while hidden, so it starts with its scene.
template <class Screen>
Screen* FadingScreen(const std::string& name, Transform* parent) {
    auto* go = UiObject(name, parent);
    Stretch(go);
    go->AddComponent<engine::CanvasGroup>()->alpha = 0;
    go->AddComponent<TweenUICanvasGroupAlpha>()->Duration = kFadeSeconds;
    return go->AddComponent<Screen>();
}

template <class ConnectButton>
GameObject* ConnectButtonObject(const std::string& name, Transform* parent, bool isLinker) {
    kit::ButtonParts parts = kit::Button(name, parent);
    auto* connect = parts.go->AddComponent<ConnectButton>();
    // The buttons never hide themselves through their display state.
    connect->_deactivateObjectByDefaultOnHide = false;
    connect->_isLinker = isLinker;
    connect->_label = parts.label;
    // The Facebook button is drawn whenever its object is up; the Apple one shows itself once
    // the Apple manager reports in.
    if constexpr (std::is_same_v<ConnectButton, ConnectFacebookButton>)
        connect->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    parts.button->onClick += Call(connect, &ConnectButton::Toggle);
    return parts.go;
}

// A line of the row, `fromTop` down, from the row's left inset to `right` from its right edge.
void RowLine(GameObject* go, float fromTop, float height, float right) {
    kit::Span(go, fromTop, height, kRowInset, right);
}

// A sign-in at the row's foot, over the share of its width from `from` to `to`.
void AtFoot(GameObject* go, float from, float to) {
    auto* r = go->GetComponent<engine::RectTransform>();
    r->anchorMin = {from, 0};
    r->anchorMax = {to, 0};
    r->pivot = {0.5f, 0};
    // The row's inset at its edges, half of it between the two.
    const float left = from == 0 ? kRowInset : kRowInset / 2;
    const float right = to == 1 ? kRowInset : kRowInset / 2;
    r->sizeDelta = {-(left + right), kSignInHeight};
    r->anchoredPosition = {(left - right) / 2, kRowInset};
}

// A badge of the kind of save: its icon and text on a dark plate, across the row.
GameObject* Badge(const std::string& name, Transform* parent, const char* icon,
                  engine::Ref<engine::RichText>* label) {
    GameObject* go = kit::Panel(name, parent);
    RowLine(go, kRowInset + kNameHeight + kIdHeight + kRowInset / 2, kBadgeHeight, kRowInset);
    auto* picture = UiObject("Icon", go->transform());
    picture->AddComponent<engine::Image>()->sprite = UiSprite(icon);
    const float iconSize = kBadgeHeight - 2 * kBadgeBorder;
    kit::AtLeft(picture, kBadgeBorder, {iconSize, iconSize});
    engine::RichText* text =
        kit::Label("Label", go->transform(), kit::kPinTextSize, {}, engine::TextAlignmentOptions::Center);
    kit::Inset(text->gameObject(), kBadgeBorder, kBadgeBorder, iconSize + kRowInset, kRowInset);
    if (label) *label = text;
    return go;
}

// A save's row. Every row stays drawn and listed: the row's own screen is the mark down its left
// edge, shown on the current save only. Its buttons are each their own: the name line picks the
// save, the id copies it, the sign-in links it and the corner button deletes it.
GameObject* BuildProfileRow(Transform* parent) {
    GameObject* go = kit::Panel("UI_ItemProfile", parent, kit::kRowColour);
    // As wide as the list it is made in.
    float width = kListWidth;
    if (auto* list = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
        list && list->rect().width > 0)
        width = list->rect().width;
    go->GetComponent<engine::RectTransform>()->sizeDelta = {width, kRowHeight};
    Transform* t = go->transform();
    ReadingMark::Row(go);
    GameObject* mark = kit::Panel("Current", t, kit::kPinColour);
    ReadingMark::Mark(mark, "current");
    kit::AtLeft(mark, 0, {kMarkWidth, kRowHeight});
    auto* row = mark->AddComponent<UI_ItemProfile>();
    row->_rowObject = go;
    mark->SetActive(false);
    row->_displayStateInit = true;  // hidden already

    const float besideDelete = 2 * kRowInset + kDeleteSize;
    kit::ButtonParts container =
        kit::Button("Container", t, Call(row, &UI_ItemProfile::UI_ClickOnContainer), {}, kit::kTextSize);
    container.go->GetComponent<engine::Image>()->color = kit::kClearColour;  // the row's plate shows
    RowLine(container.go, kRowInset, kNameHeight, besideDelete);
    kit::Inset(container.label->gameObject(), 0, 0, 0, 0);
    container.label->alignment = engine::TextAlignmentOptions::Left;
    row->_profileNameLabel = container.label;
    // The id is a text that takes taps; nothing is drawn behind it.
    auto* id = UiObject("ID", t);
    id->AddComponent<engine::Image>()->color = kit::kClearColour;
    id->AddComponent<engine::Button>()->onClick += Call(row, &UI_ItemProfile::UI_ClickOnID);
    row->_idLabel = id->AddComponent<engine::RichText>();
    row->_idLabel->fontSize = kit::kPinTextSize;
    row->_idLabel->enableAutoSizing = true;
    row->_idLabel->fontSizeMin = kit::kPinTextSize * kit::kShrinkFloor;
    row->_idLabel->alignment = engine::TextAlignmentOptions::Left;
    RowLine(id, kRowInset + kNameHeight, kIdHeight, besideDelete);
    row->_noSaveObject = Badge("NoSave", t, "profile_offline", nullptr);
    row->_deviceSaveObject = Badge("DeviceSave", t, "profile_device", &row->_deviceSaveLabel);
    row->_appleSaveObject = Badge("AppleSave", t, "profile_apple", &row->_appleSaveLabel);
    row->_facebookSaveObject = Badge("FacebookSave", t, "profile_facebook", &row->_facebookSaveLabel);
    // Signing in beside a save links that save to the account: Facebook at the foot's right,
    // Apple at its left (it removes itself where Apple sign-in is unsupported).
    row->_signInFacebookButton = ConnectButtonObject<ConnectFacebookButton>("SignInFacebook", t, true);
    row->_signInFacebookButton->GetComponent<ConnectFacebookButton>()->_label->text = SignInText("Facebook");
    AtFoot(row->_signInFacebookButton.get(), 0.5f, 1);
    row->_signInAppleButton = ConnectButtonObject<ConnectAppleButton>("SignInApple", t, true);
    AtFoot(row->_signInAppleButton.get(), 0, 0.5f);
    for (GameObject* signIn : {row->_signInAppleButton.get(), row->_signInFacebookButton.get()})
        signIn->GetComponentInChildren<engine::RichText>(true)->fontSize = kit::kPinTextSize;
    kit::ButtonParts del = kit::Button("Delete", t, Call(row, &UI_ItemProfile::UI_ClickOnDeleteButton), "X");
    kit::AtTopRight(del.go, {kRowInset, kRowInset}, {kDeleteSize, kDeleteSize});
    kit::Inset(del.label->gameObject(), 0, 0, 0, 0);
    row->_deleteButton = del.go;
    return go;
}

// The games-service sign-in under the profiles, with the achievements list once signed in.
void BuildGamesServiceButton(Transform* list) {
    engine::RichText* title = kit::Label("GPGSTitle", list, kit::kSmallTextSize,
                                         i18n::Translate("GPGS_TITLE"), engine::TextAlignmentOptions::Center);
    title->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta = {
        kListWidth, kit::kSmallTextSize * kit::kLineHeight * kGamesServiceTitleLines};
    kit::ButtonParts parts = kit::Button("ConnectGPGSButton", list);
    GameObject* go = parts.go;
    go->GetComponent<engine::RectTransform>()->sizeDelta = kGamesServiceButtonSize;
    auto* connect = go->AddComponent<ConnectGPGSButton>();
    connect->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    connect->_deactivateObjectByDefaultOnHide = false;  // up whenever the page is
    connect->label = parts.label;
    connect->label->text = i18n::Translate(connect->connexionLocKey);
    parts.button->onClick += Call(connect, &ConnectGPGSButton::Toggle);
    GameObject* achievements =
        kit::Button("Achievements", list, Call(connect, &ConnectGPGSButton::ShowAchievementsList),
                    i18n::Translate("ACHIEVEMENTS"))
            .go;
    achievements->GetComponent<engine::RectTransform>()->sizeDelta = kGamesServiceButtonSize;
    connect->achievementButton = achievements->AddComponent<KorvUI>();
    achievements->SetActive(false);
    connect->achievementButton->_displayStateInit = true;  // hidden already
}

// A small square button marked "X" in the panel's top right corner that closes it, on a layer
// over the panel so the panel's column leaves it be.
void CornerClose(const std::string& name, Transform* panel, engine::Delegate<void()> onClick) {
    GameObject* corner = UiObject("Corner", panel);
    Stretch(corner);
    kit::ButtonParts close = kit::Button(name, corner->transform(), std::move(onClick), "X");
    kit::AtTopRight(close.go, {kit::kSpacing, kit::kSpacing}, {kCloseSize, kCloseSize});
    kit::Inset(close.label->gameObject(), 0, 0, 0, 0);
}

// Centres the panel and keeps its column (its shown widgets) stacked under its corner button,
// the panel as high as the column.
void FitColumn(GameObject* panel) {
    kit::AtCentre(panel, {kPanelWidth, kPanelWidth});
    kit::KeepStacked(panel, kit::kSpacing + kCloseSize, kTextLines);
}

// The popup's message at the head of its column, in the column's width.
engine::RichText* Text(Transform* panel, const std::string& key) {
    engine::RichText* label =
        kit::Label("Text", panel, kit::kTextSize, i18n::Translate(key), engine::TextAlignmentOptions::Top);
    kit::AtTop(label->gameObject(), 0,
               {kPanelWidth - 2 * kit::kPadding, kit::kTextSize * kit::kLineHeight * kTextLines});
    return label;
}

void BuildFirstLaunch(Transform* canvas) {
    auto* prompt = FadingScreen<UI_FirstLaunch>("UI_FirstLaunch", canvas);
    GameObject* panelGo = kit::PopupFrame(prompt->gameObject(), {kPanelWidth, kPanelWidth});
    Transform* panel = panelGo->transform();
    // Written as each display writes them.
    prompt->_mainTextLabel = Text(panel, "EXPLI_CONNECTION");
    prompt->_continueLabel = kit::Button("Continue", panel, Call(prompt, &UI_FirstLaunch::Continue),
                                         i18n::Translate("CHAPTER_CONTINUE"))
                                 .label;
    kit::ButtonParts facebook =
        kit::Button("Facebook", panel, Call(prompt, &UI_FirstLaunch::FacebookSignIn), SignInText("Facebook"));
    prompt->_facebookLabel = facebook.label;
    // Hidden until the Apple manager reports in: the column makes room for it when it shows.
    kit::ButtonParts apple =
        kit::Button("Apple", panel, Call(prompt, &UI_FirstLaunch::AppleSignIn), SignInText("Apple"));
    prompt->_appleLabel = apple.label;
    prompt->_appleSignInButton = apple.go;
    apple.go->SetActive(false);
    CornerClose("Cancel", panel, Call(prompt, &UI_FirstLaunch::Cancel));
    FitColumn(panelGo);
}

void BuildFBConnect(Transform* canvas) {
    auto* popup = FadingScreen<UI_FBConnect>("UI_FBConnect", canvas);
    kit::Dim(popup->transform());
    // Named for the focus path the popup selects its sign-in button by.
    GameObject* container = kit::Panel("container", popup->transform());
    Text(container->transform(), "EXPLI_CONNECTION");
    GameObject* connect =
        ConnectButtonObject<ConnectFacebookButton>("FBConnect", container->transform(), true);
    auto* button = connect->GetComponent<ConnectFacebookButton>();
    button->_label->text = SignInText("Facebook");
    button->_displayState = KorvUI::DisplayStateAttribute::SHOWN;  // drawn whenever the popup is
    CornerClose("Close", container->transform(), Call(static_cast<KorvUI*>(popup), &KorvUI::Hide));
    FitColumn(container);
}
}  // namespace

UI_Profiles* BuildProfilePage(Transform* parent, bool withGamesService) {
    if (!engine::Prefab::Exists(kProfileRowTemplate))
        engine::Prefab::Register(kProfileRowTemplate, BuildProfileRow);
    auto* page = FadingScreen<UI_Profiles>("UI_Profiles", parent);
    page->_itemTemplate = kProfileRowTemplate;

    // One scrolling column: the rows, then the other-account sign-ins and the games service.
    GameObject* viewGo = UiObject("ScrollView", page->transform());
    Stretch(viewGo);
    Transform* list = kit::ScrollRows(viewGo, kRowInset)->transform();
    page->_scrollView = viewGo->GetComponent<engine::ScrollRect>();
    page->_scrollRectTweener = viewGo->AddComponent<ScrollRectTweener>();
    GameObject* rows = UiObject("Profiles", list);
    rows->GetComponent<engine::RectTransform>()->sizeDelta = {kListWidth, 0};
    kit::Group(rows, kRowInset);
    page->_parentItem = rows->transform();

    // Another account: a log-in that switches to that account's save.
    page->_fbButtonOtherAccount = ConnectButtonObject<ConnectFacebookButton>("FBOtherAccount", list, false);
    page->_fbButtonOtherAccount->GetComponent<ConnectFacebookButton>()->_label->text = SignInText("Facebook");
    page->_appleButtonOtherAccount =
        ConnectButtonObject<ConnectAppleButton>("AppleOtherAccount", list, false);
    for (GameObject* other : {page->_fbButtonOtherAccount.get(), page->_appleButtonOtherAccount.get()}) {
        other->GetComponent<engine::RectTransform>()->sizeDelta = kGamesServiceButtonSize;
        other->SetActive(false);  // shown by the page's refresh
    }
    if (withGamesService) BuildGamesServiceButton(list);
    return page;
}

UI_Profiles* BuildProfileScreens(engine::Scene&) {
    Transform* canvas = ScreenCanvas("ProfileCanvas", kit::Layer::Profiles)->transform();
    UI_Profiles* page = BuildProfilePage(canvas, true);
    BuildFirstLaunch(canvas);
    BuildFBConnect(canvas);
    return page;
}

}  // namespace scenes
