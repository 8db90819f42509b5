#include "scenes/AlbumScreens.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/RichText.h"
#include "engine/ScrollRect.h"
#include "framework/i18n.h"
#include "platform/scrollsnap/ScrollSnap.h"
#include "scenes/ChapterScreens.h"
#include "scenes/Kit.h"
#include "scenes/SceneObjects.h"
#include "ui/screens/AlbumItemWidget.h"
#include "ui/screens/ClickToZoom.h"
#include "ui/screens/NotificationWidget.h"
#include "ui/screens/Screenshot.h"
#include "ui/screens/ScrollRectTweener.h"
#include "ui/screens/UI_Album.h"
#include "ui/screens/UI_AlbumSecretScenes.h"
#include "ui/screens/UI_AlbumSecretScenesDiaporama.h"
#include "ui/screens/UI_AlbumSecretScenesSeasonWindow.h"
#include "ui/screens/UI_ItemSecretSceneButton.h"
#include "ui/toolkit/ReadingMark.h"
#include "ui/toolkit/TabsWidget.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

constexpr float kTileHeight = 170;
// How far the tile picture's rim reaches in from its top and bottom edges.
constexpr float kTileRim = 16;
constexpr float kThumbnailSide = 140;
// A tile's columns: the picture at its left, its texts beside it, its badge at its right.
constexpr float kTextLeft = 190;
constexpr float kTextRight = 170;
// Inside a tile, from its top: the Open button, then the chapter's line; a locked image's
// condition laid over the texts, its label inside its own margins; the "New" pin at the right.
constexpr float kOpenTextSize = 30;
constexpr float kOpenTop = kTileRim + 8;
constexpr float kOpenHeight = 66;
constexpr float kChapterTextSize = 28;
constexpr float kChapterTop = kOpenTop + kOpenHeight + 10;
constexpr float kChapterHeight = 42;
constexpr float kConditionTextSize = 26;
constexpr float kConditionGap = 10;  // the condition's panel reaches this far past the texts' column
constexpr engine::Vector2 kConditionInset{16, 8};
constexpr engine::Vector2 kPinSize{kTextRight - 40, 40};
constexpr float kTitleHeight = 70;
constexpr float kSubtitleHeight = 56;
constexpr float kCounterHeight = 50;
constexpr float kCounterTextSize = 34;
constexpr float kCounterGap = 16;  // between the counter's caption and its figures
// A slide of the slideshow: its title, the image with the zoom hint under it, the description
// at its foot.
constexpr float kSlideTitleTextSize = 36;
constexpr float kSlideTitleTop = 10;
constexpr float kSlideTitleHeight = 56;
constexpr engine::Vector2 kSlideImageSize{600, 600};
constexpr engine::Vector2 kSlideImageOffset{0, 20};
constexpr float kHintTextSize = 26;
constexpr engine::Vector2 kHintSize{600, 40};
constexpr float kHintUnderImage = 50;
constexpr float kDescriptionTextSize = 28;
constexpr float kDescriptionBottom = 10;
constexpr engine::Vector2 kDescriptionSize{kit::kButtonSize.x + 200, 80};
constexpr engine::Vector2 kPageCounterSize{200, kit::kSmallButtonSize.y};
constexpr float kArrowRow = kit::kSmallButtonSize.y + kit::kSpacing;
// The screen's foot holds its close button.
constexpr float kFootHeight = kit::kMargin + kit::kCloseButtonSize.y + kit::kSpacing;

GameObject* BuildSeasonPage(Transform* parent) {
    auto* go = UiObject("UI_AlbumSecretScenesSeasonWindow", parent);
    Stretch(go);
    auto* page = go->AddComponent<UI_AlbumSecretScenesSeasonWindow>();
    page->_itemTemplate = kSecretSceneTileTemplate;
    page->_deactivateObjectByDefaultOnHide = false;  // awake while hidden: its hide routine runs
    // The count of the season's images found follows its caption, as on a chapter's tile: read
    // with what it counts, not as a pin of the tab above it.
    GameObject* band = UiObject("CounterRow", go->transform());
    kit::Band(band, 0, kCounterHeight, 0);
    ReadingMark::Row(band);
    auto half = [](engine::RichText* label, float from, float to) {
        auto* r = label->gameObject()->GetComponent<engine::RectTransform>();
        r->anchorMin = {from, 0};
        r->anchorMax = {to, 1};
        r->pivot = {0.5f, 0.5f};
        r->sizeDelta = {-kCounterGap, 0};
        r->anchoredPosition = {from == 0 ? -kCounterGap / 2 : kCounterGap / 2, 0};
    };
    half(kit::KeyLabel("Caption", band->transform(), kCounterTextSize, "CHAPTER_IMAGES_TO_FIND",
                       engine::TextAlignmentOptions::Right),
         0, 0.5f);
    page->_unlockScoringLabel =
        kit::Label("Counter", band->transform(), kCounterTextSize, {}, engine::TextAlignmentOptions::Left);
    half(page->_unlockScoringLabel.get(), 0.5f, 1);
    auto* view = UiObject("View", go->transform());
    kit::Inset(view, kCounterHeight + kit::kSpacing / 2, 0, 0, 0);
    page->_parentItem = kit::ScrollRows(view)->transform();
    page->_scrollRect = view->GetComponent<engine::ScrollRect>();
    page->_scrollRectTweener = view->AddComponent<ScrollRectTweener>();
    return go;
}

GameObject* BuildTile(Transform* parent) {
    auto* go = UiObject("UI_ItemSecretSceneButton", parent);
    ReadingMark::Row(go);
    go->GetComponent<engine::RectTransform>()->sizeDelta = {kit::kButtonSize.x, kTileHeight};
    go->AddComponent<engine::Image>()->sprite = UiSprite("button");
    auto* tile = go->AddComponent<UI_ItemSecretSceneButton>();
    auto* thumbnail = UiObject("Thumbnail", go->transform());
    kit::AtLeft(thumbnail, kit::kInset, {kThumbnailSide, kThumbnailSide});
    tile->_thumbnail = thumbnail->AddComponent<engine::Image>();
    tile->_thumbnail->preserveAspect = true;
    tile->_defaultSprite = engine::Resources::LoadSprite(kAlbumLockedSprite);
    if (tile->_defaultSprite) tile->_defaultSprite->name = "UI/album_locked";  // the lock's art
    // Its caption says what a tap does: show a gained image, or how to gain a locked one.
    // The button and the chapter's line under it share the height inside the tile's rim.
    kit::ButtonParts open =
        kit::Button("Open", go->transform(), Call(tile, &UI_ItemSecretSceneButton::Click), {}, kOpenTextSize);
    kit::Span(open.go, kOpenTop, kOpenHeight, kTextLeft, kTextRight);
    tile->_openLabel = open.label;
    tile->_chapterIdLabel = kit::Label("Chapter", go->transform(), kChapterTextSize);
    tile->_chapterIdLabel->color = kit::kMutedTextColour;
    kit::Span(tile->_chapterIdLabel->gameObject(), kChapterTop, kChapterHeight, kTextLeft, kTextRight);
    // How to gain a locked image, over the tile's texts when its button asks. It lies over that
    // button, so it takes the tap that closes it itself.
    auto* condition = kit::Panel("LockedCondition", go->transform());
    kit::Inset(condition, kTileRim, kTileRim, kTextLeft - kConditionGap, kTileRim + kConditionGap);
    condition->AddComponent<engine::Button>()->onClick += Call(tile, &UI_ItemSecretSceneButton::Click);
    auto* panel = condition->AddComponent<KorvUI>();
    tile->_lockedConditionUI = panel;
    tile->_lockedConditionLabel = kit::Label("Label", condition->transform(), kConditionTextSize);
    kit::Inset(tile->_lockedConditionLabel->gameObject(), kConditionInset.y, kConditionInset.y,
               kConditionInset.x, kConditionInset.x);
    auto* badge = UiObject("Badge", go->transform())->AddComponent<NotificationWidget>();
    badge->_deactivateObjectByDefaultOnHide = false;
    engine::RichText* pin = kit::Label("NewPin", go->transform(), kit::kPinTextSize,
                                       i18n::Translate("BADGE_NEW"), engine::TextAlignmentOptions::Right);
    pin->color = kit::kPinColour;
    kit::AtRight(pin->gameObject(), kit::kRim.x, kPinSize);
    ReadingMark::Mark(pin->gameObject(), {});
    pin->gameObject()->SetActive(false);
    badge->_defaultUILinker._pin = pin->gameObject();
    badge->_notificationMap.push_back({"Unlocked", badge->_defaultUILinker});
    tile->_notificationWidget = badge;
    return go;
}

GameObject* BuildSlide(Transform* parent) {
    auto* go = UiObject("AlbumItemWidget", parent);
    auto* page = go->AddComponent<AlbumItemWidget>();
    page->_displayState = KorvUI::DisplayStateAttribute::SHOWN;  // the slideshow shows its pages
    page->_deactivateObjectByDefaultOnHide = false;
    page->_titleLabel =
        kit::Title(go->transform(), kSlideTitleTextSize, {}, engine::TextAlignmentOptions::Center);
    kit::Band(page->_titleLabel->gameObject(), kSlideTitleTop, kSlideTitleHeight);
    auto* image = UiObject("Image", go->transform());
    kit::AtCentre(image, kSlideImageSize, kSlideImageOffset);
    page->_image = image->AddComponent<engine::Image>();
    page->_image->preserveAspect = true;
    auto* zoom = image->AddComponent<ClickToZoom>();
    page->_clickToZoomScript = zoom;
    zoom->sonOuverture = std::make_shared<engine::AudioClip>(engine::AudioClip{"ui_open", 0.4f});
    // In the terminal a tap on the image is a button; two quick ones open the viewer.
    image->AddComponent<engine::Button>()->onClick += Call(zoom, &ClickToZoom::Click);
    engine::RichText* hint = kit::KeyLabel("Label", image->transform(), kHintTextSize,
                                           "ALBUM_TAP_TWICE_TO_ZOOM", engine::TextAlignmentOptions::Center);
    kit::AtBottom(hint->gameObject(), -kHintUnderImage, kHintSize);
    page->_descriptionLabel = kit::Label("Description", go->transform(), kDescriptionTextSize, {},
                                         engine::TextAlignmentOptions::Center);
    kit::AtBottom(page->_descriptionLabel->gameObject(), kDescriptionBottom, kDescriptionSize);
    return go;
}

UI_AlbumSecretScenesDiaporama* BuildDiaporama(Transform* parent) {
    GameObject* go = kit::Panel("UI_AlbumSecretScenesDiaporama", parent, kit::kOpaquePanelColour);
    Stretch(go);
    auto* show = go->AddComponent<UI_AlbumSecretScenesDiaporama>();
    show->_itemPrefab = kAlbumPageTemplate;
    engine::RichText* title = kit::KeyTitle(go->transform(), kit::kTitleSize, "ALBUM_DIAPORAMA_TITLE",
                                            engine::TextAlignmentOptions::Center);
    kit::Band(title->gameObject(), kit::kHeaderHeight, kTitleHeight);
    // The pages between the title and the arrows.
    auto* view = UiObject("Pages", go->transform());
    kit::Inset(view, kit::kHeaderHeight + kTitleHeight + kit::kSpacing, kFootHeight + kArrowRow, 0, 0);
    auto* snap = view->AddComponent<platform::ScrollSnap>();
    auto* content = UiObject("Content", view->transform());
    Stretch(content);
    snap->content = content->GetComponent<engine::RectTransform>();
    show->_scrollSnap = snap;
    show->_parentContainer = content->transform();
    const float arrows = kFootHeight + (kArrowRow - kit::kSmallButtonSize.y) / 2;
    show->_pageLabel = kit::Label("PageCounter", go->transform(), kCounterTextSize, {},
                                  engine::TextAlignmentOptions::Center);
    kit::AtBottom(show->_pageLabel->gameObject(), arrows, kPageCounterSize);
    kit::ButtonParts previous = kit::KeyButton("Previous", go->transform(), "ALBUM_PREVIOUS",
                                               Call(snap, &platform::ScrollSnap::PreviousScreen));
    kit::AtBottomLeft(previous.go, {kit::kMargin, arrows}, kit::kSmallButtonSize);
    show->_previousArrow = previous.go;
    kit::ButtonParts next =
        kit::KeyButton("Next", go->transform(), "ALBUM_NEXT", Call(snap, &platform::ScrollSnap::NextScreen));
    kit::AtBottomRight(next.go, {kit::kMargin, arrows}, kit::kSmallButtonSize);
    show->_nextArrow = next.go;
    kit::ButtonParts close =
        kit::KeyButton("Close", go->transform(), "CLOSE", Call(static_cast<KorvUI*>(show), &KorvUI::Hide));
    kit::AtBottom(close.go, kit::kMargin, kit::kCloseButtonSize);
    return show;
}

void BuildAlbum() {
    Transform* canvas = ScreenCanvas("AlbumCanvas", kit::Layer::Album)->transform();
    GameObject* go = kit::Panel("UI_Album", canvas, kit::kOpaquePanelColour);
    Stretch(go);
    auto* album = go->AddComponent<UI_Album>();
    // Awake while hidden, so closing reaches the sub-pages still open.
    album->_deactivateObjectByDefaultOnHide = false;
    // Under the story's energy header, which stays up over the screen.
    engine::RichText* title =
        kit::KeyTitle(go->transform(), kit::kTitleSize, "ALBUM_TITLE", engine::TextAlignmentOptions::Center);
    kit::Band(title->gameObject(), kit::kHeaderHeight, kTitleHeight);
    kit::ButtonParts close =
        kit::KeyButton("Close", go->transform(), "CLOSE", Call(static_cast<KorvUI*>(album), &KorvUI::Hide));
    kit::AtBottom(close.go, kit::kMargin, kit::kCloseButtonSize);
    album->_closeButton = close.go;
    // Shares the album as the screen shows it, with the default invitation.
    kit::ButtonParts share =
        kit::KeyButton("Share", go->transform(), "MENU_SHARE",
                       engine::Delegate<void()>([] { Screenshot::GetInstance()->ExecuteNoViralPic(""); }));
    // On the Close button's row, as high: the foot reads as one row of two buttons.
    kit::AtBottomRight(share.go, {kit::kMargin, kit::kMargin},
                       {kit::kSmallButtonSize.x, kit::kCloseButtonSize.y});

    auto* collectionGo = UiObject("UI_AlbumSecretScenes", go->transform());
    Stretch(collectionGo);
    auto* collection = collectionGo->AddComponent<UI_AlbumSecretScenes>();
    collection->_deactivateObjectByDefaultOnHide = false;
    collection->_itemTabButtonPrefab = kTabButtonTemplate;
    collection->_tabWindowPrefab = kAlbumSeasonPageTemplate;
    engine::RichText* subtitle =
        kit::KeyLabel("Subtitle", collectionGo->transform(), kit::kTextSize, "ALBUM_SECRET_SCENES_TITLE",
                      engine::TextAlignmentOptions::Center);
    const float subtitleTop = kit::kHeaderHeight + kTitleHeight;
    kit::Band(subtitle->gameObject(), subtitleTop, kSubtitleHeight);
    kit::TabbedPages parts =
        kit::TabsAndPages(collectionGo, subtitleTop + kSubtitleHeight + kit::kSpacing, kFootHeight);
    auto* tabs = parts.tabs->AddComponent<TabsWidget>();
    tabs->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    tabs->_deactivateObjectByDefaultOnHide = false;
    collection->_parentTabButton = parts.tabs->transform();
    collection->_parentWindow = parts.pages->transform();
    // The slideshow covers the album it was opened from; its close button leads back there.
    UI_AlbumSecretScenesDiaporama* show = BuildDiaporama(go->transform());
    collection->_diaporama = show;
    album->_defaultUI = collection;
    album->_pages = {collection, show};
}

void BuildSoundObject() {
    if (GameObject::Find(ClickToZoom::SoundObjectName)) return;
    GameObject::Create(ClickToZoom::SoundObjectName)->AddComponent<engine::AudioSource>();
}

void RegisterOnce(const char* path, engine::Prefab::Builder builder) {
    if (!engine::Prefab::Exists(path)) engine::Prefab::Register(path, std::move(builder));
}
}  // namespace

void BuildAlbumScreens() {
    RegisterOnce(kAlbumSeasonPageTemplate, BuildSeasonPage);
    RegisterOnce(kSecretSceneTileTemplate, BuildTile);
    RegisterOnce(kAlbumPageTemplate, BuildSlide);
    BuildSoundObject();
    BuildAlbum();
}

}  // namespace scenes
