#include "scenes/ChapterScreens.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "engine/ScrollRect.h"
#include "engine/Toggle.h"
#include "framework/i18n.h"
#include "scenes/Kit.h"
#include "scenes/SceneObjects.h"
#include "story/Chapter.h"
#include "story/DeactivateForTobin290.h"
#include "story/Progression.h"
#include "story/SideStory.h"
#include "story/UI_UnlockedSideStory.h"
#include "ui/screens/NotificationWidget.h"
#include "ui/screens/ScrollRectTweener.h"
#include "ui/screens/TimerText.h"
#include "ui/screens/UI_Chapters.h"
#include "ui/screens/UI_ChaptersSeasonWindow.h"
#include "ui/screens/UI_ItemChapterButton.h"
#include "ui/screens/UI_ItemSideStoryButton.h"
#include "ui/screens/UI_SideStoriesWindow.h"
#include "ui/toolkit/ImageExtended.h"
#include "ui/toolkit/LayoutContainerResizerProcessScript.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/TabsWidget.h"
#include "ui/toolkit/UI_Tooltip.h"
#include "ui/toolkit/VerticalScrollToSelected.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

// The menu sits beneath the dialogue box (a tap is the box's, and the box's answers are numbered
// first), the chapter screen above the HUD, the unlocked popup above the chapter screen; the
// fade panel and the global popups cover them all.
constexpr int kChaptersSortingOrder = 30;
constexpr int kUnlockedSortingOrder = 35;

constexpr engine::Vector2 kTileSize{680, 170};
constexpr engine::Vector2 kThumbnailSize{200, 130};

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

// Lays the list out again (and fits the list's height) each time the screen's show ends.
void FitOnShow(KorvUI* ui, engine::LayoutGroup* layout) {
    auto* fit = layout->gameObject()->AddComponent<LayoutContainerResizerProcessScript>();
    fit->_layout = layout;
    ui->_processScripts.emplace_back(fit);
}

// A badge: its pin is a "new" mark beside what it marks, on while the badge is: for a tile bound
// to its model's badges, while one of the named entries is there; for a tab, while a tile has one.
NotificationWidget* AddBadge(Transform* parent, engine::Vector2 anchor, engine::Vector2 position,
                             const std::vector<std::string>& names = {}) {
    auto* go = UiObject("Badge", parent);
    auto* badge = go->AddComponent<NotificationWidget>();
    badge->_deactivateObjectByDefaultOnHide = false;
    engine::RichText* pin = Label("NewPin", parent, 26, i18n::Translate("BADGE_NEW"));
    pin->color = engine::Color{1, 0.35f, 0.3f, 1};
    Place(pin->gameObject(), anchor, position, {110, 40});
    pin->gameObject()->SetActive(false);
    badge->_defaultUILinker._pin = pin->gameObject();
    for (const auto& name : names) badge->_notificationMap.push_back({name, badge->_defaultUILinker});
    return badge;
}

// Status labels, one per status value, all off but the one a tile turns on.
template <size_t N>
void StatusIcons(std::array<engine::Ref<GameObject>, N>& icons, Transform* parent, const std::string& prefix,
                 const char* (*name)(int)) {
    for (size_t i = 0; i < N; ++i) {
        std::string key = prefix;
        for (const char* c = name(static_cast<int>(i)); *c; ++c)
            key += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        engine::RichText* label = Label("Status" + std::to_string(i), parent, 28, i18n::Translate(key));
        Place(label->gameObject(), {0, 1}, {230, -80}, {300, 40});
        label->gameObject()->SetActive(false);
        icons[i] = label->gameObject();
    }
}

const char* ChapterStatusName(int value) {
    return Chapter::ProgressionTypeName(static_cast<Chapter::ProgressionType>(value));
}

const char* SideStoryStatusName(int value) {
    return SideStory::ProgressionTypeName(static_cast<SideStory::ProgressionType>(value));
}

GameObject* BuildTabButton(Transform* parent) {
    auto* go = UiObject("UI_TabButton", parent);
    go->GetComponent<engine::RectTransform>()->sizeDelta = {220, 80};
    auto* tab = go->AddComponent<TabButton>();
    tab->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    tab->_deactivateObjectByDefaultOnHide = false;
    tab->set_Image(go->AddComponent<ImageExtended>());
    tab->_image->sprite = UiSprite("button");
    // The press goes to the caption's button, which selects the tab.
    engine::RichText* caption = AddButton("Select", go->transform(), Call(tab, &TabButton::SelectTab));
    Stretch(caption->transform()->parent()->gameObject());
    caption->transform()->parent()->gameObject()->GetComponent<engine::Image>()->color.a = 0;
    Stretch(caption->gameObject());
    caption->fontSize = 28;
    caption->alignment = engine::TextAlignmentOptions::Center;
    tab->_textLabel = caption;
    tab->_notificationWidget = AddBadge(go->transform(), {1, 1}, {0, 20});
    return go;
}

// A page: a vertical scroll view whose content lays the tiles out top to bottom.
template <class Page>
Page* BuildPage(GameObject* go, const std::string& itemTemplate) {
    Stretch(go)->sizeDelta = {0, -260};
    go->GetComponent<engine::RectTransform>()->anchoredPosition = {0, -100};
    auto* page = go->AddComponent<Page>();
    page->_itemTemplate = itemTemplate;
    // Awake while hidden: its hide routine runs, and its event tiles go on counting down.
    page->_deactivateObjectByDefaultOnHide = false;
    auto* scroll = go->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    auto* content = UiObject("Content", go->transform());
    auto* rect = content->GetComponent<engine::RectTransform>();
    rect->anchorMin = {0, 1};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 1};
    rect->sizeDelta = {0, 1200};
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = 12;
    FitOnShow(page, layout);
    scroll->content = rect;
    scroll->viewport = go->GetComponent<engine::RectTransform>();
    page->_parentItem = content->transform();
    go->AddComponent<VerticalScrollToSelected>();  // a tile reached by pad or keys scrolls into view
    return page;
}

GameObject* BuildSeasonPage(Transform* parent) {
    auto* go = UiObject("UI_ChaptersSeasonWindow", parent);
    BuildPage<UI_ChaptersSeasonWindow>(go, kChapterTileTemplate);
    return go;
}

GameObject* BuildChapterTile(Transform* parent) {
    auto* go = UiObject("UI_ItemChapterButton", parent);
    go->GetComponent<engine::RectTransform>()->sizeDelta = kTileSize;
    auto* tile = go->AddComponent<UI_ItemChapterButton>();
    auto* frame = go->AddComponent<ImageExtended>();
    frame->sprite = UiSprite("button");
    tile->_containerImage = frame;
    auto* thumbnail = UiObject("Thumbnail", go->transform());
    Place(thumbnail, {0, 0.5f}, {15, 0}, kThumbnailSize);
    tile->_thumbnail = thumbnail->AddComponent<engine::Image>();
    tile->_thumbnail->preserveAspect = true;
    // The chapter's name is the tile's button: a tap asks to play it.
    engine::RichText* name = AddButton("Open", go->transform(), Call(tile, &UI_ItemChapterButton::Click));
    GameObject* open = name->transform()->parent()->gameObject();
    Place(open, {0, 1}, {230, -15}, {300, 60});
    open->GetComponent<engine::Image>()->color.a = 0;
    Stretch(name->gameObject());
    tile->_button = open->GetComponent<engine::Button>();
    tile->_textLabel = name;
    StatusIcons(tile->_statusIcons, go->transform(), "CHAPTER_STATUS_", ChapterStatusName);
    auto* container = UiObject("SecretScenes", go->transform());
    Place(container, {1, 0.5f}, {-20, 0}, {150, 70});
    tile->_secretScenesContainer = container;
    for (int i = 0; i < 2; ++i) {
        engine::RichText* icon =
            Label(i == 0 ? "ToFind" : "AllFound", container->transform(), 20,
                  i18n::Translate(i == 0 ? "CHAPTER_IMAGES_TO_FIND" : "CHAPTER_IMAGES_ALL_FOUND"));
        Place(icon->gameObject(), {0, 0}, {0, 0}, {150, 28});
        icon->gameObject()->SetActive(false);
        tile->_secretScenesIcons[static_cast<size_t>(i)] = icon->gameObject();
    }
    tile->_secretScenesLabel = Label("Counter", container->transform(), 30);
    Place(tile->_secretScenesLabel->gameObject(), {0, 1}, {0, 0}, {150, 34});
    // A tap on the counter says what secret scenes are; one tile's explanation shows at a time.
    auto* tipGo = UiObject("SecretScenesTooltip", go->transform());
    Place(tipGo, {1, 0}, {-20, -60}, {440, 130});
    tipGo->AddComponent<engine::Image>()->color = engine::Color{0.05f, 0.06f, 0.1f, 0.95f};
    auto* tip = tipGo->AddComponent<UI_Tooltip>();
    tip->_richText = Label("Label", tipGo->transform(), 22, i18n::Translate("SECRET_SCENE_MOREINFOS"));
    Stretch(tip->_richText->gameObject());
    auto* explain = container->AddComponent<engine::Toggle>();
    explain->SetIsOnWithoutNotify(true);  // off shows the explanation, on hides it
    explain->onValueChanged += engine::Delegate<void(bool)>(
        [tip = engine::Ref<UI_Tooltip>(tip), explain = engine::Ref<engine::Toggle>(explain)](bool) {
            if (tip) tip->UIClick_OnToggleChangeState(explain.get());
        });
    return go;
}

// Seconds until the first of the running events ends; 0 when none runs.
float SecondsToFirstEventEnd() {
    float first = 0;
    const auto now = SideStory::UtcNow();
    for (const auto& story : Progression::Instance()->EventStories()) {
        if (!story || !story->IsEventStory()) continue;
        float left = std::chrono::duration<float>(story->ExpirationDate() - now).count();
        if (left > 0 && (first == 0 || left < first)) first = left;
    }
    return first;
}

GameObject* BuildStoriesPage(Transform* parent) {
    auto* go = UiObject("UI_SideStoriesWindow", parent);
    auto* page = BuildPage<UI_SideStoriesWindow>(go, kSideStoryTileTemplate);
    page->_scrollRect = go->GetComponent<engine::ScrollRect>();
    page->_scrollRectTweener = go->AddComponent<ScrollRectTweener>();

    auto* banner = UiObject("PackBanner", go->transform());
    Place(banner, {0.5f, 0}, {0, 10}, {680, 110});
    banner->AddComponent<engine::Image>()->sprite = UiSprite("button");
    banner->AddComponent<engine::Button>()->onClick += Call(page, &UI_SideStoriesWindow::UI_ClickOnBanner);
    page->_banner = banner;
    page->_bannerLabel = Label("Label", banner->transform(), 30);
    page->_bannerPriceLabel = Label("Price", banner->transform(), 30);
    banner->SetActive(false);

    auto* eventBanner = UiObject("EventBanner", go->transform());
    Place(eventBanner, {0.5f, 0}, {0, 10}, {680, 80});
    page->_eventStoryBanner = eventBanner;
    eventBanner->AddComponent<DeactivateForTobin290>();  // the temporary events' own script
    page->_eventStoryBannerLabel = Label("Label", eventBanner->transform(), 28);
    // How long the running events last; the countdown goes once they end.
    auto* timeLeft = UiObject("TimeLeft", eventBanner->transform());
    Place(timeLeft, {1, 0.5f}, {-10, 0}, {220, 60});
    engine::RichText* timeLeftLabel = Label("Label", timeLeft->transform(), 26);
    Stretch(timeLeftLabel->gameObject());
    auto* timer = timeLeftLabel->gameObject()->AddComponent<TimerText>();
    timer->secondesAvantFin = SecondsToFirstEventEnd();
    timeLeft->SetActive(timer->secondesAvantFin > 0);
    eventBanner->SetActive(false);
    auto* noItem = UiObject("NoItem", go->transform());
    Place(noItem, {0.5f, 0.5f}, {0, 0}, {680, 100});
    page->_eventStoryNoItem = noItem;
    page->_eventStoryNoItemLabel = Label("Label", noItem->transform(), 30);
    noItem->SetActive(false);
    engine::RichText* more =
        AddButton("MoreInfos", go->transform(), Call(page, &UI_SideStoriesWindow::UI_ClickOnMoreInfos),
                  i18n::Translate("STORIES_MORE_INFOS_BUTTON"));
    more->fontSize = 26;
    more->alignment = engine::TextAlignmentOptions::Center;
    Stretch(more->gameObject());
    GameObject* moreButton = more->transform()->parent()->gameObject();
    Place(moreButton, {1, 1}, {-10, 60}, {280, 56});
    moreButton->GetComponent<engine::Image>()->sprite = UiSprite("button");
    return go;
}

GameObject* BuildSideStoryTile(Transform* parent) {
    auto* go = UiObject("UI_ItemSideStory", parent);
    go->GetComponent<engine::RectTransform>()->sizeDelta = kTileSize;
    auto* tile = go->AddComponent<UI_ItemSideStoryButton>();
    auto* skin = go->AddComponent<ImageExtended>();
    skin->sprite = UiSprite("button");
    tile->_paidStatusImage = skin;
    auto* thumbnail = UiObject("Thumbnail", go->transform());
    Place(thumbnail, {0, 0.5f}, {15, 0}, kThumbnailSize);
    tile->_thumbnail = thumbnail->AddComponent<engine::Image>();
    tile->_thumbnail->preserveAspect = true;
    engine::RichText* title = AddButton("Open", go->transform(), Call(tile, &UI_ItemSideStoryButton::Click));
    GameObject* open = title->transform()->parent()->gameObject();
    Place(open, {0, 1}, {230, -10}, {430, 50});
    open->GetComponent<engine::Image>()->color.a = 0;
    Stretch(title->gameObject());
    tile->_button = open->GetComponent<engine::Button>();
    tile->_titleLabel = title;
    tile->_textLabel = Label("Description", go->transform(), 22);
    Place(tile->_textLabel->gameObject(), {0, 1}, {230, -120}, {430, 40});
    StatusIcons(tile->_statusIcons, go->transform(), "SIDESTORY_STATUS_", SideStoryStatusName);
    auto* price = UiObject("PriceBanner", go->transform());
    Place(price, {1, 1}, {-10, -10}, {150, 40});
    tile->_paidStatusBannerLabel = Label("Label", price->transform(), 26);
    auto* expiry = UiObject("ExpiryBanner", go->transform());
    Place(expiry, {1, 0}, {-10, 10}, {260, 40});
    tile->_expireStatusBannerLabel = Label("Label", expiry->transform(), 24);
    expiry->SetActive(false);
    tile->_notificationWidget = AddBadge(go->transform(), {1, 0.5f}, {-10, 0}, {"Unlocked"});
    return go;
}

void BuildChapters() {
    Transform* canvas = ScreenCanvas("ChaptersCanvas", kChaptersSortingOrder)->transform();
    auto* go = UiObject("UI_Chapters", canvas);
    Stretch(go);
    go->AddComponent<engine::Image>()->color = engine::Color{0.09f, 0.13f, 0.21f, 0.97f};
    auto* chapters = go->AddComponent<UI_Chapters>();
    // Awake while hidden: each show selects the current season's tab before it is up, and a tab
    // acts only while it is active.
    chapters->_deactivateObjectByDefaultOnHide = false;
    chapters->_registerBackButtonOnShowHide = true;
    chapters->_itemTabButtonPrefab = kTabButtonTemplate;
    chapters->_tabWindowPrefab = kSeasonPageTemplate;
    chapters->_sideStoryWindowPrefab = kSideStoryPageTemplate;
    Place(Label("Title", go->transform(), 44, i18n::Translate("CHAPTERS_SCREEN_TITLE"))->gameObject(),
          {0.5f, 1}, {0, -20}, {680, 60});
    engine::RichText* close =
        AddButton("Close", go->transform(), Call(static_cast<KorvUI*>(chapters), &KorvUI::Hide),
                  i18n::Translate("CHAPTERS_SCREEN_CLOSE"));
    GameObject* closeButton = close->transform()->parent()->gameObject();
    Place(closeButton, {0.5f, 0}, {0, 20}, {400, 90});
    closeButton->GetComponent<engine::Image>()->sprite = UiSprite("button");
    Stretch(close->gameObject());
    close->alignment = engine::TextAlignmentOptions::Center;

    GameObject* tabsGo = kit::TabStrip(go->transform(), {0.5f, 1}, {0, -90}, {700, 80});
    auto* bar = tabsGo->GetComponent<engine::HorizontalLayoutGroup>();
    bar->spacing = 8;
    FitOnShow(chapters, bar);
    auto* tabs = tabsGo->AddComponent<TabsWidget>();
    tabs->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    tabs->_deactivateObjectByDefaultOnHide = false;
    chapters->_parentTabButton = tabsGo->transform();
    auto* pages = UiObject("Pages", go->transform());
    Stretch(pages);
    chapters->_parentWindow = pages->transform();
}

void BuildUnlockedSideStory() {
    Transform* canvas = ScreenCanvas("UnlockedSideStoryCanvas", kUnlockedSortingOrder)->transform();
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

void RegisterOnce(const char* path, engine::Prefab::Builder builder) {
    if (!engine::Prefab::Exists(path)) engine::Prefab::Register(path, std::move(builder));
}
}  // namespace

void RegisterTabButtonTemplate() {
    RegisterOnce(kTabButtonTemplate, BuildTabButton);
}

void BuildChapterScreens() {
    RegisterTabButtonTemplate();
    RegisterOnce(kSeasonPageTemplate, BuildSeasonPage);
    RegisterOnce(kChapterTileTemplate, BuildChapterTile);
    RegisterOnce(kSideStoryPageTemplate, BuildStoriesPage);
    RegisterOnce(kSideStoryTileTemplate, BuildSideStoryTile);
    BuildChapters();
    BuildUnlockedSideStory();
}

}  // namespace scenes
