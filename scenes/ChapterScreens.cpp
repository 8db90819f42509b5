#include "scenes/ChapterScreens.h"

#include <algorithm>
#include <array>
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
#include "engine/Text.h"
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
#include "ui/toolkit/CountdownLabel.h"
#include "ui/toolkit/ImageExtended.h"
#include "ui/toolkit/ReadingMark.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/TabsWidget.h"
#include "ui/toolkit/UI_Tooltip.h"
#include "ui/toolkit/VerticalScrollToSelected.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

constexpr float kTileHeight = 170;
constexpr float kTitleHeight = 70;
constexpr float kPopupWidth = 900;
constexpr float kStoryTileHeight = 180;
constexpr engine::Vector2 kThumbnailSize{200, 130};
// A tile's columns: the picture at its left, its texts beside it, its counter or price at its right.
constexpr float kTextLeft = 250;
constexpr float kTextRight = 230;
constexpr engine::Vector2 kPinSize{100, 32};
// A line of a tile's text column: from the tile's top, and its height.
struct TileLine {
    float fromTop;
    float height;
};
constexpr float kStatusHeight = 42;
// A chapter tile: its name over its status; at its right the gained images' counter over what
// is left to find, whose explanation hangs under the tile's foot when tapped.
constexpr TileLine kChapterName{28, 60};
constexpr float kChapterStatusTop = 96;
constexpr float kCounterWidth = kTextRight - 30;
constexpr float kCounterHeight = 110;
constexpr float kCounterTextSize = 36;
constexpr float kCounterNumberHeight = 50;
constexpr float kCounterNoteHeight = 56;
constexpr float kNoteTextSize = 22;
constexpr engine::Vector2 kTipSize{440, 130};
constexpr engine::Vector2 kTipInset{kit::kInset, -60};  // below the tile's foot
constexpr engine::Vector2 kTipTextInset{14, 10};
// A side-story tile: its title over its description and status; at its right its price at the
// top, its expiry at the foot and its "New" pin between.
constexpr TileLine kStoryTitle{12, 52};
constexpr float kDescriptionTextSize = 24;
constexpr TileLine kStoryDescription{64, 68};
constexpr float kStoryStatusTop = 132;
constexpr float kPriceTextSize = 28;
// The tile's rounded ends curve in at its corners: what stands at its right end keeps clear.
constexpr float kTileCorner = 36;
constexpr engine::Vector2 kPriceInset{kit::kRim.x + kTileCorner, 16};
constexpr engine::Vector2 kPriceSize{kTextRight - 40, 44};
constexpr float kExpiryTextSize = 24;
constexpr engine::Vector2 kExpiryInset{kit::kRim.x + kTileCorner, 14};
constexpr engine::Vector2 kExpirySize{kTextRight - 40, 40};
// The stories page's foot: the pack's banner (its text, its price at its right) or the event
// banner (its text, its countdown at its right), and the more-information button beside it.
constexpr float kBannerTextTop = 10;
constexpr float kPackTextLeft = 30;
constexpr float kPackTextRight = 180;
constexpr float kPackPriceInset = 30;
constexpr float kPackPriceWidth = 140;
// Three lines of the longer languages keep off the banner's foot.
constexpr float kEventTextSize = 24;
constexpr float kEventTextLeft = kit::kRim.x;
constexpr float kEventTextRight = 200;
constexpr float kTimeLeftTextSize = 26;
constexpr engine::Vector2 kTimeLeftSize{170, 60};
constexpr float kMoreInfosTextSize = 26;
constexpr engine::Vector2 kNoItemSize{kit::kButtonSize.x + 200, 120};
// A tab: its size, its caption's text size and the size of its "New" pin.
struct TabLook {
    engine::Vector2 size;
    float textSize;
    engine::Vector2 pin;
};
constexpr engine::Vector2 kTabRim{14, 10};
// A tab's pin keeps clear of the picture's rounded corner; its word inside its own margins.
constexpr float kTabCorner = 6;
constexpr engine::Vector2 kTabPinTextInset{6, 2};
constexpr float kTabPinTextSmaller = 10;  // the word's size under the pin's height
// The tab strips of the album and the settings: one-line captions.
constexpr TabLook kTab{kit::kTabSize, 28, {100, 30}};
// The chapter screen's: room for two lines of one size under the pin, so the longer captions
// (the side and event stories, in French) wrap rather than shrink below the others. Four fill
// the strip.
constexpr TabLook kChapterTab{{240, 124}, 24, {112, 32}};
constexpr const char* kChapterTabTemplate = "UI/UI_ChapterTabButton";
// The screen's foot holds its close button.
constexpr float kFootHeight = kit::kMargin + kit::kCloseButtonSize.y + kit::kSpacing;

// A tile of its height, as wide as the list it goes in, in the button picture.
GameObject* Tile(const std::string& name, Transform* parent, float height) {
    auto* go = UiObject(name, parent);
    go->GetComponent<engine::RectTransform>()->sizeDelta = {kit::kButtonSize.x, height};
    return go;
}

// A button without a picture of its own over the tile's row it is placed on; returns its label.
engine::RichText* TextButton(const std::string& name, Transform* parent, engine::Delegate<void()> onClick,
                             float size) {
    kit::ButtonParts parts = kit::Button(name, parent, std::move(onClick), {}, size);
    parts.go->GetComponent<engine::Image>()->color.a = 0;
    kit::Inset(parts.label->gameObject(), 0, 0, 0, 0);
    parts.label->alignment = engine::TextAlignmentOptions::Left;
    return parts.label;
}

GameObject* Thumbnail(Transform* parent, engine::Image*& image) {
    auto* go = UiObject("Thumbnail", parent);
    kit::AtLeft(go, kit::kInset, kThumbnailSize);
    image = go->AddComponent<engine::Image>();
    image->preserveAspect = true;
    return go;
}

// A tile's badge: its pin is a "new" mark at the tile's right, inside its rim, on while one of
// the named entries of the tile's model is there.
NotificationWidget* AddBadge(Transform* parent, const std::vector<std::string>& names) {
    auto* go = UiObject("Badge", parent);
    auto* badge = go->AddComponent<NotificationWidget>();
    badge->_deactivateObjectByDefaultOnHide = false;
    engine::RichText* pin = kit::Label("NewPin", parent, kit::kPinTextSize, i18n::Translate("BADGE_NEW"),
                                       engine::TextAlignmentOptions::Right);
    pin->color = kit::kPinColour;
    kit::AtRight(pin->gameObject(), kit::kRim.x, kPinSize);
    ReadingMark::Mark(pin->gameObject(), {});
    pin->gameObject()->SetActive(false);
    badge->_defaultUILinker._pin = pin->gameObject();
    for (const auto& name : names) badge->_notificationMap.push_back({name, badge->_defaultUILinker});
    return badge;
}

// Status labels, one per status value, all off but the one a tile turns on.
template <size_t N>
void StatusIcons(std::array<engine::Ref<GameObject>, N>& icons, Transform* parent, TileLine line,
                 const std::string& prefix, const char* (*name)(int)) {
    for (size_t i = 0; i < N; ++i) {
        const std::string key = prefix + engine::ToUpperAscii(name(static_cast<int>(i)));
        engine::RichText* label = kit::Label("Status" + std::to_string(i), parent, kit::kSmallTextSize,
                                             i18n::Translate(key), engine::TextAlignmentOptions::Left);
        label->color = kit::kMutedTextColour;
        kit::Span(label->gameObject(), line.fromTop, line.height, kTextLeft, kTextRight);
        label->gameObject()->SetActive(false);
        icons[i] = label->gameObject();
    }
}

const char* ChapterStatusName(int value) {
    return Chapter::ProgressionTypeName(static_cast<Chapter::ProgressionType>(value));
}

// A side-story tile's status objects go by icon, not by status value: the ready-to-read icon comes
// before the to-buy one, so the two statuses swap places in the tile's array.
const char* SideStoryStatusName(int icon) {
    using Status = SideStory::ProgressionType;
    Status status = static_cast<Status>(icon);
    if (status == Status::Available_not_paid)
        status = Status::Available_paid;
    else if (status == Status::Available_paid)
        status = Status::Available_not_paid;
    return SideStory::ProgressionTypeName(status);
}

// A tab's "New" pin: a red pill in its top right corner, inside the picture's rim, over the
// band the caption keeps clear of.
NotificationWidget* AddTabBadge(Transform* tab, const TabLook& look) {
    auto* go = UiObject("Badge", tab);
    auto* badge = go->AddComponent<NotificationWidget>();
    badge->_deactivateObjectByDefaultOnHide = false;
    auto* pin = UiObject("NewPin", tab);
    pin->AddComponent<engine::Image>()->sprite = UiSprite("pin");
    kit::AtTopRight(pin, {kTabRim.x + kTabCorner, kTabRim.y}, look.pin);
    engine::RichText* text = kit::Label("Label", pin->transform(), look.pin.y - kTabPinTextSmaller,
                                        i18n::Translate("BADGE_NEW"), engine::TextAlignmentOptions::Center);
    kit::Inset(text->gameObject(), kTabPinTextInset.y, kTabPinTextInset.y, kTabPinTextInset.x,
               kTabPinTextInset.x);
    ReadingMark::Mark(pin, {});
    pin->SetActive(false);
    badge->_defaultUILinker._pin = pin;
    return badge;
}

GameObject* BuildTabButton(Transform* parent, const TabLook& look) {
    auto* go = UiObject("UI_TabButton", parent);
    go->GetComponent<engine::RectTransform>()->sizeDelta = look.size;
    ReadingMark::Row(go);  // its caption, then its pin
    auto* tab = go->AddComponent<TabButton>();
    tab->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    tab->_deactivateObjectByDefaultOnHide = false;
    tab->set_Image(go->AddComponent<ImageExtended>());
    tab->_image->sprite = UiSprite("button");
    // The press goes to the caption's button, which covers the tab and selects it.
    kit::ButtonParts select =
        kit::Button("Select", go->transform(), Call(tab, &TabButton::SelectTab), {}, look.textSize);
    Stretch(select.go);
    select.go->GetComponent<engine::Image>()->color.a = 0;
    // The caption keeps below the pin's band, inside the picture's rim.
    kit::Inset(select.label->gameObject(), kTabRim.y + look.pin.y, kTabRim.y, kTabRim.x, kTabRim.x);
    tab->_textLabel = select.label;
    tab->_notificationWidget = AddTabBadge(go->transform(), look);
    return go;
}

// A page: a vertical scroll view whose content lays the tiles out top to bottom.
template <class Page>
Page* BuildPage(GameObject* go, const std::string& itemTemplate, float bottom = 0) {
    kit::Inset(go, 0, bottom, 0, 0);
    auto* page = go->AddComponent<Page>();
    page->_itemTemplate = itemTemplate;
    // Awake while hidden: its hide routine runs, and its event tiles go on counting down.
    page->_deactivateObjectByDefaultOnHide = false;
    page->_parentItem = kit::ScrollRows(go)->transform();
    go->AddComponent<VerticalScrollToSelected>();  // a tile reached by pad or keys scrolls into view
    return page;
}

GameObject* BuildSeasonPage(Transform* parent) {
    auto* go = UiObject("UI_ChaptersSeasonWindow", parent);
    BuildPage<UI_ChaptersSeasonWindow>(go, kChapterTileTemplate);
    return go;
}

GameObject* BuildChapterTile(Transform* parent) {
    GameObject* go = Tile("UI_ItemChapterButton", parent, kTileHeight);
    ReadingMark::Row(go);
    auto* tile = go->AddComponent<UI_ItemChapterButton>();
    auto* frame = go->AddComponent<ImageExtended>();
    frame->sprite = UiSprite("button");
    tile->_containerImage = frame;
    engine::Image* thumbnail = nullptr;
    Thumbnail(go->transform(), thumbnail);
    tile->_thumbnail = thumbnail;
    // The chapter's name is the tile's button: a tap asks to play it.
    engine::RichText* name =
        TextButton("Open", go->transform(), Call(tile, &UI_ItemChapterButton::Click), kit::kTextSize);
    GameObject* open = name->transform()->parent()->gameObject();
    kit::Span(open, kChapterName.fromTop, kChapterName.height, kTextLeft, kTextRight);
    tile->_button = open->GetComponent<engine::Button>();
    tile->_textLabel = name;
    StatusIcons(tile->_statusIcons, go->transform(), {kChapterStatusTop, kStatusHeight}, "CHAPTER_STATUS_",
                ChapterStatusName);
    // The gained images: the counter over what is left to find.
    auto* container = UiObject("SecretScenes", go->transform());
    kit::AtRight(container, kit::kRim.x, {kCounterWidth, kCounterHeight});
    tile->_secretScenesContainer = container;
    for (int i = 0; i < 2; ++i) {
        engine::RichText* icon =
            kit::Label(i == 0 ? "ToFind" : "AllFound", container->transform(), kNoteTextSize,
                       i18n::Translate(i == 0 ? "CHAPTER_IMAGES_TO_FIND" : "CHAPTER_IMAGES_ALL_FOUND"),
                       engine::TextAlignmentOptions::Center);
        icon->color = kit::kMutedTextColour;
        kit::AtBottom(icon->gameObject(), 0, {kCounterWidth, kCounterNoteHeight});
        icon->gameObject()->SetActive(false);
        tile->_secretScenesIcons[static_cast<size_t>(i)] = icon->gameObject();
    }
    tile->_secretScenesLabel = kit::Label("Counter", container->transform(), kCounterTextSize, {},
                                          engine::TextAlignmentOptions::Center);
    kit::AtTop(tile->_secretScenesLabel->gameObject(), 0, {kCounterWidth, kCounterNumberHeight});
    // A tap on the counter says what secret scenes are; one tile's explanation shows at a time.
    auto* tipGo = kit::Panel("SecretScenesTooltip", go->transform());
    kit::AtBottomRight(tipGo, kTipInset, kTipSize);
    auto* tip = tipGo->AddComponent<UI_Tooltip>();
    tip->_richText =
        kit::Label("Label", tipGo->transform(), kNoteTextSize, i18n::Translate("SECRET_SCENE_MOREINFOS"));
    kit::Inset(tip->_richText->gameObject(), kTipTextInset.y, kTipTextInset.y, kTipTextInset.x,
               kTipTextInset.x);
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
    constexpr float kBannerHeight = 110;
    constexpr float kFoot = kBannerHeight + kit::kSpacing;
    // The banners share the foot with the more-information button at their right.
    constexpr float kBannerRight = kit::kSmallButtonSize.x + kit::kSpacing;
    auto* go = UiObject("UI_SideStoriesWindow", parent);
    Stretch(go);
    auto* page = go->AddComponent<UI_SideStoriesWindow>();
    page->_itemTemplate = kSideStoryTileTemplate;
    // Awake while hidden: its hide routine runs, and its event tiles go on counting down.
    page->_deactivateObjectByDefaultOnHide = false;
    // The list scrolls above the foot, which it clips nothing of.
    auto* list = UiObject("List", go->transform());
    kit::Inset(list, 0, kFoot, 0, 0);
    page->_parentItem = kit::ScrollRows(list)->transform();
    list->AddComponent<VerticalScrollToSelected>();  // a tile reached by pad or keys scrolls into view
    page->_scrollRect = list->GetComponent<engine::ScrollRect>();
    page->_scrollRectTweener = list->AddComponent<ScrollRectTweener>();

    auto* banner = UiObject("PackBanner", go->transform());
    kit::AlongFoot(banner, 0, kBannerHeight, 0, kBannerRight);
    banner->AddComponent<engine::Image>()->sprite = UiSprite("button");
    banner->AddComponent<engine::Button>()->onClick += Call(page, &UI_SideStoriesWindow::UI_ClickOnBanner);
    page->_banner = banner;
    page->_bannerLabel =
        kit::Label("Label", banner->transform(), kit::kSmallTextSize, {}, engine::TextAlignmentOptions::Left);
    kit::Inset(page->_bannerLabel->gameObject(), kBannerTextTop, kBannerTextTop, kPackTextLeft,
               kPackTextRight);
    page->_bannerPriceLabel = kit::Label("Price", banner->transform(), kit::kSmallTextSize, {},
                                         engine::TextAlignmentOptions::Right);
    kit::AtRight(page->_bannerPriceLabel->gameObject(), kPackPriceInset,
                 {kPackPriceWidth, kBannerHeight - 2 * kBannerTextTop});
    banner->SetActive(false);

    auto* eventBanner = kit::Panel("EventBanner", go->transform(), kit::kRowColour);
    kit::AlongFoot(eventBanner, 0, kBannerHeight, 0, kBannerRight);
    page->_eventStoryBanner = eventBanner;
    eventBanner->AddComponent<DeactivateForTobin290>();  // the temporary events' own script
    page->_eventStoryBannerLabel =
        kit::Label("Label", eventBanner->transform(), kEventTextSize, {}, engine::TextAlignmentOptions::Left);
    kit::Inset(page->_eventStoryBannerLabel->gameObject(), kBannerTextTop, kBannerTextTop, kEventTextLeft,
               kEventTextRight);
    // How long the running events last; the countdown goes once they end.
    auto* timeLeft = UiObject("TimeLeft", eventBanner->transform());
    kit::AtRight(timeLeft, kit::kInset, kTimeLeftSize);
    engine::RichText* timeLeftLabel = kit::Label("Label", timeLeft->transform(), kTimeLeftTextSize, {},
                                                 engine::TextAlignmentOptions::Right);
    Stretch(timeLeftLabel->gameObject());
    auto* timer = timeLeftLabel->gameObject()->AddComponent<TimerText>();
    timeLeftLabel->gameObject()->AddComponent<CountdownLabel>();
    timer->secondesAvantFin = SecondsToFirstEventEnd();
    timeLeft->SetActive(timer->secondesAvantFin > 0);
    eventBanner->SetActive(false);
    auto* noItem = UiObject("NoItem", go->transform());
    kit::AtCentre(noItem, kNoItemSize);
    page->_eventStoryNoItem = noItem;
    page->_eventStoryNoItemLabel = kit::Label("Label", noItem->transform(), kit::kSmallTextSize, {},
                                              engine::TextAlignmentOptions::Center);
    Stretch(page->_eventStoryNoItemLabel->gameObject());
    noItem->SetActive(false);
    kit::ButtonParts more =
        kit::KeyButton("MoreInfos", go->transform(), "STORIES_MORE_INFOS_BUTTON",
                       Call(page, &UI_SideStoriesWindow::UI_ClickOnMoreInfos), kMoreInfosTextSize);
    kit::AtBottomRight(more.go, {0, (kBannerHeight - kit::kSmallButtonSize.y) / 2}, kit::kSmallButtonSize);
    return go;
}

GameObject* BuildSideStoryTile(Transform* parent) {
    GameObject* go = Tile("UI_ItemSideStory", parent, kStoryTileHeight);
    ReadingMark::Row(go);
    auto* tile = go->AddComponent<UI_ItemSideStoryButton>();
    auto* skin = go->AddComponent<ImageExtended>();
    skin->sprite = UiSprite("button");
    tile->_paidStatusImage = skin;
    engine::Image* thumbnail = nullptr;
    Thumbnail(go->transform(), thumbnail);
    // A locked story keeps this picture until it opens to the player.
    thumbnail->sprite = UiSprite("album_locked");
    tile->_thumbnail = thumbnail;
    engine::RichText* title =
        TextButton("Open", go->transform(), Call(tile, &UI_ItemSideStoryButton::Click), kit::kButtonTextSize);
    GameObject* open = title->transform()->parent()->gameObject();
    kit::Span(open, kStoryTitle.fromTop, kStoryTitle.height, kTextLeft, kTextRight);
    tile->_button = open->GetComponent<engine::Button>();
    tile->_titleLabel = title;
    tile->_textLabel = kit::Label("Description", go->transform(), kDescriptionTextSize);
    kit::Span(tile->_textLabel->gameObject(), kStoryDescription.fromTop, kStoryDescription.height, kTextLeft,
              kTextRight);
    StatusIcons(tile->_statusIcons, go->transform(), {kStoryStatusTop, kStatusHeight}, "SIDESTORY_STATUS_",
                SideStoryStatusName);
    auto* price = UiObject("PriceBanner", go->transform());
    kit::AtTopRight(price, kPriceInset, kPriceSize);
    tile->_paidStatusBannerLabel =
        kit::Label("Label", price->transform(), kPriceTextSize, {}, engine::TextAlignmentOptions::Right);
    Stretch(tile->_paidStatusBannerLabel->gameObject());
    auto* expiry = UiObject("ExpiryBanner", go->transform());
    kit::AtBottomRight(expiry, kExpiryInset, kExpirySize);
    tile->_expireStatusBannerLabel =
        kit::Label("Label", expiry->transform(), kExpiryTextSize, {}, engine::TextAlignmentOptions::Right);
    Stretch(tile->_expireStatusBannerLabel->gameObject());
    // An event story's time left, written every second.
    tile->_expireStatusBannerLabel->gameObject()->AddComponent<CountdownLabel>();
    expiry->SetActive(false);
    tile->_notificationWidget = AddBadge(go->transform(), {"Unlocked"});
    return go;
}

void BuildChapters() {
    Transform* canvas = ScreenCanvas("ChaptersCanvas", kit::Layer::Chapters)->transform();
    GameObject* go = kit::Panel("UI_Chapters", canvas, kit::kOpaquePanelColour);
    Stretch(go);
    auto* chapters = go->AddComponent<UI_Chapters>();
    // Awake while hidden: each show selects the current season's tab before it is up, and a tab
    // acts only while it is active.
    chapters->_deactivateObjectByDefaultOnHide = false;
    chapters->_registerBackButtonOnShowHide = true;
    chapters->_itemTabButtonPrefab = kChapterTabTemplate;
    chapters->_tabWindowPrefab = kSeasonPageTemplate;
    chapters->_sideStoryWindowPrefab = kSideStoryPageTemplate;
    // Under the story's energy header, which stays up over the screen.
    engine::RichText* title = kit::KeyTitle(go->transform(), kit::kTitleSize, "CHAPTERS_SCREEN_TITLE",
                                            engine::TextAlignmentOptions::Center);
    kit::Band(title->gameObject(), kit::kHeaderHeight, kTitleHeight);
    kit::ButtonParts close = kit::KeyButton("Close", go->transform(), "CHAPTERS_SCREEN_CLOSE",
                                            Call(static_cast<KorvUI*>(chapters), &KorvUI::Hide));
    kit::AtBottom(close.go, kit::kMargin, kit::kCloseButtonSize);

    constexpr float kTabsTop = kit::kHeaderHeight + kTitleHeight + kit::kSpacing;
    kit::TabbedPages parts = kit::TabsAndPages(go, kTabsTop, kFootHeight);
    // The strip as high as these tabs, the pages under it.
    kit::Band(parts.tabs->transform()->parent()->gameObject(), kTabsTop, kChapterTab.size.y);
    kit::Inset(parts.pages, kTabsTop + kChapterTab.size.y + kit::kSpacing, kFootHeight);
    auto* tabs = parts.tabs->AddComponent<TabsWidget>();
    tabs->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    tabs->_deactivateObjectByDefaultOnHide = false;
    chapters->_parentTabButton = parts.tabs->transform();
    chapters->_parentWindow = parts.pages->transform();
}

void BuildUnlockedSideStory() {
    Transform* canvas = ScreenCanvas("UnlockedSideStoryCanvas", kit::Layer::UnlockedSideStory)->transform();
    auto* go = UiObject("UI_UnlockedSideStory", canvas);
    auto* popup = go->AddComponent<UI_UnlockedSideStory>();
    popup->_registerBackButtonOnShowHide = true;
    GameObject* panel = kit::PopupFrame(go, {kPopupWidth, kPopupWidth});
    // Opaque: the story's picture and text beneath do not show through its empty middle.
    panel->GetComponent<engine::Image>()->color = kit::kOpaquePanelColour;
    constexpr float kColumn = kPopupWidth - 2 * kit::kPadding;
    constexpr float kThumbnailHeight = 360;
    constexpr float kTitleTextSize = 44;
    constexpr float kDescriptionSize = 32;
    constexpr float kDescriptionLines = 3;
    kit::KeyLabel("Header", panel->transform(), kit::kTextSize, "SIDESTORY_UNLOCKED_TITLE",
                  engine::TextAlignmentOptions::Center)
        ->GetComponent<engine::RectTransform>()
        ->sizeDelta = {kColumn, 2 * kit::kLineHeight * kit::kTextSize};
    auto* thumbnail = UiObject("Thumbnail", panel->transform());
    thumbnail->GetComponent<engine::RectTransform>()->sizeDelta = {kColumn, kThumbnailHeight};
    popup->_thumbnail = thumbnail->AddComponent<engine::Image>();
    popup->_thumbnail->preserveAspect = true;
    popup->_sideStoryTitleLabel =
        kit::Title(panel->transform(), kTitleTextSize, {}, engine::TextAlignmentOptions::Center);
    popup->_sideStoryTitleLabel->GetComponent<engine::RectTransform>()->sizeDelta = {
        kColumn, kit::kLineHeight * kTitleTextSize};
    popup->_sideStoryDescriptionLabel = kit::Label("Description", panel->transform(), kDescriptionSize, {},
                                                   engine::TextAlignmentOptions::Top);
    popup->_sideStoryDescriptionLabel->GetComponent<engine::RectTransform>()->sizeDelta = {
        kColumn, kDescriptionLines * kit::kLineHeight * kDescriptionSize};
    kit::KeyButton("GoToChapters", panel->transform(), "SIDESTORY_UNLOCKED_BUTTON",
                   Call(popup, &UI_UnlockedSideStory::GoToChaptersMenu));
    kit::FitStack(panel, kPopupWidth);
}

void RegisterOnce(const char* path, engine::Prefab::Builder builder) {
    if (!engine::Prefab::Exists(path)) engine::Prefab::Register(path, std::move(builder));
}
}  // namespace

void RegisterTabButtonTemplate() {
    RegisterOnce(kTabButtonTemplate, [](Transform* parent) { return BuildTabButton(parent, kTab); });
}

void BuildChapterScreens() {
    RegisterTabButtonTemplate();
    RegisterOnce(kChapterTabTemplate, [](Transform* parent) { return BuildTabButton(parent, kChapterTab); });
    RegisterOnce(kSeasonPageTemplate, BuildSeasonPage);
    RegisterOnce(kChapterTileTemplate, BuildChapterTile);
    RegisterOnce(kSideStoryPageTemplate, BuildStoriesPage);
    RegisterOnce(kSideStoryTileTemplate, BuildSideStoryTile);
    BuildChapters();
    BuildUnlockedSideStory();
}

}  // namespace scenes
