// The album: season pages of collectible tiles with their counters and badges, the tiles' taps,
// the slideshow opened on an image with its arrows and counter, and the double tap that opens an
// image full screen.
#include <gtest/gtest.h>

#include <set>

#include "ScreensFixture.h"
#include "engine/AudioSource.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "framework/Notification.h"
#include "ui/screens/UI_ZoomImage.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/UI_Alert.h"

using engine::Json;

// Shared ground for the album tests: builds a story with chosen gains, reaches the album's pages
// and slideshow, and makes loose images for cases the story's own three do not cover.
class AlbumSecretScenesTest : public ScreensFixture {
protected:
    Progression* BuildStory(std::set<std::string> gained) {
        // The gains are set before the story is built, so the images already find them when they
        // are created.
        SecretScene::_imageGains = std::move(gained);
        Progression* p = Build(Json{{"s0", {{"sl", {2, 1}}}}});
        p->SetCurrentProgressionValues({1, 1, 1, 0});
        return p;
    }
    UI_AlbumSecretScenes* Album() { return UI_AlbumSecretScenes::Instance(); }
    UI_AlbumSecretScenesSeasonWindow* Page(int season) {
        // Seasons count from 1 and the list from 0, so Page(2) reads index 1. The season must lie
        // between 1 and the size of the list.
        return (*Album()->_seasonList)[static_cast<size_t>(season - 1)].get();
    }
    UI_AlbumSecretScenesDiaporama* Slideshow() { return Album()->Diaporama(); }
    // `count` images of chapter 1, the first `gained` of them gained.
    std::vector<std::shared_ptr<SecretScene>> Images(int count, int gained) {
        // Images(8, 3) gives img0 to img7 with img0, img1 and img2 gained. They point to chapter 1
        // but are not added to the season, so a page shows them only when they are handed to it.
        // The story must be built first, as the chapter comes from it.
        std::vector<std::shared_ptr<SecretScene>> images;
        auto chapter = Progression::Instance()->GetChapter(1);
        for (int i = 0; i < count; ++i)
            images.push_back(
                std::make_shared<SecretScene>("img" + std::to_string(i), i < gained, chapter, false));
        return images;
    }
    static std::vector<std::any> AsArray(const std::vector<std::shared_ptr<SecretScene>>& images) {
        // Each image is wrapped on its own, since UpdateList takes values of any type and checks
        // them itself.
        return std::vector<std::any>(images.begin(), images.end());
    }
    static void Badge(const std::shared_ptr<SecretScene>& image) {
        // The same name is used further down to find this badge's pin on the tile.
        image->NotificationsHandler()->AddNotification(std::make_shared<Notification>("Unlocked"));
    }
    static int BackEntries() { return static_cast<int>(BackButton::GetInstance()->List.size()); }
    static void PressBack() {
        engine::Input::QueueKeyDown(engine::KeyCode::Escape);
        // The key is only queued above; this frame delivers it.
        engine::Engine::Step();
    }
};

TEST_F(AlbumSecretScenesTest, TheAlbumOpensOnTheCurrentSeasonWithOneBackEntryAndClosesItsPages) {
    BuildStory({"gain_harbour_dawn"});
    UI_Album* root = UI_Album::Instance();
    // Entries are compared with this starting count, so those already on the list do not matter.
    const int before = BackEntries();
    root->Show();
    root->Show();
    EXPECT_EQ(BackEntries(), before + 1) << "one entry for one opening";
    ASSERT_TRUE(Shown(Album()));
    ASSERT_EQ(Album()->_seasonList->size(), 2u);
    EXPECT_EQ(TabNames(Album()->_parentTabButton.get()), (std::vector<std::string>{"SEASON 1", "SEASON 2"}));
    EXPECT_TRUE(Page(1)->TabButton()->IsSelected());
    EXPECT_EQ(Page(1)->_unlockScoringLabel->text, "1/2");
    EXPECT_EQ(Page(2)->_unlockScoringLabel->text, "0/1");

    Page(1)->GetItem("gain_harbour_dawn")->Click();
    ASSERT_TRUE(Shown(Slideshow()));
    // One back press has to close the root, the page view and the slideshow, although the
    // slideshow was opened from a tile.
    PressBack();
    EXPECT_FALSE(Shown(root));
    EXPECT_FALSE(Shown(Slideshow())) << "the album closes what it opened";
    EXPECT_FALSE(Shown(Album()));
    EXPECT_EQ(BackEntries(), before);
}

TEST_F(AlbumSecretScenesTest, APageCountsItsGainedImagesAndATileFollowsItsImage) {
    BuildStory({});
    Album()->Show();
    auto images = Images(8, 3);
    // The counter covers just the images handed over: 3 gained of 8.
    Page(1)->UpdateList(AsArray(images));
    EXPECT_EQ(Page(1)->_unlockScoringLabel->text, "3/8");
    UI_ItemSecretSceneButton* tile = Page(1)->GetItem("img5");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->_thumbnail->sprite, tile->_defaultSprite);

    images[5]->SetUnlockState(true, true);  // gained while the album is open
    EXPECT_NE(tile->_thumbnail->sprite, tile->_defaultSprite) << "the tile at once";
    // The story's first chapter has no number: it is the tutorial.
    ASSERT_EQ(images[5]->Chapter()->AbsoluteConfigId(), 1);
    EXPECT_EQ(tile->_chapterIdLabel->text, T("TUTORIAL"));
    EXPECT_EQ(tile->_openLabel->text, T("ALBUM_SEE_IMAGE"));
    EXPECT_EQ(Page(1)->_unlockScoringLabel->text, "3/8") << "the counter at the next show";
    Page(1)->Show();
    // The eight loose tiles stay beside the season's own two, which makes 10. Gained are img0 to
    // img2 and now img5, so 4; neither of the season's own is gained in this test.
    EXPECT_EQ(Page(1)->_unlockScoringLabel->text, "4/10") << "the tiles of the season's own images too";

    // A number in place of an image is refused with an error line, and the ten tiles stay as they
    // were.
    Page(1)->UpdateList({std::any(3)});
    EXPECT_TRUE(Logged("Data is not an array of secret scenes"));
    EXPECT_EQ(Page(1)->_itemsDict.size(), 10u);
}

TEST_F(AlbumSecretScenesTest, ShowingAPageSelectsItsFirstBadgedTileAndItsTabFollowsTheBadges) {
    BuildStory({"gain_harbour_dawn", "gain_lantern_letter"});
    Album()->Show();
    UI_AlbumSecretScenesSeasonWindow* page = Page(1);
    auto first = page->_itemsDict[0].second->Data();
    auto second = page->_itemsDict[1].second->Data();
    // Leaves the second image as the only one of the two with a badge, so selecting the first tile
    // by default would fail the test.
    first->NotificationsHandler()->ClearNotifications();
    Badge(second);
    // With nothing selected beforehand, the selection found later must come from showing the page.
    engine::EventSystem::SetSelectedGameObject(nullptr);
    page->Hide();
    page->Select();
    EXPECT_TRUE(page->HasNotifications());
    EXPECT_TRUE(Album()->HasNotifications());
    // Gives the selection some frames to happen after the page is shown, before it is checked.
    engine::Engine::StepSeconds(0.2);
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), page->_itemsDict[1].second->gameObject());
    NotificationWidget* tab = page->TabButton()->NotificationWidget();
    EXPECT_TRUE(tab->_defaultUILinker._pin->activeSelf());
    EXPECT_TRUE(page->_itemsDict[1]
                    .second->NotificationWidget()
                    ->GetNotificationIndexLinker("Unlocked")
                    ->_uiLinker._pin->activeSelf());

    page->_itemsDict[1].second->Click();  // seen: its badges go, and the tab's
    EXPECT_FALSE(tab->_defaultUILinker._pin->activeSelf());
}

// Adds nothing to the fixture; it gives the tile tests a suite name of their own.
class ItemSecretSceneButtonTest : public AlbumSecretScenesTest {};

TEST_F(ItemSecretSceneButtonTest, ALockedTileExplainsHowToGetItsImage) {
    BuildStory({});
    Album()->Show();
    UI_ItemSecretSceneButton* tile = Page(1)->GetItem("gain_lantern_letter");
    EXPECT_EQ(tile->_thumbnail->sprite, tile->_defaultSprite);
    EXPECT_EQ(tile->_chapterIdLabel->text, "") << "no chapter named before the image is gained";
    EXPECT_EQ(tile->_openLabel->text, T("SECRET_SCENE_MOREINFOS_BUTTON")) << "no image to see yet";
    EXPECT_EQ(tile->_lockedConditionLabel->text, tile->Data()->HowToGetMainText());
    ASSERT_TRUE(tile->_lockedConditionUI);
    // Taps on a locked tile toggle its condition panel: the first shows it, the second hides it,
    // and neither opens the slideshow.
    tile->Click();
    EXPECT_TRUE(Shown(tile->_lockedConditionUI.get()));
    EXPECT_FALSE(Shown(Slideshow()));
    tile->Click();
    EXPECT_FALSE(Shown(tile->_lockedConditionUI.get()));

    // Without a panel the tile falls back on the common alert, with the same text.
    tile->_lockedConditionUI = nullptr;
    tile->Click();
    ASSERT_TRUE(Shown(UI_Alert::Instance()));
    EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, tile->Data()->HowToGetMainText());
}

TEST_F(ItemSecretSceneButtonTest, AGainedTileOpensItsSeasonsSlideshowOnItAndASponsorImageAlone) {
    BuildStory({"gain_harbour_dawn", "gain_lantern_letter"});
    Album()->Show();
    UI_ItemSecretSceneButton* tile = Page(1)->GetItem("gain_lantern_letter");
    Badge(tile->Data());
    tile->Click();
    EXPECT_EQ(tile->Data()->NotificationsHandler()->GetNotificationsCount(), 0);
    ASSERT_TRUE(Shown(Slideshow()));
    ASSERT_EQ(Slideshow()->_itemsDict.size(), 2u);
    // Pages count from 0 and the label from 1, so the second of two images is page 1 and reads
    // "2/2".
    EXPECT_EQ(Slideshow()->_scrollSnap->CurrentPage(), 1);
    EXPECT_EQ(Slideshow()->_pageLabel->text, "2/2");
    // Hidden here so that finding it shown again below proves the second tap opened it.
    Slideshow()->Hide();

    // An image without chapter has no season to show beside it.
    auto sponsor = std::make_shared<SecretScene>("viral-5", true, 5, false);
    // The same tile is given other data, so the tap must follow the image it holds now and not the
    // one it was built with.
    tile->SetData(sponsor);
    tile->Click();
    ASSERT_TRUE(Shown(Slideshow()));
    ASSERT_EQ(Slideshow()->_itemsDict.size(), 1u);
    EXPECT_EQ(Slideshow()->_itemsDict[0].first, "viral-5");
    EXPECT_EQ(Slideshow()->_pageLabel->text, "1/1");
}

class DiaporamaTest : public AlbumSecretScenesTest {};

TEST_F(DiaporamaTest, OpensOnTheTappedImageAmongTheGainedOnesAndClearsEachPageSeen) {
    BuildStory({});
    auto images = Images(7, 7);
    // With 1 and 4 locked, the gained images are 0, 2, 3, 5 and 6. Image 3 is then the third of
    // five: page index 2, label "3/5".
    images[1]->SetUnlockState(false, false);
    images[4]->SetUnlockState(false, false);
    for (auto& image : images) Badge(image);
    UI_AlbumSecretScenesDiaporama* show = Slideshow();
    show->ShowDiaporama(images, images[3]);  // the third gained image
    ASSERT_TRUE(Shown(show));
    EXPECT_EQ(show->_itemsDict.size(), 5u);
    EXPECT_EQ(show->_pageLabel->text, "3/5");
    EXPECT_TRUE(show->_previousArrow->activeSelf() && show->_nextArrow->activeSelf());
    EXPECT_EQ(images[3]->NotificationsHandler()->GetNotificationsCount(), 0);
    // Image 2 is on the page just before the open one; being a neighbour does not count as being
    // seen.
    EXPECT_EQ(images[2]->NotificationsHandler()->GetNotificationsCount(), 1);
    EXPECT_EQ(show->_itemsDict[2].second->_titleLabel->text, images[3]->HowToGetTitleText());
    EXPECT_EQ(show->_itemsDict[2].second->_clickToZoomScript->Img, images[3]->Sprite());

    // Two steps lead from index 2 to index 4, the last page, which holds image 6.
    show->_scrollSnap->NextScreen();
    show->_scrollSnap->NextScreen();
    EXPECT_EQ(show->_pageLabel->text, "5/5");
    EXPECT_FALSE(show->_nextArrow->activeSelf());
    EXPECT_EQ(images[6]->NotificationsHandler()->GetNotificationsCount(), 0);
    // Jumps straight from the last page to the first, so image 2 at index 1 is passed over and
    // must keep its badge.
    show->_scrollSnap->GoToScreen(0);
    EXPECT_FALSE(show->_previousArrow->activeSelf());
    EXPECT_TRUE(show->_nextArrow->activeSelf());
    show->OnSelectionPageChangedEventHandler(9);  // outside the pages: no badge cleared
    EXPECT_EQ(images[2]->NotificationsHandler()->GetNotificationsCount(), 1) << "never shown";

    // Opened again without an image to snap to, it starts at the first; pages are rebuilt.
    show->Hide();
    show->ShowDiaporama({images[0], images[0], images[2]}, nullptr);
    EXPECT_EQ(show->_itemsDict.size(), 2u) << "a name given twice is one page";
    // The five pages of the first opening must be gone from the container at once, or they would
    // be counted here.
    EXPECT_EQ(show->_parentContainer->children().size(), 2u);
    EXPECT_EQ(show->_pageLabel->text, "1/2");
}

TEST_F(DiaporamaTest, AnEmptyListOpensNothingAndAnAllLockedOneAnEmptySlideshow) {
    BuildStory({});
    UI_AlbumSecretScenesDiaporama* show = Slideshow();
    // No images at all leaves the slideshow closed. Below, three images are given but all are
    // locked, so it opens with no page.
    show->ShowDiaporama({}, nullptr);
    EXPECT_FALSE(Shown(show));
    show->ShowDiaporama(Images(3, 0), nullptr);
    EXPECT_TRUE(Shown(show));
    EXPECT_TRUE(show->_itemsDict.empty());
    EXPECT_EQ(show->_scrollSnap->ChildObjects(), 0);
}

class ClickToZoomTest : public AlbumSecretScenesTest {
protected:
    void SetUp() override {
        // The base loads the scene first; the viewer is added to it afterwards, with its image
        // wired by hand, and one frame lets it start.
        AlbumSecretScenesTest::SetUp();
        auto* go = engine::GameObject::Create("UI_ZoomImage");
        viewer = go->AddComponent<UI_ZoomImage>();
        viewer->_image = engine::GameObject::Create("Image", go->transform())->AddComponent<engine::Image>();
        engine::Engine::Step();
    }
    UI_ZoomImage* viewer = nullptr;
};

TEST_F(ClickToZoomTest, TwoTapsWithinAFewTenthsOpenTheViewerAndTheBackKeyGivesTheAlbumItsSelection) {
    BuildStory({"gain_harbour_dawn", "gain_lantern_letter"});
    UI_Album::Instance()->Show();
    Slideshow()->ShowDiaporama(
        Page(1)->_itemsDict[0].second->Data()->Chapter()->Season()->GetAllSecretScenes(), nullptr);
    // The zoom script looks up its sound object on its first frame, so that frame must pass before
    // the check below.
    engine::Engine::Step();
    ClickToZoom* zoom = Slideshow()->_itemsDict[0].second->_clickToZoomScript.get();
    ASSERT_TRUE(zoom->SoundUI) << "found by name on its first frame";
    auto* sound = zoom->SoundUI->GetComponent<engine::AudioSource>();
    // Taken with the album already open, so its own entry is included and only the viewer's is
    // measured.
    const int entries = BackEntries();

    // Keeps the first tap well away from anything earlier that might count as a tap.
    engine::Engine::StepSeconds(1.0);
    engine::EventSystem::PointerClick(zoom->gameObject());
    EXPECT_FALSE(Shown(viewer)) << "one tap";
    // The taps fall at 0, 0.5 and 0.8 seconds. The gap of 0.5 is too long, so the second tap
    // starts a new pair, and the third, 0.3 later, completes it. One tap calls Click directly and
    // the others go through the event system; both routes share the same timing.
    engine::Engine::StepSeconds(0.5);
    zoom->Click();
    EXPECT_FALSE(Shown(viewer)) << "half a second later: a new first tap";
    engine::Engine::StepSeconds(0.3);
    engine::EventSystem::PointerClick(zoom->gameObject());
    ASSERT_TRUE(Shown(viewer));
    EXPECT_EQ(viewer->_image->sprite, zoom->Img);
    ASSERT_EQ(sound->oneShots.size(), 1u);
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), zoom->gameObject());
    EXPECT_EQ(BackEntries(), entries + 1);
    engine::Engine::StepSeconds(0.1);
    // Only 0.1 seconds after the tap that opened the viewer: that tap still counts as the first of
    // a new pair, so the sound plays a second time.
    zoom->Click();  // a third quick tap opens it again, still with one back entry
    EXPECT_EQ(sound->oneShots.size(), 2u);
    EXPECT_EQ(BackEntries(), entries + 1);

    PressBack();
    EXPECT_FALSE(Shown(viewer));
    EXPECT_FALSE(zoom->IsOpen());
    EXPECT_EQ(BackEntries(), entries);
    // Closing does not leave the selection on the zoomed image, where it was while the viewer was
    // open, but moves it to the album's close button.
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), UI_Album::Instance()->CloseButton());
    EXPECT_TRUE(Shown(Slideshow())) << "the back key closed the viewer only";
}
