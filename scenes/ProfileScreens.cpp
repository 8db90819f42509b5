#include "scenes/ProfileScreens.h"

#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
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
constexpr float kRowHeight = 160;
constexpr float kPanelWidth = 900;
constexpr float kTextLines = 3;
// A line of text is this many times its size high.
constexpr float kLineHeight = 1.3f;
constexpr float kCloseSize = 90;

engine::RichText* Label(const std::string& name, Transform* parent, float size) {
    auto* label = UiObject(name, parent)->AddComponent<engine::RichText>();
    label->fontSize = size;
    return label;
}

GameObject* Tappable(const std::string& name, Transform* parent, engine::Delegate<void()> onClick) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>()->onClick += std::move(onClick);
    return go;
}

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

GameObject* Badge(const std::string& name, Transform* parent, engine::Ref<engine::RichText>* label) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>();
    if (label) *label = Label("Label", go->transform(), 28);
    return go;
}

GameObject* BuildProfileRow(Transform* parent) {
    auto* go = UiObject("UI_ItemProfile", parent);
    go->GetComponent<engine::RectTransform>()->sizeDelta = {900, kRowHeight};
    go->AddComponent<engine::Image>();
    auto* row = go->AddComponent<UI_ItemProfile>();
    // Rows of other saves stay listed; hiding only unmarks them.
    row->_deactivateObjectByDefaultOnHide = false;
    go->AddComponent<engine::Button>()->onClick += Call(row, &UI_ItemProfile::UI_ClickOnContainer);
    Transform* t = go->transform();
    row->_profileNameLabel = Label("Name", t, 40);
    auto* id = Tappable("ID", t, Call(row, &UI_ItemProfile::UI_ClickOnID));
    row->_idLabel = id->AddComponent<engine::RichText>();
    row->_noSaveObject = Badge("NoSave", t, nullptr);
    row->_deviceSaveObject = Badge("DeviceSave", t, &row->_deviceSaveLabel);
    row->_appleSaveObject = Badge("AppleSave", t, &row->_appleSaveLabel);
    row->_facebookSaveObject = Badge("FacebookSave", t, &row->_facebookSaveLabel);
    // Signing in beside a save links that save to the account.
    row->_signInAppleButton = ConnectButtonObject<ConnectAppleButton>("SignInApple", t, true);
    row->_signInFacebookButton = ConnectButtonObject<ConnectFacebookButton>("SignInFacebook", t, true);
    auto* del = Tappable("Delete", t, Call(row, &UI_ItemProfile::UI_ClickOnDeleteButton));
    Label("Label", del->transform(), 32)->text = "X";
    row->_deleteButton = del;
    return go;
}

// The games-service sign-in under the profiles, with the achievements list once signed in.
void BuildGamesServiceButton(Transform* page) {
    auto* go = UiObject("ConnectGPGSButton", page);
    go->AddComponent<engine::Image>();
    auto* connect = go->AddComponent<ConnectGPGSButton>();
    connect->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    connect->_deactivateObjectByDefaultOnHide = false;  // up whenever the page is
    connect->label = Label("Label", go->transform(), 36);
    connect->label->text = i18n::Translate(connect->connexionLocKey);
    go->AddComponent<engine::Button>()->onClick += Call(connect, &ConnectGPGSButton::Toggle);
    Place(go, {0.5f, 0}, {0, 20}, {600, 90});

    auto* list = Tappable("Achievements", page, Call(connect, &ConnectGPGSButton::ShowAchievementsList));
    Label("Label", list->transform(), 36)->text = i18n::Translate("ACHIEVEMENTS");
    Place(list, {0.5f, 0}, {0, 130}, {600, 90});
    engine::RichText* title = Label("GPGSTitle", page, 32);
    title->text = i18n::Translate("GPGS_TITLE");
    Place(title->gameObject(), {0.5f, 0}, {0, 230}, {600, 60});
    connect->achievementButton = list->AddComponent<KorvUI>();
    list->SetActive(false);
    connect->achievementButton->_displayStateInit = true;  // hidden already
}

void BuildProfilePage(Transform* canvas) {
    auto* page = FadingScreen<UI_Profiles>("UI_Profiles", canvas);
    page->_itemTemplate = kProfileRowTemplate;
    Transform* t = page->transform();

    auto* viewGo = UiObject("ScrollView", t);
    Stretch(viewGo);
    auto* scroll = viewGo->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    auto* contentGo = UiObject("Content", viewGo->transform());
    auto* content = contentGo->GetComponent<engine::RectTransform>();
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 0};
    contentGo->AddComponent<engine::VerticalLayoutGroup>()->spacing = 20;
    scroll->content = content;
    scroll->viewport = viewGo->GetComponent<engine::RectTransform>();
    page->_scrollView = scroll;
    page->_scrollRectTweener = viewGo->AddComponent<ScrollRectTweener>();
    page->_parentItem = contentGo->transform();

    // Another account: a log-in that switches to that account's save.
    page->_fbButtonOtherAccount = ConnectButtonObject<ConnectFacebookButton>("FBOtherAccount", t, false);
    page->_appleButtonOtherAccount = ConnectButtonObject<ConnectAppleButton>("AppleOtherAccount", t, false);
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
               {kPanelWidth - 2 * kit::kPadding, kit::kTextSize * kLineHeight * kTextLines});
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
