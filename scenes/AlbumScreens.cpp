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
#include "ui/screens/ScrollRectTweener.h"
#include "ui/screens/UI_Album.h"
#include "ui/screens/UI_AlbumSecretScenes.h"
#include "ui/screens/UI_AlbumSecretScenesDiaporama.h"
#include "ui/screens/UI_AlbumSecretScenesSeasonWindow.h"
#include "ui/screens/UI_ItemSecretSceneButton.h"
#include "ui/toolkit/LayoutContainerResizerProcessScript.h"
#include "ui/toolkit/TabsWidget.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

// Above the chapter screen; the image viewer and the global popups cover it.
constexpr int kAlbumSortingOrder = 32;
constexpr engine::Vector2 kTileSize{680, 170};

engine::RichText* Label(const std::string& name, Transform* parent, float size,
                        const std::string& text = {}) {
    auto* label = UiObject(name, parent)->AddComponent<engine::RichText>();
    label->fontSize = size;
    label->text = text;
    return label;
}

// Lays the list out again (and fits the list's height) each time the screen's show ends.
void FitOnShow(KorvUI* ui, engine::LayoutGroup* layout) {
    auto* fit = layout->gameObject()->AddComponent<LayoutContainerResizerProcessScript>();
    fit->_layout = layout;
    ui->_processScripts.emplace_back(fit);
}

// A button in the button picture with its centred caption; returns the button's object.
GameObject* AddButton(const std::string& name, Transform* parent, engine::Delegate<void()> onClick,
                      const std::string& text, engine::Vector2 anchor, engine::Vector2 position,
                      engine::Vector2 size) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>()->sprite = UiSprite("button");
    go->AddComponent<engine::Button>()->onClick += std::move(onClick);
    Place(go, anchor, position, size);
    engine::RichText* label = Label("Label", go->transform(), 32, text);
    Stretch(label->gameObject());
    label->alignment = engine::TextAlignmentOptions::Center;
    return go;
}

GameObject* BuildSeasonPage(Transform* parent) {
    auto* go = UiObject("UI_AlbumSecretScenesSeasonWindow", parent);
    Stretch(go)->sizeDelta = {0, -300};
    go->GetComponent<engine::RectTransform>()->anchoredPosition = {0, -110};
    auto* page = go->AddComponent<UI_AlbumSecretScenesSeasonWindow>();
    page->_itemTemplate = kSecretSceneTileTemplate;
    page->_deactivateObjectByDefaultOnHide = false;  // awake while hidden: its hide routine runs
    page->_unlockScoringLabel = Label("Counter", go->transform(), 34);
    Place(page->_unlockScoringLabel->gameObject(), {0.5f, 1}, {0, 0}, {680, 50});
    auto* view = UiObject("View", go->transform());
    Stretch(view)->sizeDelta = {0, -60};
    view->GetComponent<engine::RectTransform>()->anchoredPosition = {0, -30};
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->horizontal = false;
    auto* content = UiObject("Content", view->transform());
    auto* rect = content->GetComponent<engine::RectTransform>();
    rect->anchorMin = {0, 1};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 1};
    rect->sizeDelta = {0, 1200};
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = 12;
    FitOnShow(page, layout);
    scroll->content = rect;
    scroll->viewport = view->GetComponent<engine::RectTransform>();
    page->_scrollRect = scroll;
    page->_scrollRectTweener = view->AddComponent<ScrollRectTweener>();
    page->_parentItem = content->transform();
    return go;
}

GameObject* BuildTile(Transform* parent) {
    auto* go = UiObject("UI_ItemSecretSceneButton", parent);
    go->GetComponent<engine::RectTransform>()->sizeDelta = kTileSize;
    go->AddComponent<engine::Image>()->sprite = UiSprite("button");
    auto* tile = go->AddComponent<UI_ItemSecretSceneButton>();
    auto* thumbnail = UiObject("Thumbnail", go->transform());
    Place(thumbnail, {0, 0.5f}, {15, 0}, {140, 140});
    tile->_thumbnail = thumbnail->AddComponent<engine::Image>();
    tile->_thumbnail->preserveAspect = true;
    tile->_defaultSprite = engine::Resources::LoadSprite(kAlbumLockedSprite);
    GameObject* open = AddButton("Open", go->transform(), Call(tile, &UI_ItemSecretSceneButton::Click),
                                 i18n::Translate("ALBUM_SEE_IMAGE"), {0, 1}, {170, -15}, {300, 70});
    (void)open;
    tile->_chapterIdLabel = Label("Chapter", go->transform(), 28);
    Place(tile->_chapterIdLabel->gameObject(), {0, 0}, {170, 15}, {300, 40});
    auto* condition = UiObject("LockedCondition", go->transform());
    Place(condition, {1, 0.5f}, {-10, 0}, {300, 150});
    auto* panel = condition->AddComponent<KorvUI>();
    tile->_lockedConditionUI = panel;
    tile->_lockedConditionLabel = Label("Label", condition->transform(), 24);
    Stretch(tile->_lockedConditionLabel->gameObject());
    auto* badge = UiObject("Badge", go->transform())->AddComponent<NotificationWidget>();
    badge->_deactivateObjectByDefaultOnHide = false;
    engine::RichText* pin = Label("NewPin", go->transform(), 26, i18n::Translate("BADGE_NEW"));
    pin->color = engine::Color{1, 0.35f, 0.3f, 1};
    Place(pin->gameObject(), {1, 1}, {-10, -10}, {110, 40});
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
    page->_titleLabel = Label("Title", go->transform(), 36);
    Place(page->_titleLabel->gameObject(), {0.5f, 1}, {0, -10}, {680, 50});
    page->_titleLabel->alignment = engine::TextAlignmentOptions::Center;
    auto* image = UiObject("Image", go->transform());
    Place(image, {0.5f, 0.5f}, {0, 20}, {600, 600});
    page->_image = image->AddComponent<engine::Image>();
    page->_image->preserveAspect = true;
    auto* zoom = image->AddComponent<ClickToZoom>();
    page->_clickToZoomScript = zoom;
    zoom->sonOuverture = std::make_shared<engine::AudioClip>(engine::AudioClip{"ui_open", 0.4f});
    // In the terminal a tap on the image is a button; two quick ones open the viewer.
    image->AddComponent<engine::Button>()->onClick += Call(zoom, &ClickToZoom::Click);
    engine::RichText* hint =
        Label("Label", image->transform(), 26, i18n::Translate("ALBUM_TAP_TWICE_TO_ZOOM"));
    Place(hint->gameObject(), {0.5f, 0}, {0, -50}, {600, 40});
    hint->alignment = engine::TextAlignmentOptions::Center;
    page->_descriptionLabel = Label("Description", go->transform(), 28);
    Place(page->_descriptionLabel->gameObject(), {0.5f, 0}, {0, 10}, {680, 60});
    return go;
}

UI_AlbumSecretScenesDiaporama* BuildDiaporama(Transform* parent) {
    auto* go = UiObject("UI_AlbumSecretScenesDiaporama", parent);
    Stretch(go);
    go->AddComponent<engine::Image>()->color = engine::Color{0.05f, 0.07f, 0.12f, 0.98f};
    auto* show = go->AddComponent<UI_AlbumSecretScenesDiaporama>();
    show->_itemPrefab = kAlbumPageTemplate;
    Place(Label("Title", go->transform(), 40, i18n::Translate("ALBUM_DIAPORAMA_TITLE"))->gameObject(),
          {0.5f, 1}, {0, -20}, {680, 60});
    auto* view = UiObject("Pages", go->transform());
    Place(view, {0.5f, 0.5f}, {0, 40}, {720, 860});
    auto* snap = view->AddComponent<platform::ScrollSnap>();
    auto* content = UiObject("Content", view->transform());
    Stretch(content);
    snap->content = content->GetComponent<engine::RectTransform>();
    show->_scrollSnap = snap;
    show->_parentContainer = content->transform();
    show->_pageLabel = Label("PageCounter", go->transform(), 34);
    Place(show->_pageLabel->gameObject(), {0.5f, 0}, {0, 150}, {200, 50});
    show->_pageLabel->alignment = engine::TextAlignmentOptions::Center;
    show->_previousArrow =
        AddButton("Previous", go->transform(), Call(snap, &platform::ScrollSnap::PreviousScreen),
                  i18n::Translate("ALBUM_PREVIOUS"), {0, 0}, {20, 130}, {200, 90});
    show->_nextArrow = AddButton("Next", go->transform(), Call(snap, &platform::ScrollSnap::NextScreen),
                                 i18n::Translate("ALBUM_NEXT"), {1, 0}, {-20, 130}, {200, 90});
    AddButton("Close", go->transform(), Call(static_cast<KorvUI*>(show), &KorvUI::Hide),
              i18n::Translate("CLOSE"), {0.5f, 0}, {0, 20}, {400, 90});
    return show;
}

void BuildAlbum() {
    Transform* canvas = ScreenCanvas("AlbumCanvas", kAlbumSortingOrder)->transform();
    auto* go = UiObject("UI_Album", canvas);
    Stretch(go);
    go->AddComponent<engine::Image>()->color = engine::Color{0.09f, 0.13f, 0.21f, 0.97f};
    auto* album = go->AddComponent<UI_Album>();
    // Awake while hidden, so closing reaches the sub-pages still open.
    album->_deactivateObjectByDefaultOnHide = false;
    Place(Label("Title", go->transform(), 44, i18n::Translate("ALBUM_TITLE"))->gameObject(), {0.5f, 1},
          {0, -20}, {680, 60});
    album->_closeButton =
        AddButton("Close", go->transform(), Call(static_cast<KorvUI*>(album), &KorvUI::Hide),
                  i18n::Translate("CLOSE"), {0.5f, 0}, {0, 20}, {400, 90});

    auto* collectionGo = UiObject("UI_AlbumSecretScenes", go->transform());
    Stretch(collectionGo);
    auto* collection = collectionGo->AddComponent<UI_AlbumSecretScenes>();
    collection->_deactivateObjectByDefaultOnHide = false;
    collection->_itemTabButtonPrefab = kTabButtonTemplate;
    collection->_tabWindowPrefab = kAlbumSeasonPageTemplate;
    Place(Label("Subtitle", collectionGo->transform(), 34, i18n::Translate("ALBUM_SECRET_SCENES_TITLE"))
              ->gameObject(),
          {0.5f, 1}, {0, -80}, {680, 50});
    GameObject* tabsGo = kit::TabStrip(collectionGo->transform(), {0.5f, 1}, {0, -140}, {700, 80});
    auto* bar = tabsGo->GetComponent<engine::HorizontalLayoutGroup>();
    bar->spacing = 8;
    FitOnShow(collection, bar);
    auto* tabs = tabsGo->AddComponent<TabsWidget>();
    tabs->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    tabs->_deactivateObjectByDefaultOnHide = false;
    collection->_parentTabButton = tabsGo->transform();
    auto* pages = UiObject("Pages", collectionGo->transform());
    Stretch(pages);
    collection->_parentWindow = pages->transform();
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
