// A side story against the local game server: unlocked by the save's place in the main story,
// opened from the chapter screen through the story menu, read to its end, and the main story
// current again where it was, the side story completed on both sides.
#include <gtest/gtest.h>

#include "StoryServerFixture.h"
#include "economy/Banque.h"
#include "engine/Button.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/i18n.h"
#include "player/Energie.h"
#include "scenes/GlobalPopups.h"
#include "scenes/StoryScene.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "story/UI_Dialogue.h"
#include "story/UI_UnlockedSideStory.h"
#include "tools/gameserver/GameServer.h"
#include "ui/screens/UI_Chapters.h"
#include "ui/screens/UI_Menu.h"
#include "ui/toolkit/UI_Confirm.h"

using State = KorvUI::DisplayStateAttribute;

class SideStoryPlay : public StoryServerTest {
protected:
    // The save in chapter 2 at `at`, then the story scene started on it.
    void Start(gameserver::StoryPosition at) {
        saveId = server->Saves().Issue();
        server->Saves().CompleteChapter(saveId);
        server->Saves().SetChapter(saveId, 2, false);
        server->Saves().Spend(saveId, at);
        OpenStory();
    }
    // A dialogue-box tap: the first completes the typewriter, the next steps on.
    void Tap() {
        int before = Count("histoire_spendenergie") + Count("chapter_end");
        for (int i = 0; i < 3 && Count("histoire_spendenergie") + Count("chapter_end") == before; ++i) {
            dialogue->UI_ClickOnDialogue();
            StepUntil([&] { return Count("histoire_spendenergie") + Count("chapter_end") > before; }, 200);
        }
        ASSERT_EQ(Count("histoire_spendenergie") + Count("chapter_end"), before + 1) << Key();
    }
};

TEST_F(SideStoryPlay, ReachingItsPointInTheMainStoryUnlocksTheFreeSideStory) {
    Start({2, 1, 6});  // the scene's last screen: the next tap goes into scene 2
    auto side = Progression::Instance()->GetSideStory(1);
    ASSERT_TRUE(side);
    ASSERT_EQ(side->ProgressionStatus(), SideStory::ProgressionType::Locked_paid);
    UI_UnlockedSideStory* popup = UI_UnlockedSideStory::Instance();
    Tap();
    ASSERT_TRUE(StepUntil([&] { return Key() == "PHRASE_2_2_1" && !story->StepInFlight(); })) << Key();
    EXPECT_EQ(side->ProgressionStatus(), SideStory::ProgressionType::Available_paid);
    ASSERT_EQ(popup->DisplayState(), State::SHOWN);
    EXPECT_EQ(popup->_sideStoryTitleLabel->text, side->DisplayName());
    ASSERT_TRUE(popup->GetComponentInChildren<engine::Button>()->Press());
    EXPECT_EQ(UI_Chapters::Instance()->DisplayState(), State::SHOWN);
    EXPECT_TRUE(UI_Chapters::Instance()->_sideStoryWindow->TabButton()->IsSelected());
}

TEST_F(SideStoryPlay, AFreeSideStoryIsReadToItsEndAndTheMainStoryComesBack) {
    Start({2, 2, 1});  // past the free side story's point
    const std::string mainKey = Key();
    ASSERT_EQ(mainKey, "PHRASE_2_2_1");
    auto side = Progression::Instance()->GetSideStory(1);
    ASSERT_TRUE(side);
    ASSERT_EQ(side->ProgressionStatus(), SideStory::ProgressionType::Available_paid);

    // The side menu's chapters entry opens the chapter screen; the story's tile asks to start it.
    auto* menu = engine::GameObject::FindObjectOfType<ChaptersMenuWidget>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(StepUntil([&] { return menu->DisplayState() == State::SHOWN; }));
    ASSERT_TRUE(menu->GetComponentInChildren<engine::Button>()->Press());
    ASSERT_TRUE(UI_Menu::Instance());
    ASSERT_EQ(UI_Menu::Instance()->DisplayState(), State::SHOWN);
    ASSERT_TRUE(UI_Menu::Instance()->transform()->Find("Chapters")->GetComponent<engine::Button>()->Press());
    UI_Chapters* chapters = UI_Chapters::Instance();
    ASSERT_EQ(chapters->DisplayState(), State::SHOWN);
    UI_SideStoriesWindow* page = chapters->_sideStoryWindow.get();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->_itemsDict.size(), 2u);
    UI_ItemSideStoryButton* tile = page->_itemsDict[0].second.get();
    ASSERT_EQ(tile->Data(), side);
    page->Select();  // the current season's tab is the one shown first
    ASSERT_TRUE(tile->_button->Press());
    UI_Confirm::Instance()->Yes();
    EXPECT_EQ(chapters->DisplayState(), State::HIDDEN);
    EXPECT_EQ(Progression::GetCurrentStory(), 1);

    ASSERT_TRUE(StepUntil([&] { return Key() == "PHRASE_1_1_1" && !story->StepInFlight(); })) << Key();
    for (const char* then : {"PHRASE_1_1_2", "PHRASE_1_1_3", "PHRASE_1_2_1", "PHRASE_1_2_2"}) {
        Tap();
        ASSERT_TRUE(StepUntil([&] { return Key() == then && !story->StepInFlight(); })) << Key();
    }
    EXPECT_EQ(server->Saves().Get(saveId).stories.at(1).progress, 1);

    // Its last screen ends the chapter: the story is finished and the main story shown again.
    Tap();
    EXPECT_EQ(side->ProgressionStatus(), SideStory::ProgressionType::Completed);
    EXPECT_EQ(Progression::GetCurrentStory(), 0);
    ASSERT_TRUE(StepUntil([&] { return chapters->DisplayState() == State::SHOWN; }));
    EXPECT_TRUE(page->TabButton()->IsSelected());
    EXPECT_EQ(Key(), mainKey);
    EXPECT_EQ(server->Saves().Get(saveId).stories.at(1).progress, 100);
    EXPECT_EQ(server->Saves().Get(saveId).position, (gameserver::StoryPosition{2, 2, 1}));
    EXPECT_TRUE(tile->_statusIcons[5]->activeSelf()) << "completed";
}
