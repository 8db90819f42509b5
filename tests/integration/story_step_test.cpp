// Story steps against the local game server: the first chapter of the sample story read through
// the client's own tap entry points, each step spent and applied, until the server stands in the
// second chapter.
#include <gtest/gtest.h>

#include "LocalGameServer.h"
#include "StoryServerFixture.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/i18n.h"
#include "player/Energie.h"
#include "scenes/GlobalPopups.h"
#include "scenes/StoryScene.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "story/UI_Dialogue.h"
#include "story/UI_NewChapter.h"
#include "ui/toolkit/UI_Alert.h"

using State = KorvUI::DisplayStateAttribute;

class StoryStep : public StoryServerTest {
protected:
    void SetUp() override {
        StoryServerTest::SetUp();
        saveId = server->Saves().Issue();
        OpenStory();
        story->OnNewSceneEvent += engine::Delegate<void()>([this] { ++newScenes; });
        story->OnNewScreenEvent += engine::Delegate<void()>([this] { ++newScreens; });
    }

    int newScenes = 0;
    int newScreens = 0;
};

TEST_F(StoryStep, TheFirstChapterIsReadToItsEndAndTheServerStandsInTheNextOne) {
    ASSERT_EQ(Key(), "PHRASE_1_1_1");
    Tap("PHRASE_1_1_2");
    Tap("PHRASE_1_1_3");

    dialogue->_inputUI->_inputPro->set_text("Ilse");
    story->SubmitInputPnjTexte();
    Arrive("PHRASE_1_1_4");
    EXPECT_EQ(SavesManager::Instance()->GetCurrentActiveProfile()->GetToken("firstname"), "Ilse");
    EXPECT_EQ(story->CurrentScreenDBRow()->_PNJ, "Ilse") << "the token fills the next row";

    Tap("PHRASE_1_1_5");
    EXPECT_EQ(newScenes, 0);
    Tap("PHRASE_1_2_1");  // "-1": the scene transition, then the next scene
    EXPECT_EQ(newScenes, 1);

    int before = Spends();
    dialogue->_choiceDialogue->UI_ClickOnChoice2();
    dialogue->_choiceDialogue->UI_ClickOnChoice1();  // while the first is in flight: ignored
    Arrive("PHRASE_1_2_4");
    EXPECT_EQ(Spends(), before + 1);
    Tap("PHRASE_1_2_5");

    // "-2": fade, then the new-chapter card; the next chapter waits for the card.
    before = Spends();
    dialogue->UI_ClickOnDialogue();
    dialogue->UI_ClickOnDialogue();
    UI_NewChapter* card = UI_NewChapter::Instance();
    ASSERT_TRUE(StepUntil([&] { return card->DisplayState() == State::SHOWN; }));
    EXPECT_EQ(card->_chapterAbsoluteId, 2);
    EXPECT_EQ(Key(), "PHRASE_1_2_5") << "the card comes first";
    card->Hide();
    Arrive("PHRASE_2_1_1");
    EXPECT_EQ(Spends(), before + 1);
    EXPECT_EQ(newScenes, 2);
    EXPECT_EQ(newScreens, 8);

    gameserver::SaveState save = server->Saves().Get(saveId);
    EXPECT_EQ(save.position, (gameserver::StoryPosition{2, 1, 1}));
    EXPECT_EQ(Progression::Instance()->ProgressionValues(), (ProgressionValues{2, 1, 1, 0}));
    EXPECT_EQ(Progression::Instance()->GetChapter(1)->ProgressionStatus(),
              Chapter::ProgressionType::COMPLETED);
}

// The server runs a step after the client gave up on it and reloaded the story from the screen
// before it; the next tap on that screen is answered with the screen already paid for.
TEST_F(StoryStep, AStepRunAfterTheClientsTimeOutIsNotChargedAgainAtTheNextTap) {
    using gameserver::StoryPosition;
    settings->requestTimeoutSeconds = 0.3f;
    UI_Alert* alert = UI_Alert::Instance();
    ASSERT_TRUE(StepUntil([&] { return alert->DisplayState() == State::SHOWN; })) << "the day's energy gift";
    alert->No();
    server->Misbehave(gameserver::Misbehaviour::NoAnswer, "histoire_spendenergie");
    int before = Spends();
    for (int i = 0; i < 3 && Spends() == before; ++i) {
        dialogue->UI_ClickOnDialogue();
        StepUntil([&] { return Spends() > before; }, 200);
    }
    ASSERT_EQ(Spends(), before + 1);
    ASSERT_TRUE(StepUntil([&] { return alert->DisplayState() == State::SHOWN; }));
    ASSERT_EQ(alert->_mainTextLabel->text, i18n::Translate("ERROR_CONNEXION_SERVER")) << "after the time-out";

    int loads = Count("histoire_progress");
    alert->Yes();  // reloads the story scene, which loads the position again
    ASSERT_TRUE(StepUntil([&] {
        return Count("histoire_progress") > loads && HistoireEngine::Instance &&
               HistoireEngine::Instance->CurrentScreenDBRow() && !HistoireEngine::Instance->StepInFlight();
    }));
    story = HistoireEngine::Instance.get();
    dialogue = UI_Dialogue::Instance();
    ASSERT_EQ(Key(), "PHRASE_1_1_1");

    server->Behave();  // the held step runs now
    ASSERT_TRUE(StepUntil([&] { return server->Saves().Find(saveId)->position == StoryPosition{1, 1, 2}; }));
    EXPECT_EQ(server->Saves().Find(saveId)->energy, gameserver::SaveStore::DailyEnergy - 1);

    Tap("PHRASE_1_1_2");
    EXPECT_EQ(server->Saves().Find(saveId)->energy, gameserver::SaveStore::DailyEnergy - 1)
        << "one charge for one screen";
    EXPECT_EQ(Energie::GetInstance()->CurrentEnergy(), gameserver::SaveStore::DailyEnergy - 1);
    Tap("PHRASE_1_1_3");
    EXPECT_EQ(server->Saves().Find(saveId)->energy, gameserver::SaveStore::DailyEnergy - 2);
}
