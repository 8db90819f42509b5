// The chapter screen: season pages of chapter tiles beside the story pages, their tabs, the
// tab selected at each show, and the tiles' picture, status, counter and colours.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "engine/RectTransformUtility.h"
#include "engine/ScreenCapture.h"
#include "engine/Texture2D.h"
#include "engine/render/Compositor.h"
#include "ui/toolkit/UI_Alert.h"

using Status = Chapter::ProgressionType;
using engine::Json;

// Pages are looked up by season id and tiles by absolute chapter id. Chapter ids run on across
// seasons, so with seasons of 2 and 1 chapters, chapter 3 is the first tile of season 2.
class ChaptersScreenTest : public ScreensFixture {
protected:
    // Season 1: chapters 1 and 2, season 2: chapter 3, as the sample story; the player in 3.
    Progression* BuildStory(Json progress = Json::array({{100, 50}, {-1}})) {
        // "sl" holds the number of chapters in each season and "pg" one list per season with a
        // value per chapter. By default chapter 1 has 100 and is completed, chapter 2 has 50 and
        // is in progress, and chapter 3 has -1 and is locked.
        Progression* p = Build(Json{{"s0", {{"sl", {2, 1}}, {"pg", progress}}}});
        // These values make chapter 2 the current one, so season 1 is the tab picked when the
        // screen opens.
        p->SetCurrentProgressionValues({2, 1, 1, 0});
        return p;
    }
    UI_Chapters* Screen() { return UI_Chapters::Instance(); }
    // Season ids count from 1 and the list from 0, so id 2 reads entry 1. Callers show the screen
    // first, because the list is built by the first Show, and pass an id between 1 and the number
    // of entries.
    UI_ChaptersSeasonWindow* Season(int id) {
        return (*Screen()->_seasonList)[static_cast<size_t>(id - 1)].get();
    }
    // Goes through the pages in order, passing over seasons that have none, and returns null when
    // no page holds the chapter.
    UI_ItemChapterButton* Tile(int absoluteId) {
        for (auto& page : *Screen()->_seasonList)
            if (UI_ItemChapterButton* tile = page ? page->GetItem(absoluteId) : nullptr) return tile;
        return nullptr;
    }
    // Lists the indexes of the icons that are switched on. Comparing the result with {3} therefore
    // checks in one go that icon 3 is on and the other five are off.
    static std::vector<int> ActiveIcons(const std::array<engine::Ref<engine::GameObject>, 6>& icons) {
        std::vector<int> on;
        for (size_t i = 0; i < icons.size(); ++i)
            if (icons[i]->activeSelf()) on.push_back(static_cast<int>(i));
        return on;
    }
};

TEST_F(ChaptersScreenTest, FirstShowBuildsATabPerSeasonThenTheStoryTabsAndSelectsTheCurrentSeasonAtEachShow) {
    BuildStory();
    UI_Chapters* screen = Screen();
    ASSERT_TRUE(screen->_firstShow);
    screen->Show();
    EXPECT_FALSE(screen->_firstShow);
    ASSERT_TRUE(screen->_seasonList);
    ASSERT_EQ(screen->_seasonList->size(), 2u);
    EXPECT_EQ(Season(1)->gameObject()->name(), "Season 1");
    EXPECT_EQ(Season(2)->_itemsDict.size(), 1u);
    EXPECT_FALSE(screen->_sideStoryWindow) << "no side story: no side-story page";
    ASSERT_TRUE(screen->_eventStoryWindow) << "the event page is there without event stories";
    EXPECT_TRUE(screen->_eventStoryWindow->IsEventStories());
    EXPECT_EQ(TabNames(screen->_parentTabButton.get()),
              (std::vector<std::string>{"SEASON 1", "SEASON 2", "EVENT STORIES"}));
    EXPECT_TRUE(Season(1)->TabButton()->IsSelected()) << "the season of the current chapter";

    // Another tab, then the screen closed and opened again: the current season's tab again.
    Season(2)->Select();
    // The hide gets half a second to finish, so the Show that follows is a real reopening and has
    // to choose the tab again.
    screen->Hide();
    engine::Engine::StepSeconds(0.5);
    screen->Show();
    EXPECT_TRUE(Season(1)->TabButton()->IsSelected());
    EXPECT_FALSE(Season(2)->TabButton()->IsSelected());

    // A connect bringing a side story and a new season: their pages come after the others.
    Build(Json{{"s0", {{"sl", {2, 1, 1}}}}, {"s1", {{"p", "free"}}}});
    // The chapter objects were rebuilt, and this refresh hands the new ones to the pages that
    // already exist. Tiles are reused by chapter id, so season 1 still has 2 tiles and not 4. The
    // counts are now 2, 1 and 1, which is where the third page comes from.
    screen->UpdateUI(false);
    ASSERT_EQ(screen->_seasonList->size(), 3u);
    ASSERT_TRUE(screen->_sideStoryWindow);
    EXPECT_EQ(
        TabNames(screen->_parentTabButton.get()),
        (std::vector<std::string>{"SEASON 1", "SEASON 2", "EVENT STORIES", "SEASON 3", "SIDE STORIES"}));
    EXPECT_EQ(Season(1)->GetItem(1)->Data(), Progression::Instance()->GetChapter(1)) << "the rebuilt chapter";
    EXPECT_EQ(Season(1)->_itemsDict.size(), 2u) << "tiles are kept by chapter id";
}

TEST_F(ChaptersScreenTest, OnlySeasonIdsOfExistingPagesSelectAPage) {
    BuildStory();
    Screen()->Show();
    // Season 2 is selected because it is not the current season: if a bad id fell back to the
    // default tab, the checks below would notice.
    Season(2)->Select();
    // With two pages the usable ids are 1 and 2, so 0 and -1 lie below the range and 3 is the
    // first one past it.
    for (int id : {0, -1, 3}) {
        Screen()->SelectTab(id);
        EXPECT_TRUE(Season(2)->TabButton()->IsSelected()) << id;
    }
    Screen()->SelectTab(1);
    EXPECT_TRUE(Season(1)->TabButton()->IsSelected());
    Screen()->SelectTabSideStory();
    EXPECT_TRUE(Season(1)->TabButton()->IsSelected()) << "no side-story page to select";
}

TEST_F(ChaptersScreenTest, AMissingTemplateLeavesItsSeasonWithoutPage) {
    BuildStory();
    // The path has to change before the first Show, which is when the pages are made. The list
    // still gets one entry per season, so ids keep matching positions, but the entries are empty
    // and must be tested before use.
    Screen()->_tabWindowPrefab = "UI/nowhere";
    Screen()->Show();
    ASSERT_EQ(Screen()->_seasonList->size(), 2u);
    EXPECT_FALSE((*Screen()->_seasonList)[0]);
    Screen()->UpdateUI(true);  // later refreshes skip the empty entries
    EXPECT_EQ(TabNames(Screen()->_parentTabButton.get()), (std::vector<std::string>{"EVENT STORIES"}));
}

TEST_F(ChaptersScreenTest, APageGivenOtherDataLogsAndKeepsItsTiles) {
    BuildStory();
    Screen()->Show();
    // The 42 alone is enough to have the whole array refused, although the element before it is a
    // valid chapter.
    Season(1)->UpdateList({std::any(Progression::Instance()->GetChapter(1)), std::any(42)});
    EXPECT_TRUE(Logged("Data is not an array of chapters"));
    EXPECT_EQ(Season(1)->_itemsDict.size(), 2u);
    Screen()->_eventStoryWindow->UpdateList({std::any(std::string("story"))});
    EXPECT_TRUE(Logged("Data is not an array of side stories"));
}

TEST_F(ChaptersScreenTest, TheSnapshotShowsEachTilesChapterPicture) {
    BuildStory();
    Screen()->Show();
    engine::Engine::StepSeconds(0.5);  // the tiles come in one after the other
    UI_ItemChapterButton* tile = Tile(2);
    ASSERT_TRUE(Shown(tile));
    auto sprite = tile->_thumbnail->sprite;
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "BG_chapitre_2");

    // Screens that are not shown draw nothing, as in the game.
    engine::render::Compositor::SetHiddenTest([](const engine::GameObject& go) {
        // An object without a KorvUI gives false here and is drawn; the test hides just those
        // objects that carry a screen whose state is not SHOWN.
        auto* screen = go.GetComponent<KorvUI>();
        return screen && screen->DisplayState() != State::SHOWN;
    });
    auto picture = engine::ScreenCapture::CaptureScreenshotAsTexture();
    // The test is set on the compositor as a whole, so it is cleared right after the capture to
    // keep it out of later drawing.
    engine::render::Compositor::SetHiddenTest(nullptr);
    ASSERT_TRUE(picture);
    engine::Rect at =
        engine::RectTransformUtility::PixelRect(*tile->_thumbnail->GetComponent<engine::RectTransform>());
    // The middle of the tile's picture on screen is compared with the middle of its artwork, which
    // works at whatever size the tile is drawn and stays clear of the edges.
    engine::Color seen =
        picture->GetPixel(static_cast<int>(at.x + at.width / 2), static_cast<int>(at.y + at.height / 2));
    const engine::Texture2D& art = *sprite->texture;
    engine::Color drawn = art.GetPixel(art.width() / 2, art.height() / 2);
    // 0.08 is about 20 steps out of 255, which leaves room for what scaling does to a single
    // pixel.
    EXPECT_NEAR(seen.r, drawn.r, 0.08f);
    EXPECT_NEAR(seen.g, drawn.g, 0.08f);
    EXPECT_NEAR(seen.b, drawn.b, 0.08f);
}

class ItemChapterButtonTest : public ChaptersScreenTest {};

TEST_F(ItemChapterButtonTest, StatusSetsIconCounterColoursAndTheCurrentChaptersFrame) {
    // The gain is in place before the screen is built. It belongs to chapter 1, so that tile
    // counts 1/1 while chapter 2 stays at 0/1.
    SecretScene::_imageGains = std::set<std::string>{"gain_harbour_dawn"};
    BuildStory(Json::array({{100, 50}, {-1}}));
    Screen()->Show();
    UI_ItemChapterButton* done = Tile(1);
    UI_ItemChapterButton* current = Tile(2);
    UI_ItemChapterButton* locked = Tile(3);

    EXPECT_EQ(done->_textLabel->text, Progression::Instance()->GetChapter(1)->DisplayName());
    // The icon index follows the chapter's status: 3 for completed here, then 2 for in progress
    // and 0 for locked on the other two tiles.
    EXPECT_EQ(ActiveIcons(done->_statusIcons), std::vector<int>{3});
    EXPECT_TRUE(done->_secretScenesContainer->activeSelf());
    EXPECT_EQ(done->_secretScenesLabel->text, "1/1");
    EXPECT_TRUE(done->_secretScenesIcons[1]->activeSelf() && !done->_secretScenesIcons[0]->activeSelf());
    EXPECT_EQ(done->_containerImage->SpriteID(), UISprite::Button_Off);
    EXPECT_EQ(current->_containerImage->SpriteID(), UISprite::Button_On);
    EXPECT_EQ(ActiveIcons(current->_statusIcons), std::vector<int>{2});
    EXPECT_EQ(current->_secretScenesLabel->text, "0/1");
    EXPECT_TRUE(current->_secretScenesIcons[0]->activeSelf() &&
                !current->_secretScenesIcons[1]->activeSelf());
    EXPECT_EQ(current->_button->colors, current->_defaultColors);
    EXPECT_FLOAT_EQ(current->_textLabel->color.a, 1.0f);

    EXPECT_EQ(locked->_defaultColors, engine::ColorBlock{}) << "the button's own colours, untinted";
    EXPECT_EQ(ActiveIcons(locked->_statusIcons), std::vector<int>{0});
    EXPECT_FALSE(locked->_secretScenesContainer->activeSelf());
    // Locking paints the normal and highlighted colours with the disabled one and leaves the
    // pressed colour alone. _defaultColors keeps the untouched block, from which the tile recovers
    // its look once the chapter is unlocked.
    EXPECT_EQ(locked->_button->colors.normalColor, locked->_defaultColors.disabledColor);
    EXPECT_EQ(locked->_button->colors.highlightedColor, locked->_defaultColors.disabledColor);
    EXPECT_EQ(locked->_button->colors.pressedColor, locked->_defaultColors.pressedColor);
    EXPECT_FLOAT_EQ(locked->_textLabel->color.a, UI_ItemChapterButton::LockedLabelAlpha);
    const UISprite lockedSkin = locked->_containerImage->SpriteID();

    // A side story played: no chapter is the current one; a locked frame keeps its skin.
    Progression::_currentStory = 1;
    // The story was switched by a plain assignment, which notifies no tile, so each one is
    // refreshed by hand.
    for (auto* tile : {done, current, locked}) tile->UpdateUI();
    EXPECT_EQ(current->_containerImage->SpriteID(), UISprite::Button_Off);
    EXPECT_EQ(locked->_containerImage->SpriteID(), lockedSkin);

    // Unlocked again, the tile takes its own colours back.
    Progression::_currentStory = 0;
    Progression::Instance()->GetChapter(3)->SetProgressionStatus(Status::AVAILABLE);
    locked->UpdateUI();
    EXPECT_EQ(locked->_button->colors, locked->_defaultColors);
    EXPECT_FLOAT_EQ(locked->_textLabel->color.a, 1.0f);
}

TEST_F(ItemChapterButtonTest, EveryTileFollowsTheStorysSceneChangesWithoutReopening) {
    BuildStory();
    Screen()->Show();
    Screen()->Hide();
    // Chapter 2 moves from in progress to completed and chapter 3 from locked to in progress, so
    // their icons must go from 2 to 3 and from 0 to 2. The screen stays hidden throughout, so no
    // new Show can account for the change.
    Progression::Instance()->GetChapter(2)->SetProgressionStatus(Status::COMPLETED);
    Progression::Instance()->GetChapter(3)->SetProgressionStatus(Status::IN_PROGRESS);
    HistoireEngine::Instance->OnNewSceneEvent.Invoke();
    EXPECT_EQ(ActiveIcons(Tile(2)->_statusIcons), std::vector<int>{3});
    EXPECT_EQ(ActiveIcons(Tile(3)->_statusIcons), std::vector<int>{2});
}

TEST_F(ItemChapterButtonTest, ALockedTilesTapSaysTheChaptersComeInOrder) {
    BuildStory();
    Screen()->Show();
    Tile(3)->Click();
    UI_Alert* alert = UI_Alert::Instance();
    ASSERT_TRUE(Shown(alert));
    // Just the first ten bytes of the translation are searched for, anywhere in the label, so the
    // check holds if the alert adds text around them or the rest of the sentence is filled in
    // differently.
    EXPECT_NE(alert->_mainTextLabel->text.find(T("CHAPITRE_ORDRE").substr(0, 10)), std::string::npos)
        << alert->_mainTextLabel->text;
}

TEST_F(ItemChapterButtonTest, ThePictureComesFromEitherTemplateFormOrIsReportedMissing) {
    Build(Json{{"s0", {{"sl", {2, 2}}}}});  // chapter 4 has no entry in the chapter table
    auto* p = Progression::Instance();
    ASSERT_TRUE(p->GetChapter(1)->Thumbnail());
    EXPECT_EQ(p->GetChapter(1)->Thumbnail()->name, "BG_chapitre_1") << "the template's own picture";
    ASSERT_TRUE(p->GetChapter(3)->Thumbnail());
    EXPECT_EQ(p->GetChapter(3)->Thumbnail()->name, "chapitre_3") << "its first child's picture";
    EXPECT_FALSE(p->GetChapter(4)->Thumbnail());

    Screen()->Show();
    EXPECT_TRUE(Logged("Thumbnail not found for chapter: 4"));
    EXPECT_FALSE(Logged("Thumbnail not found for chapter: 3"));
    // A chapter without a picture still gets its tile; only the sprite is empty.
    EXPECT_FALSE(Tile(4)->_thumbnail->sprite);
    EXPECT_EQ(Tile(3)->_thumbnail->sprite->name, "chapitre_3");
}
