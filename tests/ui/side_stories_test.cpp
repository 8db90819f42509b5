// The story pages of the chapter screen and their tiles: the pack banner, the event banner and
// its empty text, the scroll to an unlocked story, the tiles' status, skins and price, the
// expiry countdown and removal, and the stand-alone countdown label.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "engine/EventSystem.h"
#include "framework/ReadableTime.h"
#include "ui/screens/TimerText.h"
#include "ui/toolkit/UI_Alert.h"

using engine::Json;
using Status = SideStory::ProgressionType;

class SideStoriesWindowTest : public ScreensFixture {
protected:
    // Puts the given stories next to a fixed season "s0" and builds the graph from both. A key
    // "s0" in the argument would replace that season. Calling it again makes new story objects, so
    // a screen already open needs UpdateUI before its tiles show them.
    Progression* BuildStories(Json stories) {
        Json document = {{"s0", {{"sl", {12}}}}};
        for (auto it = stories.begin(); it != stories.end(); ++it) document[it.key()] = it.value();
        return Build(document);
    }
    // Payable(3) gives "s1" to "s3", each with its own product "sidestory1" to "sidestory3".
    // Starting from an empty object keeps the result iterable when n is 0.
    static Json Payable(int n) {
        Json stories = Json::object();
        for (int i = 1; i <= n; ++i)
            stories["s" + std::to_string(i)] = {{"p", "sidestory" + std::to_string(i)}};
        return stories;
    }
    // Both pages are fetched from the current screen at each call, so the screen must exist by
    // then. The pointers are borrowed from it.
    UI_SideStoriesWindow* SidePage() { return UI_Chapters::Instance()->_sideStoryWindow.get(); }
    UI_SideStoriesWindow* EventPage() { return UI_Chapters::Instance()->_eventStoryWindow.get(); }
    // An unassigned reference counts as not active, so a check never follows a null pointer.
    static bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
};

TEST_F(SideStoriesWindowTest, ThePackIsOfferedFromFourStoriesWhileNoneIsPaid) {
    BuildStories(Payable(3));
    UI_Chapters::Instance()->Show();
    SidePage()->Select();
    EXPECT_FALSE(Active(SidePage()->_banner)) << "three stories";
    EXPECT_FALSE(Active(SidePage()->_eventStoryBanner));

    // One more story reaches the limit of four. The screen is already open, so the tiles are first
    // bound to the new graph and the banner is then worked out from them.
    BuildStories(Payable(4));
    UI_Chapters::Instance()->UpdateUI(false);
    SidePage()->UpdateBannerStatus();
    ASSERT_TRUE(Active(SidePage()->_banner));
    std::string text = T("SIDESTORY_BANNER");
    // First makes sure that the translation has the placeholder at all; otherwise its absence from
    // the label would say nothing about the price having been filled in.
    EXPECT_NE(text.find("$price"), std::string::npos);
    EXPECT_EQ(SidePage()->_bannerLabel->text.find("$price"), std::string::npos)
        << SidePage()->_bannerLabel->text;

    // The page follows the stories the tiles show now, the graph rebuilt: one bought takes it down.
    Progression::Instance()->GetSideStory(3)->SetAsPaid();
    // One paid story out of four is enough. Nothing is refreshed by hand, so the banner must have
    // heard of the purchase through the state change of the new story object.
    EXPECT_FALSE(Active(SidePage()->_banner));
}

TEST_F(SideStoriesWindowTest, TheEventPageSaysWhenItIsEmptyAlsoAfterItsLastTileGoes) {
    BuildStories({{"s7", {{"p", "eventstory7"}, {"xp", 1}}}});
    // Holding the story here allows its subscriptions to be counted after the progression has
    // dropped it.
    auto story = Progression::Instance()->GetEventStory(7);
    UI_Chapters* screen = UI_Chapters::Instance();
    screen->Show();
    UI_SideStoriesWindow* page = EventPage();
    EXPECT_EQ(story->OnStateChange.Count(), 2u) << "its tile and the page's banner";
    page->Select();
    EXPECT_FALSE(Active(page->_banner));
    EXPECT_TRUE(Active(page->_eventStoryBanner));
    EXPECT_EQ(page->_eventStoryBannerLabel->text, T("EVENTSTORY_BANNER"));
    EXPECT_FALSE(Active(page->_eventStoryNoItem));

    // "xp" is a lifetime in seconds: the story has 1 s, and 2.2 s leave room for the countdown to
    // end and the tile to be removed. No update is requested, so the page has to notice by itself
    // that it became empty.
    engine::Engine::StepSeconds(2.2);
    EXPECT_TRUE(page->_itemsDict.empty());
    EXPECT_TRUE(Progression::Instance()->EventStories().empty());
    EXPECT_TRUE(Active(page->_eventStoryNoItem));
    EXPECT_EQ(page->_eventStoryNoItemLabel->text, T("EVENTSTORY_BANNER_NOITEM"));
    EXPECT_EQ(story->OnStateChange.Count(), 0u) << "the banner's subscription left with the tile";

    page->UI_ClickOnMoreInfos();
    ASSERT_TRUE(Shown(UI_Alert::Instance()));
    EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, T("EVENTSTORY_MORE_INFOS"));
}

TEST_F(SideStoriesWindowTest, ShowingThePageScrollsToTheLastUnlockedStoryUnlessThePackIsOffered) {
    // "s2" is locked by its "ch" value, "s1" and "s3" are open. The scroll must therefore pick 3,
    // the last open story, rather than 1, the first.
    BuildStories({{"s1", {{"p", "free"}}}, {"s2", {{"p", "free"}, {"ch", 9}}}, {"s3", {{"p", "free"}}}});
    UI_Chapters::Instance()->Show();
    UI_SideStoriesWindow* page = SidePage();
    // Clearing the selection means that whatever is selected later was put there by the page's
    // scroll.
    engine::EventSystem::SetSelectedGameObject(nullptr);
    page->Select();
    EXPECT_TRUE(page->HasNotifications());
    EXPECT_EQ(page->_buttonToScroll.get(), page->GetItem(3)->gameObject())
        << "the last with an Unlocked badge";
    EXPECT_TRUE(page->NotificationHandler()->GetNotification("default"));
    // The target is known as soon as the page is selected, but the selection itself moves a little
    // later, hence the short wait before checking it.
    engine::Engine::StepSeconds(0.2);
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), page->GetItem(3)->gameObject());

    BuildStories(Payable(4));
    UI_Chapters::Instance()->UpdateUI(false);
    // Four open stories with badges would each be worth scrolling to. Checking that first makes
    // the empty selection below the banner's doing and not a lack of targets.
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(page->GetItem(i)->Data()->NotificationsHandler()->GetNotification("Unlocked"));
    engine::EventSystem::SetSelectedGameObject(nullptr);
    // Hiding first makes the following Select a real showing of the page, which is what starts the
    // scroll.
    page->Hide();
    page->Select();
    engine::Engine::StepSeconds(0.2);
    EXPECT_TRUE(Active(page->_banner));
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), nullptr) << "the banner is shown: no scroll";
}

// Derives from the page tests to reuse their builders and page getters.
class ItemSideStoryButtonTest : public SideStoriesWindowTest {};

TEST_F(ItemSideStoryButtonTest, EachStatusHasItsIconSkinAndPriceBanner) {
    // One story for each row of the table below. "ch" 9 locks a story, a "free" one counts as
    // paid, and "pg" is its progress: 50 is under way, 100 is completed.
    BuildStories({{"s1", {{"p", "sidestory1"}, {"ch", 9}}},
                  {"s2", {{"p", "free"}, {"ch", 9}}},
                  {"s3", {{"p", "sidestory3"}}},
                  {"s4", {{"p", "free"}}},
                  {"s5", {{"p", "free"}, {"pg", {{50}}}}},
                  {"s6", {{"p", "free"}, {"pg", {{100}}}}}});
    UI_Chapters::Instance()->Show();
    // The icon is an index into the tile's icon list and does not follow the row order: an unpaid
    // open story uses 3, a paid one 2.
    struct Case {
        int index;
        Status status;
        int icon;
        UISprite skin;
        bool priceBanner;
    } cases[] = {
        {1, Status::Locked, 0, UISprite::Container, true},
        {2, Status::Locked_paid, 1, UISprite::Container, false},
        {3, Status::Available_not_paid, 3, UISprite::Button_Off, true},
        {4, Status::Available_paid, 2, UISprite::Button_On, false},
        {5, Status::In_progress, 4, UISprite::Button_On, false},
        {6, Status::Completed, 5, UISprite::Button_On, false},
    };
    for (const Case& c : cases) {
        UI_ItemSideStoryButton* tile = SidePage()->GetItem(c.index);
        ASSERT_TRUE(tile) << c.index;
        ASSERT_EQ(tile->Data()->ProgressionStatus(), c.status) << c.index;
        // Checks the six icons one by one, so an icon left on from another status fails as well as
        // a missing one.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(tile->_statusIcons[i]->activeSelf(), i == c.icon) << c.index << " icon " << i;
        EXPECT_EQ(tile->_paidStatusImage->SpriteID(), c.skin) << c.index;
        // The label sits inside its banner and the banner is switched as a whole, so it is the
        // parent's flag that counts.
        EXPECT_EQ(tile->_paidStatusBannerLabel->transform()->parent()->gameObject()->activeSelf(),
                  c.priceBanner)
            << c.index;
        EXPECT_FALSE(tile->_expireStatusBannerLabel->transform()->parent()->gameObject()->activeSelf())
            << "not an event story";
        EXPECT_EQ(tile->_titleLabel->text, tile->Data()->DisplayName());
        EXPECT_EQ(tile->_textLabel->text, tile->Data()->DisplayDescription());
    }
    ASSERT_TRUE(SidePage()->GetItem(3)->_thumbnail->sprite) << "an open story shows its picture";
    EXPECT_EQ(SidePage()->GetItem(3)->_thumbnail->sprite->name, "ss_3");
    ASSERT_TRUE(SidePage()->GetItem(1)->_thumbnail->sprite);
    EXPECT_EQ(SidePage()->GetItem(1)->_thumbnail->sprite->name, "UI/album_locked")
        << "a locked one keeps the scene's";

    // Bought: icon 2, the on skin, no price.
    UI_ItemSideStoryButton* tile = SidePage()->GetItem(3);
    // Story 3 goes from Available_not_paid to Available_paid. The tile redraws from the state
    // change alone, without UpdateUI.
    tile->Data()->SetAsPaid();
    EXPECT_TRUE(tile->_statusIcons[2]->activeSelf());
    EXPECT_EQ(tile->_paidStatusImage->SpriteID(), UISprite::Button_On);
    EXPECT_FALSE(tile->_paidStatusBannerLabel->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(ItemSideStoryButtonTest, AReplacedStoryObjectNoLongerRefreshesTheTile) {
    BuildStories({{"s3", {{"p", "sidestory3"}}}});
    UI_Chapters::Instance()->Show();
    UI_ItemSideStoryButton* tile = SidePage()->GetItem(3);
    // Keeps the first story object so that its event can still be raised once the tile has moved
    // on to the new one.
    auto old = tile->Data();
    BuildStories({{"s3", {{"p", "sidestory3"}}}});
    UI_Chapters::Instance()->UpdateUI(false);
    // The same document builds a different object. Were it the same one, the two events below
    // could not be told apart.
    ASSERT_NE(tile->Data(), old);
    tile->_titleLabel->text = "unchanged";
    // Raising the old event must leave the marker text alone; raising the new one must overwrite
    // it. Without unsubscribing on rebinding, the old object would still redraw this tile.
    old->OnStateChange.Invoke();
    EXPECT_EQ(tile->_titleLabel->text, "unchanged");
    tile->Data()->OnStateChange.Invoke();
    EXPECT_EQ(tile->_titleLabel->text, tile->Data()->DisplayName());
}

TEST_F(ItemSideStoryButtonTest, AnExpiredTileGoesWithItsBadgeEvenWithoutItsExpiryLabel) {
    BuildStories({{"s7", {{"p", "eventstory7"}, {"xp", 2}}}, {"s8", {{"p", "eventstory8"}, {"xp", 600}}}});
    UI_Chapters* screen = UI_Chapters::Instance();
    screen->Show();
    UI_SideStoriesWindow* page = EventPage();
    page->Select();
    NotificationWidget* tab = page->TabButton()->NotificationWidget();
    UI_ItemSideStoryButton* leaving = page->GetItem(7);
    // The countdown label is optional: with none to write to, the story must still expire and its
    // tile still be removed.
    leaving->_expireStatusBannerLabel = nullptr;
    // Clears the other tile's badge, so the pin on the tab depends on the leaving tile alone and
    // has to go out with it.
    page->GetItem(8)->Data()->NotificationsHandler()->ClearNotifications();
    ASSERT_TRUE(leaving->Data()->NotificationsHandler()->GetNotification("Unlocked"));
    ASSERT_TRUE(tab->_defaultUILinker._pin->activeSelf());

    // Passes the 2 s lifetime of story 7. Story 8 has about 600 - 3 = 597 s left, which reads as
    // nine minutes and some seconds, hence "00:09:" below.
    engine::Engine::StepSeconds(3.1);
    EXPECT_EQ(page->GetItem(7), nullptr);
    EXPECT_FALSE(tab->_defaultUILinker._pin->activeSelf()) << "the gone tile's badge went with it";
    ASSERT_EQ(Progression::Instance()->EventStories().size(), 1u);
    EXPECT_NE(page->GetItem(8)->_expireStatusBannerLabel->text.find("00:09:"), std::string::npos)
        << page->GetItem(8)->_expireStatusBannerLabel->text;
}

class TimerTextTest : public testsupport::GameTest {};

TEST_F(TimerTextTest, CountsDownEachFrameAndTakesItsBannerDownAtZero) {
    // The label is a child of the banner, because at zero the timer switches off its parent object
    // and not just itself.
    auto* banner = engine::GameObject::Create("banner");
    auto* go = engine::GameObject::Create("label", banner->transform());
    auto* label = go->AddComponent<engine::RichText>();
    auto* timer = go->AddComponent<TimerText>();
    timer->secondesAvantFin = 2.5f;
    engine::Engine::Step(0.5);
    // Formats the timer's remaining value with the same function, so the check holds for the value
    // the frame left behind. About 2 s remain, so the text starts with "00:00:0".
    EXPECT_EQ(label->text, ReadableTime::SecondesToReadableTime(timer->secondesAvantFin, true));
    EXPECT_NE(label->text.find("00:00:0"), std::string::npos) << label->text;
    EXPECT_TRUE(banner->activeSelf());
    // 2.5 - 0.5 - 1 - 1 is exactly 0, and these values have no rounding error as floats. The
    // banner must go at zero itself, not only below it.
    engine::Engine::Step(1.0);
    engine::Engine::Step(1.0);
    EXPECT_FALSE(banner->activeSelf());

    auto* far = engine::GameObject::Create("far");
    auto* farLabel = far->AddComponent<engine::RichText>();
    far->AddComponent<TimerText>()->secondesAvantFin = 3 * 86400.0f;
    engine::Engine::Step(0.1);
    // Searching backwards from position 0 can match only at the very start, so this asks for a ">"
    // prefix. Three days are 3 * 86400 = 259200 s, long enough for that shorter form.
    EXPECT_EQ(farLabel->text.rfind(">", 0), 0u) << farLabel->text;
}
