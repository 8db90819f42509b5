// What the player and the tester reach in the built scenes: the settings' consent popup opened
// again after its details, the support contact's launch count, sharing a picture and the album,
// the debug menu's missing-assets badge, its collectible-image browser with its lit row, and
// the stand-in of a missing foreground.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RealScenesFixture.h"
#include "ScreenState.h"
#include "debug/UI_DebugMenu.h"
#include "debug/UI_DebugMenuAssetsBrowserItem.h"
#include "debug/UI_DebugMenuAssetsBrowserWindow.h"
#include "debug/UI_DebugMenuMissingAssetsWindow.h"
#include "engine/DataFolder.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "framework/GDPRService.h"
#include "framework/MissingAssetReporter.h"
#include "framework/i18n.h"
#include "platform/share/ShareSheet.h"
#include "services/tracking/TrackingService.h"
#include "stage/Calque.h"
#include "stage/SpriteController.h"
#include "ui/screens/ContactUs.h"
#include "ui/screens/NotificationWidget.h"
#include "ui/screens/Screenshot.h"
#include "ui/screens/UI_Album.h"
#include "ui/screens/UI_GDPRConsentPopup.h"
#include "ui/screens/UI_Settings.h"
#include "ui/screens/UI_Support.h"
#include "ui/screens/UI_ZoomImage.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"

using engine::Engine;
using engine::GameObject;
using State = KorvUI::DisplayStateAttribute;

namespace {
using testsupport::Shown;

struct EventRecorder : Tracker {
    std::vector<std::pair<std::string, TrackingParameters>> events;
    void Init() override { SetAsInitialized(); }
    void TrackCustomEvent(const std::string& name, const TrackingParameters& parameters, bool,
                          bool) override {
        events.emplace_back(name, parameters);
    }
};

// The first object of that type, shown or hidden.
template <class T>
T* First() {
    auto all = GameObject::FindObjectsOfType<T>(true);
    return all.empty() ? nullptr : all.front();
}

// The first object of that type whose object has that name, shown or hidden.
template <class T>
T* Named(const std::string& name) {
    for (T* found : GameObject::FindObjectsOfType<T>(true))
        if (found->gameObject()->name() == name) return found;
    return nullptr;
}

// Presses the button of that object name below `root`.
void PressIn(GameObject* root, const std::string& name) {
    for (auto* button : root->GetComponentsInChildren<engine::Button>(true))
        if (button->gameObject()->name() == name) {
            ASSERT_TRUE(button->Press()) << name;
            return;
        }
    FAIL() << "no button " << name;
}

class ReachedScreens : public RealScenes {
protected:
    void SetUp() override {
        RealScenes::SetUp();
        engine::DataFolder::Set(data.Path());
    }
    EventRecorder* Record() {
        auto* go = GameObject::Create("Recorder");
        GameObject::DontDestroyOnLoad(go);
        auto* recorder = go->AddComponent<EventRecorder>();
        TrackingService::Instance()->_trackersList.emplace_back(recorder);
        return recorder;
    }
};

class TestBuild : public ReachedScreens {
protected:
    void SetUp() override {
        ReachedScreens::SetUp();
        settings->testBuild = true;
        settings->testBuildAsLoaded = true;
    }
    // Opens the debug menu's main window and the page of that menu entry.
    void OpenPage(const std::string& entry) {
        UI_DebugMenu* menu = GameObject::FindObjectOfType<UI_DebugMenu>();
        ASSERT_TRUE(menu);
        menu->OpenMainWindow();
        Engine::StepSeconds(0.5);
        Press(entry);
        Engine::StepSeconds(0.5);
    }
};
}  // namespace

namespace suites {
class ConsentPopup : public ReachedScreens {};
class ContactUs : public ReachedScreens {};
class Screenshot : public ReachedScreens {};
class Calque : public ReachedScreens {};
class UI_DebugMenuMissingAssetsWindow : public TestBuild {};
class UI_DebugMenuAssetsBrowserWindow : public TestBuild {};

// The settings' popup closes over its details; the next opening starts at the switches again.
TEST_F(ConsentPopup, TheSettingsPopupOpensOnItsSwitchesAfterItsDetailsWereRead) {
    LoadStory();
    auto* popup = Named<UI_GDPRConsentPopup>("UI_GDPRConsentPopupSettings");
    ASSERT_TRUE(popup);
    UI_Settings::Instance()->Show();
    UI_Settings::Instance()->_legalPages->Show();
    Engine::StepSeconds(0.5);
    const std::string title = i18n::Translate("GDPR_TITLE");
    Press(title);
    Engine::StepSeconds(0.5);
    ASSERT_TRUE(Shown(popup));
    PressIn(popup->gameObject(), "ButtonMoreInfos");
    ASSERT_TRUE(Shown(popup->_moreInfosUI.get()));
    PressIn(popup->gameObject(), "ButtonClose");  // the details' OK validates and closes the popup
    Engine::StepSeconds(0.5);
    EXPECT_FALSE(Shown(popup));

    Press(title);
    Engine::StepSeconds(0.5);
    ASSERT_TRUE(Shown(popup));
    EXPECT_FALSE(Shown(popup->_moreInfosUI.get())) << "the switches, not the details";
    EXPECT_TRUE(popup->_trackingToggle->gameObject()->activeInHierarchy());
    const bool before = GDPRService::Instance()->TrackingConsent;
    popup->_trackingToggle->Press();
    EXPECT_NE(GDPRService::Instance()->TrackingConsent, before) << "the switch answers";
}

// The contact button of the story scene reports the launch count the home scene's start read.
TEST_F(ContactUs, TheStoryScenesContactReportsTheLaunchCount) {
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_LAUNCH_COUNT, 4);
    LoadHome();
    LoadStory();
    ASSERT_FALSE(KorvPlatformMain::Instance) << "the coordinator went with the home scene";
    settings->hdkt = "mail";
    EventRecorder* recorder = Record();
    auto* contact = First<::ContactUs>();
    ASSERT_TRUE(contact) << "the help screen's contact button";
    contact->OnClick();
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].first, "game.cs");
    const auto* count = recorder->events[0].second.Find("sessionsCount");
    ASSERT_TRUE(count && count->Integer());
    EXPECT_EQ(*count->Integer(), 4) << "the fourth launch";
}

// The image viewer shares the picture it shows; the album shares itself as the screen shows it.
TEST_F(Screenshot, TheViewerSharesItsPictureAndTheAlbumItsScreen) {
    LoadStory();
    UI_ZoomImage* viewer = nullptr;
    for (auto* v : GameObject::FindObjectsOfType<UI_ZoomImage>(true))
        if (v->gameObject()->scene() == engine::SceneManager::GetActiveScene()) viewer = v;
    ASSERT_TRUE(viewer);
    auto texture = std::make_shared<engine::Texture2D>(6, 4);
    viewer->SetSprite(engine::Sprite::Create(texture, {0, 0, 6, 4}, {0.5f, 0.5f}, 100));
    viewer->Show();
    Engine::StepSeconds(0.5);
    const std::string share = i18n::Translate("MENU_SHARE");
    Press(share);
    Engine::StepSeconds(3);
    ASSERT_EQ(platform::ShareSheet::Shares().size(), 1u);
    const auto& picture = platform::ShareSheet::Shares()[0];
    ASSERT_EQ(picture.files.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(picture.files[0]));
    EXPECT_EQ(picture.text, ::Screenshot::DefaultSharedText());
    viewer->Hide();
    Engine::StepSeconds(0.5);

    UI_Album::Instance()->Show();
    Engine::StepSeconds(0.5);
    Press(share);
    Engine::StepSeconds(3);
    ASSERT_EQ(platform::ShareSheet::Shares().size(), 2u);
    EXPECT_EQ(platform::ShareSheet::Shares()[1].files.size(), 1u);
    EXPECT_EQ(platform::ShareSheet::Shares()[1].text, ::Screenshot::DefaultSharedText());
}

// A missing foreground is made from the scenes' own "empty" template.
TEST_F(Calque, AMissingForegroundComesFromTheEmptyTemplate) {
    LoadStory();
    ASSERT_TRUE(engine::Prefab::Exists(::Calque::FallbackTemplate)) << "the scenes hold the stand-in";
    GameObject* layer = ::Calque::AddCalque(nullptr, "FG/no_such_picture", "FG", 0, 0, 1);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->name(), std::string(::Calque::FallbackTemplate));
    EXPECT_TRUE(layer->GetComponent<SpriteController>()) << "it moves and fades as any layer";
}

// The missing-assets entry of the debug menu wears a badge while entries wait unseen; opening
// the page takes it off and keeps the list.
TEST_F(UI_DebugMenuMissingAssetsWindow, TheMenuEntryShowsTheBadgeUntilThePageIsOpened) {
    LoadStory();
    auto* page = First<::UI_DebugMenuMissingAssetsWindow>();
    ASSERT_TRUE(page && page->_notificationWidget) << "the page's badge is placed";
    GameObject* pin = page->_notificationWidget->_defaultUILinker._pin.get();
    ASSERT_TRUE(pin);
    Engine::StepSeconds(1.5);  // the page binds to the recorder a second after its start
    page->_notificationWidget->NotificationHandler()->ClearNotifications();
    EXPECT_FALSE(pin->activeSelf());

    MissingAssetReporter::Report("BG/nowhere", MissingAssetType::BACKGROUND);
    Engine::Step();
    EXPECT_TRUE(pin->activeSelf()) << "a new entry";
    EXPECT_EQ(pin->transform()->parent()->GetComponentInChildren<engine::RichText>()->text, "Missing assets")
        << "on the menu's entry";
    OpenPage("Missing assets");
    EXPECT_TRUE(Shown(page));
    EXPECT_FALSE(pin->activeSelf()) << "seen";
    EXPECT_NE(page->_label->text.find("BG/nowhere"), std::string::npos) << "the list stays";
}

// The collectible images have their browser page; a row opens its image in the viewer and is
// the one row lit.
TEST_F(UI_DebugMenuAssetsBrowserWindow, TheImagesPageOpensAnImageAndLightsItsRow) {
    LoadStory();
    OpenPage("Images");
    ::UI_DebugMenuAssetsBrowserWindow* images = nullptr;
    for (auto* page : GameObject::FindObjectsOfType<::UI_DebugMenuAssetsBrowserWindow>(true))
        if (page->_type == MissingAssetType::SECRET_SCENE) images = page;
    ASSERT_TRUE(Shown(images));
    std::vector<UI_DebugMenuAssetsBrowserItem*> rows;
    for (int i = 0; i < images->_itemParent->childCount(); ++i)
        if (auto* row =
                images->_itemParent->GetChild(i)->gameObject()->GetComponent<UI_DebugMenuAssetsBrowserItem>())
            rows.push_back(row);
    ASSERT_GE(rows.size(), 2u) << "one row per collectible image";
    for (auto* row : rows) ASSERT_TRUE(row->_alphaTweener) << row->_filename;

    ASSERT_TRUE(rows[0]->GetComponent<engine::Button>()->Press());
    Engine::StepSeconds(0.5);
    UI_ZoomImage* viewer = UI_ZoomImage::_instance.get();
    ASSERT_TRUE(Shown(viewer)) << "the image, full screen";
    ASSERT_TRUE(viewer->_image->sprite);
    EXPECT_EQ(rows[0]->_alphaTweener->Progression(), TweenUIBase::ProgressionType::Destination);
    auto lit = [&](UI_DebugMenuAssetsBrowserItem* row) { return row->_alphaTweener->_canvasGroup->alpha; };
    EXPECT_FLOAT_EQ(lit(rows[0]), 1);
    viewer->Hide();

    ASSERT_TRUE(rows[1]->GetComponent<engine::Button>()->Press());
    Engine::StepSeconds(0.5);
    EXPECT_FLOAT_EQ(lit(rows[1]), 1) << "the row opened last";
    EXPECT_FLOAT_EQ(lit(rows[0]), 0) << "the other goes dark";
}
}  // namespace suites
