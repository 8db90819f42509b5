#include "scenes/ChapterScreens.h"

#include <string>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "framework/i18n.h"
#include "scenes/SceneObjects.h"
#include "story/UI_UnlockedSideStory.h"
#include "ui/screens/UI_Chapters.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/TabsWidget.h"
#include "ui/toolkit/UI_SelectionWindow.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

// The menu sits beneath the dialogue box (a tap is the box's, and the box's answers are numbered
// first), the chapter screen above the HUD, the unlocked popup above the chapter screen; the
// fade panel and the global popups cover them all.
constexpr int kStoryMenuSortingOrder = 5;
constexpr int kChaptersSortingOrder = 30;
constexpr int kUnlockedSortingOrder = 35;

engine::RichText* Label(const std::string& name, Transform* parent, float size,
                        const std::string& text = {}) {
    auto* label = UiObject(name, parent)->AddComponent<engine::RichText>();
    label->fontSize = size;
    label->text = text;
    return label;
}

// A button with its label; returns the label.
engine::RichText* AddButton(const std::string& name, Transform* parent, engine::Delegate<void()> onClick,
                            const std::string& text = {}) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>()->onClick += std::move(onClick);
    return Label("Label", go->transform(), 36, text);
}

template <class Owner>
engine::Delegate<void()> Call(Owner* owner, void (Owner::*method)()) {
    return engine::Delegate<void()>::Bind(owner, method);
}

GameObject* BuildTile(Transform* parent) {
    auto* go = UiObject("UI_ItemSideStory", parent);
    go->AddComponent<engine::Image>();
    auto* tile = go->AddComponent<SideStoryTileWidget>();
    go->AddComponent<engine::Button>()->onClick += Call(tile, &SideStoryTileWidget::UI_ClickOnTile);
    tile->_label = Label("Label", go->transform(), 34);
    return go;
}

// A tab and its page: the tab stays up (the terminal lists its button); the page shows while
// its tab is selected and stays awake while hidden, so its tiles keep counting.
UI_SelectionWindow* TabAndPage(const std::string& id, const std::string& caption, Transform* tabs,
                               Transform* pages, TabButton** tabOut) {
    auto* tabGo = UiObject(id + "Tab", tabs);
    tabGo->AddComponent<engine::Image>();
    auto* tab = tabGo->AddComponent<TabButton>();
    tab->_id = id;
    tab->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    tab->_deactivateObjectByDefaultOnHide = false;
    tab->_textLabel = Label("Label", tabGo->transform(), 34, caption);
    tabGo->AddComponent<engine::Button>()->onClick += Call(tab, &TabButton::SelectTab);

    auto* pageGo = UiObject(id + "Page", pages);
    Stretch(pageGo);
    auto* page = pageGo->AddComponent<UI_SelectionWindow>();
    page->_deactivateObjectByDefaultOnHide = false;
    auto* content = UiObject("Content", pageGo->transform());
    content->AddComponent<engine::VerticalLayoutGroup>()->spacing = 16;
    page->_parentItem = content->transform();
    page->SetTabButton(tab);
    tab->SetWindowToDisplay(page);
    *tabOut = tab;
    return page;
}

void BuildStoryMenu() {
    Transform* canvas = CanvasObject("StoryMenuCanvas", kStoryMenuSortingOrder)->transform();
    auto* go = UiObject("UI_StoryMenu", canvas);
    auto* menu = go->AddComponent<ChaptersMenuWidget>();
    // It decides every frame whether it is up, so it stays awake while hidden.
    menu->_deactivateObjectByDefaultOnHide = false;
    engine::RichText* label =
        AddButton("Chapters", go->transform(), Call(menu, &ChaptersMenuWidget::OpenChapters),
                  i18n::Translate("CHAPTERS_SCREEN_OPEN"));
    // A small button in the top right corner, over the stage.
    auto* rect = go->GetComponent<engine::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {1, 1};
    rect->anchoredPosition = {-30, -40};
    rect->sizeDelta = {300, 90};
    Stretch(label->transform()->parent()->gameObject())->sizeDelta = {0, 0};
    label->transform()->parent()->gameObject()->GetComponent<engine::Image>()->sprite = UiSprite("button");
    Stretch(label->gameObject());
    label->alignment = engine::TextAlignmentOptions::Center;
    label->fontSize = 32;
}

void BuildChapters() {
    Transform* canvas = CanvasObject("ChaptersCanvas", kChaptersSortingOrder)->transform();
    auto* go = UiObject("UI_Chapters", canvas);
    Stretch(go);
    go->AddComponent<engine::Image>()->color = engine::Color{0.09f, 0.13f, 0.21f, 0.97f};
    auto* chapters = go->AddComponent<UI_Chapters>();
    chapters->_tileTemplate = kSideStoryTileTemplate;
    chapters->_registerBackButtonOnShowHide = true;
    Label("Title", go->transform(), 44, i18n::Translate("CHAPTERS_SCREEN_TITLE"));
    AddButton("Close", go->transform(), Call(static_cast<KorvUI*>(chapters), &KorvUI::Hide),
              i18n::Translate("CHAPTERS_SCREEN_CLOSE"));

    auto* tabsGo = UiObject("Tabs", go->transform());
    tabsGo->AddComponent<engine::HorizontalLayoutGroup>();
    auto* tabs = tabsGo->AddComponent<TabsWidget>();
    tabs->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    tabs->_deactivateObjectByDefaultOnHide = false;
    Transform* pages = UiObject("Pages", go->transform())->transform();

    TabButton* sideTab = nullptr;
    UI_SelectionWindow* sidePage = TabAndPage(UI_Chapters::SideStoryTabId, i18n::Translate("SIDESTORY_TAB"),
                                              tabsGo->transform(), pages, &sideTab);
    TabButton* eventTab = nullptr;
    UI_SelectionWindow* eventPage =
        TabAndPage(UI_Chapters::EventStoryTabId, i18n::Translate("EVENTSTORY_TAB"), tabsGo->transform(),
                   pages, &eventTab);
    chapters->_sideStoryTab = sideTab;
    chapters->_eventStoryTab = eventTab;
    chapters->_sideStoryContainer = sidePage->_parentItem;
    chapters->_eventStoryContainer = eventPage->_parentItem;

    auto* packGo = UiObject("PackBanner", sidePage->transform());
    packGo->AddComponent<engine::Image>();
    packGo->AddComponent<engine::Button>()->onClick += Call(chapters, &UI_Chapters::UI_ClickOnPack);
    chapters->_packBanner = packGo;
    chapters->_packBannerLabel = Label("Label", packGo->transform(), 34);
}

void BuildUnlockedSideStory() {
    Transform* canvas = CanvasObject("UnlockedSideStoryCanvas", kUnlockedSortingOrder)->transform();
    auto* go = UiObject("UI_UnlockedSideStory", canvas);
    Stretch(go);
    go->AddComponent<engine::Image>();
    auto* popup = go->AddComponent<UI_UnlockedSideStory>();
    popup->_registerBackButtonOnShowHide = true;
    Label("Header", go->transform(), 40, i18n::Translate("SIDESTORY_UNLOCKED_TITLE"));
    popup->_thumbnail = UiObject("Thumbnail", go->transform())->AddComponent<engine::Image>();
    popup->_sideStoryTitleLabel = Label("Title", go->transform(), 44);
    popup->_sideStoryDescriptionLabel = Label("Description", go->transform(), 32);
    AddButton("GoToChapters", go->transform(), Call(popup, &UI_UnlockedSideStory::GoToChaptersMenu),
              i18n::Translate("SIDESTORY_UNLOCKED_BUTTON"));
}
}  // namespace

void BuildChapterScreens() {
    if (!engine::Prefab::Exists(kSideStoryTileTemplate))
        engine::Prefab::Register(kSideStoryTileTemplate, BuildTile);
    BuildStoryMenu();
    BuildChapters();
    BuildUnlockedSideStory();
}

}  // namespace scenes
