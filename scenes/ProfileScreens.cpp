#include "scenes/ProfileScreens.h"

#include <string>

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
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

// Above the home screen, below the consent popup and the global popups.
constexpr int kProfileSortingOrder = 40;
constexpr float kFadeSeconds = 0.2f;
// A profile row: its texts down its left side, its buttons down its right.
constexpr float kRowHeight = 230;
constexpr float kRowInset = 20;
constexpr float kNameHeight = 56;
constexpr float kIdHeight = 40;
constexpr float kDeleteSize = 64;
constexpr engine::Vector2 kBadgeSize{420, 60};
constexpr engine::Vector2 kSignInSize{400, 70};
constexpr engine::Vector2 kGamesServiceButtonSize{600, 90};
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
    parts.button->onClick += Call(connect, &ConnectButton::Toggle);
    return parts.go;
}

// Places a widget of a profile row from the row's corner `anchor`, `inset` in from it.
void InRow(GameObject* go, engine::Vector2 anchor, engine::Vector2 inset, engine::Vector2 size) {
    Place(go, anchor, {anchor.x == 0 ? inset.x : -inset.x, anchor.y == 0 ? inset.y : -inset.y}, size);
}

// A badge of the kind of save at the row's foot: its text on a dark plate.
GameObject* Badge(const std::string& name, Transform* parent, engine::Ref<engine::RichText>* label) {
    GameObject* go = kit::Panel(name, parent);
    InRow(go, {0, 0}, {kRowInset, kRowInset}, kBadgeSize);
    engine::RichText* text =
        kit::Label("Label", go->transform(), kit::kPinTextSize, {}, engine::TextAlignmentOptions::Center);
    kit::Inset(text->gameObject(), 4, 4, kRowInset, kRowInset);
    if (label) *label = text;
    return go;
}

// A save's row: its name and chapter, its id (a tap copies it), the badge of its kind of save,
// the sign-ins that link it and its delete button in the corner.
GameObject* BuildProfileRow(Transform* parent) {
    GameObject* go = kit::Panel("UI_ItemProfile", parent, kit::kRowColour);
    go->GetComponent<engine::RectTransform>()->sizeDelta = {kPanelWidth, kRowHeight};
    auto* row = go->AddComponent<UI_ItemProfile>();
    // Rows of other saves stay listed; hiding only unmarks them.
    row->_deactivateObjectByDefaultOnHide = false;
    go->AddComponent<engine::Button>()->onClick += Call(row, &UI_ItemProfile::UI_ClickOnContainer);
    Transform* t = go->transform();
    const float textWidth = kPanelWidth - 3 * kRowInset - kDeleteSize;
    row->_profileNameLabel = kit::Label("Name", t, kit::kTextSize, {}, engine::TextAlignmentOptions::Left);
    InRow(row->_profileNameLabel->gameObject(), {0, 1}, {kRowInset, kRowInset}, {textWidth, kNameHeight});
    // The id is a text that takes taps; nothing is drawn behind it.
    auto* id = UiObject("ID", t);
    id->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
    id->AddComponent<engine::Button>()->onClick += Call(row, &UI_ItemProfile::UI_ClickOnID);
    row->_idLabel = id->AddComponent<engine::RichText>();
    row->_idLabel->fontSize = kit::kPinTextSize;
    row->_idLabel->enableAutoSizing = true;
    row->_idLabel->fontSizeMin = kit::kPinTextSize * kit::kShrinkFloor;
    row->_idLabel->alignment = engine::TextAlignmentOptions::Left;
    InRow(id, {0, 1}, {kRowInset, kRowInset + kNameHeight}, {textWidth, kIdHeight});
    row->_noSaveObject = Badge("NoSave", t, nullptr);
    row->_deviceSaveObject = Badge("DeviceSave", t, &row->_deviceSaveLabel);
    row->_appleSaveObject = Badge("AppleSave", t, &row->_appleSaveLabel);
    row->_facebookSaveObject = Badge("FacebookSave", t, &row->_facebookSaveLabel);
    // Signing in beside a save links that save to the account: Facebook at the foot, Apple
    // over it.
    row->_signInAppleButton = ConnectButtonObject<ConnectAppleButton>("SignInApple", t, true);
    InRow(row->_signInAppleButton.get(), {1, 0}, {kRowInset, 2 * kRowInset + kSignInSize.y}, kSignInSize);
    row->_signInFacebookButton = ConnectButtonObject<ConnectFacebookButton>("SignInFacebook", t, true);
    InRow(row->_signInFacebookButton.get(), {1, 0}, {kRowInset, kRowInset}, kSignInSize);
    for (GameObject* signIn : {row->_signInAppleButton.get(), row->_signInFacebookButton.get()})
        signIn->GetComponentInChildren<engine::RichText>(true)->fontSize = kit::kPinTextSize;
    kit::ButtonParts del = kit::Button("Delete", t, Call(row, &UI_ItemProfile::UI_ClickOnDeleteButton), "X");
    InRow(del.go, {1, 1}, {kRowInset, kRowInset}, {kDeleteSize, kDeleteSize});
    kit::Inset(del.label->gameObject(), 0, 0, 0, 0);
    row->_deleteButton = del.go;
    return go;
}

// The games-service sign-in under the profiles, with the achievements list once signed in.
void BuildGamesServiceButton(Transform* page) {
    kit::ButtonParts parts = kit::Button("ConnectGPGSButton", page);
    GameObject* go = parts.go;
    auto* connect = go->AddComponent<ConnectGPGSButton>();
    connect->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    connect->_deactivateObjectByDefaultOnHide = false;  // up whenever the page is
    connect->label = parts.label;
    connect->label->text = i18n::Translate(connect->connexionLocKey);
    parts.button->onClick += Call(connect, &ConnectGPGSButton::Toggle);
    // At the page's foot: the title, the achievements once signed in, the sign-in.
    kit::AtBottom(go, kit::kSpacing, kGamesServiceButtonSize);
    GameObject* list =
        kit::Button("Achievements", page, Call(connect, &ConnectGPGSButton::ShowAchievementsList),
                    i18n::Translate("ACHIEVEMENTS"))
            .go;
    kit::AtBottom(list, 2 * kit::kSpacing + kGamesServiceButtonSize.y, kGamesServiceButtonSize);
    engine::RichText* title = kit::Label("GPGSTitle", page, kit::kSmallTextSize,
                                         i18n::Translate("GPGS_TITLE"), engine::TextAlignmentOptions::Center);
    kit::AtBottom(title->gameObject(), 3 * kit::kSpacing + 2 * kGamesServiceButtonSize.y,
                  {kGamesServiceButtonSize.x, kit::kSmallTextSize * kit::kLineHeight * 1.5f});
    connect->achievementButton = list->AddComponent<KorvUI>();
    list->SetActive(false);
    connect->achievementButton->_displayStateInit = true;  // hidden already
}

void BuildProfilePage(Transform* canvas) {
    auto* page = FadingScreen<UI_Profiles>("UI_Profiles", canvas);
    page->_itemTemplate = kProfileRowTemplate;
    Transform* t = page->transform();

    GameObject* contentGo = kit::List("ScrollView", t, 20);
    GameObject* viewGo = contentGo->transform()->parent()->gameObject();
    page->_scrollView = viewGo->GetComponent<engine::ScrollRect>();
    page->_scrollRectTweener = viewGo->AddComponent<ScrollRectTweener>();
    page->_parentItem = contentGo->transform();

    // Another account: a log-in that switches to that account's save.
    page->_fbButtonOtherAccount = ConnectButtonObject<ConnectFacebookButton>("FBOtherAccount", t, false);
    page->_appleButtonOtherAccount = ConnectButtonObject<ConnectAppleButton>("AppleOtherAccount", t, false);
    // Over the games-service block at the page's foot.
    const float above =
        4 * kit::kSpacing + 2 * kGamesServiceButtonSize.y + kit::kSmallTextSize * kit::kLineHeight * 1.5f;
    kit::AtBottom(page->_fbButtonOtherAccount.get(), above, kit::kButtonSize);
    kit::AtBottom(page->_appleButtonOtherAccount.get(), above + kit::kButtonSize.y + kit::kSpacing,
                  kit::kButtonSize);
    BuildGamesServiceButton(t);
}

// A small square button marked "X" in the panel's top right corner that closes it, on a layer
// over the panel so the panel's column leaves it be.
void CornerClose(const std::string& name, Transform* panel, engine::Delegate<void()> onClick) {
    GameObject* corner = UiObject("Corner", panel);
    Stretch(corner);
    kit::ButtonParts close = kit::Button(name, corner->transform(), std::move(onClick), "X");
    Place(close.go, {1, 1}, {-kit::kSpacing, -kit::kSpacing}, {kCloseSize, kCloseSize});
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

void BuildProfileScreens(engine::Scene&) {
    if (!engine::Prefab::Exists(kProfileRowTemplate))
        engine::Prefab::Register(kProfileRowTemplate, BuildProfileRow);
    Transform* canvas = ScreenCanvas("ProfileCanvas", kProfileSortingOrder)->transform();
    BuildProfilePage(canvas);
    BuildFirstLaunch(canvas);
    BuildFBConnect(canvas);
}

}  // namespace scenes
