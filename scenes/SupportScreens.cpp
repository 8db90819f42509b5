#include "scenes/SupportScreens.h"

#include <string>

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
#include "scenes/SceneObjects.h"
#include "services/support/HDKTManager.h"
#include "services/support/HDKTService.h"
#include "services/support/NavBarScript.h"
#include "ui/screens/ContactUs.h"
#include "ui/screens/SupportViewReponse.h"
#include "ui/screens/UI_Support.h"
#include "ui/toolkit/OpenUrlBtn.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

// Over the story's screens, under the global popups (the connection error shows over it).
constexpr int kSupportSortingOrder = 42;
constexpr const char* kFacebookPage = "https://facebook.com/quendal.example";

engine::RichText* Label(const std::string& name, Transform* parent, float size) {
    auto* label = UiObject(name, parent)->AddComponent<engine::RichText>();
    label->fontSize = size;
    return label;
}

void LocalizedLabel(const std::string& name, Transform* parent, float size, const std::string& key) {
    Label(name, parent, size)->gameObject()->AddComponent<MyLocalize>()->key = key;
}

GameObject* AddButton(const std::string& name, Transform* parent, const std::string& key,
                      engine::Delegate<void()> onClick) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>()->onClick += std::move(onClick);
    LocalizedLabel("Label", go->transform(), 36, key);
    return go;
}

GameObject* BuildQuestion(Transform* parent) {
    auto* go = UiObject("UI_SupportQuestion", parent);
    go->AddComponent<engine::Image>()->sprite = UiSprite("button");
    auto* view = go->AddComponent<SupportViewReponse>();
    go->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(view, &SupportViewReponse::OnClick);
    Stretch(Label("Question", go->transform(), 32)->gameObject());
    go->GetComponent<engine::RectTransform>()->sizeDelta = {800, 100};
    return go;
}

GameObject* BuildNavBar(Transform* parent) {
    auto* go = UiObject("HDKTNavBar", parent);
    auto* rect = go->GetComponent<engine::RectTransform>();
    rect->anchorMin = {0, 1};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 1};
    go->AddComponent<engine::Image>();
    go->AddComponent<NavBarScript>();
    for (auto [name, key] :
         {std::pair{"Back", "SUPPORT_VIEW_BACK"}, std::pair{"Exit", "SUPPORT_VIEW_EXIT"}}) {
        auto* button = UiObject(name, go->transform());
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>();
        LocalizedLabel("Label", button->transform(), 28, key);
        button->SetActive(false);  // shown once its listener is set
    }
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

void BuildHelpScreen(Transform* canvas) {
    auto* go = UiObject("UI_Support", canvas);
    Stretch(go);
    auto* screen = go->AddComponent<UI_Support>();
    screen->_prefabChoixQuestion = kSupportQuestionTemplate;

    auto* popup = UiObject("SupportPopup", go->transform());
    popup->AddComponent<engine::Image>();
    Stretch(popup);
    LocalizedLabel("Title", popup->transform(), 48, "SUPPORT_FAQ_TITLE");
    AddButton("CloseBtn", popup->transform(), "CLOSE",
              engine::Delegate<void()>::Bind(screen, &UI_Support::Hide));
    auto* grid = UiObject("Grid", popup->transform());
    grid->AddComponent<engine::VerticalLayoutGroup>();
    screen->_supportPopup = popup;
    screen->_supportPopupGrid = grid;

    auto* panel = UiObject("PanelReponse", go->transform());
    panel->AddComponent<engine::Image>();
    auto* answer = panel->AddComponent<KorvUI>();
    screen->_panelReponse = answer;
    LocalizedLabel("Title", panel->transform(), 44, "SUPPORT_ANSWER_TITLE");
    screen->_textQuestion = Label("Question", panel->transform(), 36)->gameObject();
    screen->_textReponse = Label("Reponse", panel->transform(), 32)->gameObject();
    auto* siCela = UiObject("SiCela", panel->transform());
    siCela->AddComponent<engine::RichText>()->fontSize = 30;
    siCela->AddComponent<MyLocalize>()->key = "SUPPORT_IF_NOT_SOLVED";
    screen->_siCela = siCela;
    auto* contact = UiObject("ContactUs", panel->transform());
    contact->AddComponent<engine::Image>();
    auto* contactUs = contact->AddComponent<ContactUs>();
    contact->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(contactUs, &ContactUs::OnClick);
    LocalizedLabel("Label", contact->transform(), 36, "SUPPORT_CONTACT");
    screen->_contactUsBtn = contact;
    screen->_fbLiaisonBtn = AddButton("FBLink", panel->transform(), "SUPPORT_FB_LINK", [] {
        if (FBLinker* fb = FBLinker::Instance()) fb->LogIn(true);
    });
    // The link out to the game's page on the social network.
    auto* fbPage = UiObject("FBPage", panel->transform());
    fbPage->AddComponent<engine::Image>();
    auto* link = fbPage->AddComponent<OpenUrlBtn>();
    link->url = kFacebookPage;
    fbPage->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(link, &OpenUrlBtn::Open);
    LocalizedLabel("Label", fbPage->transform(), 36, "SUPPORT_FB_PAGE");
    screen->_fbPageBtn = fbPage;
    screen->_shopBtn = AddButton("Shop", panel->transform(), "SUPPORT_SHOP", [] {
        if (UI_Shop* shop = UI_Shop::Instance.get()) shop->Show();
    });
    AddButton("Close", panel->transform(), "CLOSE",
              engine::Delegate<void()>::Bind(screen, &UI_Support::CloseReponse));
    Column(panel, {900, 1500});
}
}  // namespace

void BuildSupportScreens() {
    RegisterOnce(kSupportQuestionTemplate, BuildQuestion);
    RegisterOnce(kHDKTManagerTemplate, BuildManager);
    RegisterOnce(kHDKTNavBarTemplate, BuildNavBar);
    // The canvas "UI": its first child, the safe panel, is the root the ticket view opens under.
    Transform* canvas = ScreenCanvas("UI", kSupportSortingOrder, "UIRoot")->transform();
    BuildHelpScreen(canvas);
    BuildService();
}

}  // namespace scenes
