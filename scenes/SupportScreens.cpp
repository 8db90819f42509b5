#include "scenes/SupportScreens.h"

#include <string>
#include <utility>

#include "economy/BanquePopup.h"
#include "economy/UI_Shop.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "framework/ConfigSettings.h"
#include "framework/MyLocalize.h"
#include "player/FBLinker.h"
#include "scenes/Kit.h"
#include "scenes/SceneObjects.h"
#include "services/support/HDKTManager.h"
#include "services/support/HDKTService.h"
#include "services/support/NavBarScript.h"
#include "ui/screens/ContactUs.h"
#include "ui/screens/SupportViewReponse.h"
#include "ui/screens/UI_Support.h"
#include "ui/toolkit/OpenUrlBtn.h"
#include "ui/toolkit/ReadingMark.h"
#include "ui/toolkit/SafeArea.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

constexpr const char* kFacebookPage = "https://facebook.com/quendal.example";
constexpr engine::Vector2 kQuestionSize{900, 110};
// The ticket view's top margin inside its root, as its manager lays it out when it fills it.
constexpr float kTicketViewTop = 60;
constexpr engine::Vector2 kNavButtonSize{200, 40};
constexpr float kTitleHeight = 70;
constexpr float kAnswerWidth = 940;
constexpr float kAnswerLines = 8;

GameObject* AddButton(const std::string& name, Transform* parent, const std::string& key,
                      engine::Delegate<void()> onClick) {
    return kit::KeyButton(name, parent, key, std::move(onClick)).go;
}

GameObject* BuildQuestion(Transform* parent) {
    auto* go = UiObject("UI_SupportQuestion", parent);
    go->GetComponent<engine::RectTransform>()->sizeDelta = kQuestionSize;
    go->AddComponent<engine::Image>()->sprite = UiSprite("button");
    auto* view = go->AddComponent<SupportViewReponse>();
    go->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(view, &SupportViewReponse::OnClick);
    engine::RichText* question = kit::Label("Question", go->transform(), kit::kSmallTextSize, {},
                                            engine::TextAlignmentOptions::Center);
    kit::Inset(question->gameObject(), kit::kRim.y, kit::kRim.y, kit::kRim.x, kit::kRim.x);
    return go;
}

// The ticket view's bar across its top: Back and Exit at its two ends, on the panel colour.
GameObject* BuildNavBar(Transform* parent) {
    auto* go = UiObject("HDKTNavBar", parent);
    // Across the top of its parent; its bar script sets its height at its start.
    kit::Band(go, 0, 0, 0);
    go->AddComponent<engine::Image>()->color = kit::kPanelColour;
    go->AddComponent<NavBarScript>();
    kit::ButtonParts back =
        kit::KeyButton("Back", go->transform(), "SUPPORT_VIEW_BACK", {}, kit::kPinTextSize);
    kit::AtLeft(back.go, kit::kSpacing, kNavButtonSize);
    kit::ButtonParts exit =
        kit::KeyButton("Exit", go->transform(), "SUPPORT_VIEW_EXIT", {}, kit::kPinTextSize);
    kit::AtRight(exit.go, kit::kSpacing, kNavButtonSize);
    // Each is shown once its listener is set.
    for (GameObject* button : {back.go, exit.go}) button->SetActive(false);
    return go;
}

GameObject* BuildManager(Transform* parent) {
    auto* go = UiObject(HDKTManager::ObjectName, parent);
    Stretch(go);
    auto* manager = go->AddComponent<HDKTManager>();
    manager->useNavBar = true;
    manager->navBarPrefab = kHDKTNavBarTemplate;
    return go;
}

void RegisterOnce(const char* path, engine::Prefab::Builder builder) {
    if (!engine::Prefab::Exists(path)) engine::Prefab::Register(path, std::move(builder));
}

void BuildService() {
    auto* service = GameObject::Create(HDKTService::ObjectName)->AddComponent<HDKTService>();
    auto settings = std::make_shared<HDKTAsset>();
    settings->_hdktID = kHDKTProductId;
    auto config = ConfigSettings::Settings();
    settings->_gameVersion = config && !config->testBuild ? GameVersion::PROD : GameVersion::DEV;
    service->_settings = settings;
    service->_hdktManagerPrefab = kHDKTManagerTemplate;
}

// The help screen over the dimmed story: the question list under its title with Close at its
// foot, and the answer panel that takes the list's place.
void BuildHelpScreen(Transform* canvas) {
    auto* go = UiObject("UI_Support", canvas);
    Stretch(go);
    auto* screen = go->AddComponent<UI_Support>();
    screen->_prefabChoixQuestion = kSupportQuestionTemplate;
    kit::Dim(go->transform());

    GameObject* popup = kit::Panel("SupportPopup", go->transform());
    kit::Inset(popup, kit::kHeaderHeight, kit::kMargin);
    kit::Band(kit::KeyTitle(popup->transform(), kit::kTitleSize, "SUPPORT_FAQ_TITLE",
                            engine::TextAlignmentOptions::Center)
                  ->gameObject(),
              kit::kPadding, kTitleHeight, kit::kPadding);
    GameObject* close = AddButton("CloseBtn", popup->transform(), "CLOSE",
                                  engine::Delegate<void()>::Bind(screen, &UI_Support::Hide));
    kit::AtBottom(close, kit::kPadding, kit::kCloseButtonSize);
    // The questions scroll between the title and Close.
    GameObject* view = UiObject("Questions", popup->transform());
    kit::Inset(view, 2 * kit::kPadding + kTitleHeight, 2 * kit::kPadding + kit::kCloseButtonSize.y,
               kit::kPadding, kit::kPadding);
    GameObject* grid = kit::List("Grid", view->transform());
    screen->_supportPopup = popup;
    screen->_supportPopupGrid = grid;

    GameObject* panel = kit::Panel("PanelReponse", go->transform());
    auto* answer = panel->AddComponent<KorvUI>();
    screen->_panelReponse = answer;
    const float inner = kAnswerWidth - 2 * kit::kPadding;
    auto text = [&](const std::string& name, float size, float lines,
                    engine::TextAlignmentOptions alignment) {
        engine::RichText* label = kit::Label(name, panel->transform(), size, {}, alignment);
        kit::AtTop(label->gameObject(), 0, {inner, size * kit::kLineHeight * lines});
        return label;
    };
    engine::RichText* title = text("Title", kit::kTitleSize, 1, engine::TextAlignmentOptions::Center);
    title->gameObject()->AddComponent<MyLocalize>()->key = "SUPPORT_ANSWER_TITLE";
    ReadingMark::Title(title->gameObject());
    screen->_textQuestion =
        text("Question", kit::kTextSize, 2, engine::TextAlignmentOptions::Top)->gameObject();
    screen->_textReponse =
        text("Reponse", kit::kSmallTextSize, kAnswerLines, engine::TextAlignmentOptions::TopLeft)
            ->gameObject();
    engine::RichText* siCela = text("SiCela", kit::kSmallTextSize, 2, engine::TextAlignmentOptions::Top);
    siCela->gameObject()->AddComponent<MyLocalize>()->key = "SUPPORT_IF_NOT_SOLVED";
    screen->_siCela = siCela->gameObject();
    GameObject* contact = AddButton("ContactUs", panel->transform(), "SUPPORT_CONTACT", {});
    auto* contactUs = contact->AddComponent<ContactUs>();
    contact->GetComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(contactUs, &ContactUs::OnClick);
    screen->_contactUsBtn = contact;
    screen->_fbLiaisonBtn = AddButton("FBLink", panel->transform(), "SUPPORT_FB_LINK", [] {
        if (FBLinker* fb = FBLinker::Instance()) fb->LogIn(true);
    });
    // The link out to the game's page on the social network.
    GameObject* fbPage = AddButton("FBPage", panel->transform(), "SUPPORT_FB_PAGE", {});
    auto* link = fbPage->AddComponent<OpenUrlBtn>();
    link->url = kFacebookPage;
    fbPage->GetComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(link, &OpenUrlBtn::Open);
    screen->_fbPageBtn = fbPage;
    // Opened as the energy alert opens it: the popup puts its close on the back key, so the shop
    // covers the answer until it closes.
    screen->_shopBtn = AddButton("Shop", panel->transform(), "SUPPORT_SHOP", [] {
        if (BanquePopup* banque = BanquePopup::GetInstance()) banque->Open();
        if (UI_Shop* shop = UI_Shop::Instance.get()) shop->Show();
    });
    AddButton("Close", panel->transform(), "CLOSE",
              engine::Delegate<void()>::Bind(screen, &UI_Support::CloseReponse));
    // The answer's action buttons come and go with the answer: the panel keeps to those shown.
    kit::AtCentre(panel, {kAnswerWidth, kAnswerWidth});
    kit::KeepStacked(panel);
}
}  // namespace

void BuildSupportScreens() {
    RegisterOnce(kSupportQuestionTemplate, BuildQuestion);
    RegisterOnce(kHDKTManagerTemplate, BuildManager);
    RegisterOnce(kHDKTNavBarTemplate, BuildNavBar);
    // The canvas "UI": its first child is the root the ticket view opens under, the safe area
    // below the story's header band (the view keeps its own margin from the root's top): the
    // view's bar leaves the sound button and the energy header with its Shop in sight.
    GameObject* ticketRoot = ScreenCanvas("UI", kit::Layer::Support, "TicketViewRoot");
    ticketRoot->GetComponent<engine::RectTransform>()->SetOffsetMax(
        {0, -(kit::kHeaderHeight - kTicketViewTop)});
    Transform* canvas = UiObject("UIRoot", ticketRoot->transform()->parent())->transform();
    Stretch(canvas->gameObject());
    canvas->gameObject()->AddComponent<SafeArea>();
    BuildHelpScreen(canvas);
    BuildService();
}

}  // namespace scenes
