// The whole sample story read against the local game server through the client's own entry
// points, by two routes that between them take every kind of branch: the name input, both
// answers of a choice, the timed choice answered and run out, the secret-scene offer entered
// and declined, every chapter end, the dead end and the end of the story. Each route ends with
// what the server holds for the save.
#include <gtest/gtest.h>

#include <functional>

#include "HistoireEngineTestSeam.h"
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
#include "story/UI_EndGame.h"
#include "story/UI_NewChapter.h"
#include "story/UI_SecretSceneSelector.h"
#include "story/UI_TransitionScene.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

using State = KorvUI::DisplayStateAttribute;
using gameserver::StoryPosition;

class WholeStory : public StoryServerTest {
protected:
    void SetUp() override {
        StoryServerTest::SetUp();
        saveId = server->Saves().Issue();
        OpenStory();
        story->OnNewSceneEvent += engine::Delegate<void()>([this] { ++newScenes; });
        // The first connect of the day brings its energy, told 3 s after the first screen.
        UI_Alert* gift = UI_Alert::Instance();
        ASSERT_TRUE(StepUntil([&] { return Shown(gift); }));
        gift->Yes();
    }
    bool Shown(KorvUI* ui) const { return ui && ui->DisplayState() == State::SHOWN; }

    // Until the step's reply is applied and the screen of `key` is up.
    void Arrive(const std::string& key) {
        ASSERT_TRUE(StepUntil([&] { return !story->StepInFlight() && Key() == key && !Shown(transition()); }))
            << "waiting for " << key << ", at " << Key();
    }
    // One step of `action`, which must send exactly one spend, to the screen of `then`.
    void Step(const std::function<void()>& action, const std::string& then) {
        int before = Spends();
        action();
        ASSERT_TRUE(StepUntil([&] { return Spends() > before; })) << "no spend from " << Key();
        Arrive(then);
        EXPECT_EQ(Spends(), before + 1) << "one spend per step, to " << then;
    }
    // A dialogue-box tap that steps on: the first completes the typewriter when it still writes.
    void Tap(const std::string& then) {
        Step(
            [this] {
                if (dialogue->_typeWriterEnabled) dialogue->UI_ClickOnDialogue();
                dialogue->UI_ClickOnDialogue();
            },
            then);
    }
    void Choose(int option, const std::string& then) {
        ASSERT_TRUE(Shown(dialogue->_choiceDialogue.get())) << "no choice at " << Key();
        Step(
            [this, option] {
                option == 1 ? dialogue->_choiceDialogue->UI_ClickOnChoice1()
                            : dialogue->_choiceDialogue->UI_ClickOnChoice2();
            },
            then);
    }
    // A tap on a chapter's last row: the fade, the new-chapter card (closed here), the next chapter.
    void EndChapter(int next) {
        int before = Spends();
        UI_NewChapter* card = UI_NewChapter::Instance();
        if (dialogue->_typeWriterEnabled) dialogue->UI_ClickOnDialogue();
        dialogue->UI_ClickOnDialogue();
        ASSERT_TRUE(StepUntil([&] { return Shown(card); })) << "no new-chapter card after " << Key();
        EXPECT_EQ(card->_chapterAbsoluteId, next);
        card->Hide();
        Arrive("PHRASE_" + std::to_string(next) + "_1_1");
        EXPECT_EQ(Spends(), before + 1);
    }
    // The first tap on an offer row completes its text; the next opens the offer and sends nothing.
    void OpenSecretOffer() {
        ASSERT_TRUE(HistoireEngineTestSeam(story)._secretSceneOnNext) << "the offer row arms the offer";
        int before = Spends();
        if (dialogue->_typeWriterEnabled) dialogue->UI_ClickOnDialogue();
        dialogue->UI_ClickOnDialogue();
        engine::Engine::StepFrames(3);
        EXPECT_TRUE(Shown(UI_SecretSceneSelector::Instance()));
        EXPECT_FALSE(HistoireEngineTestSeam(story)._secretSceneOnNext);
        EXPECT_EQ(Spends(), before);
    }
    // The chapter-1 route both routes share, answering the choice with `option`.
    void ReadChapterOne(int option) {
        ASSERT_EQ(Key(), "PHRASE_1_1_1");
        Tap("PHRASE_1_1_2");
        Tap("PHRASE_1_1_3");
        dialogue->_inputUI->_inputPro->set_text("Ilse");
        Step([this] { story->SubmitInputPnjTexte(); }, "PHRASE_1_1_4");
        Tap("PHRASE_1_1_5");
        Tap("PHRASE_1_2_1");  // "-1": the scene transition first
        Choose(option, option == 1 ? "PHRASE_1_2_3" : "PHRASE_1_2_4");
        Tap("PHRASE_1_2_5");
        // The row's image is collected before the chapter ends.
        ASSERT_TRUE(StepUntil([&] { return Count("imagegain_unlock") == 1; }));
        EndChapter(2);
    }
    gameserver::SaveState Save() { return server->Saves().Get(saveId); }
    std::vector<int> ChapterValues() { return server->Saves().ChapterValues(saveId, 3); }
    static UI_TransitionScene* transition() { return UI_TransitionScene::Instance(); }

    int newScenes = 0;
};

// Answers the timed choice in time, enters the secret scene, lights the lamp: the end of the story.
TEST_F(WholeStory, TheBoldRouteEntersTheSecretSceneAndReachesTheEnd) {
    ReadChapterOne(1);

    Tap("PHRASE_2_1_2");
    ASSERT_TRUE(dialogue->_choiceDialogue->_timerRunning) << "a timed choice";
    Choose(1, "PHRASE_2_1_5");
    Tap("PHRASE_2_2_1");
    OpenSecretOffer();
    UI_SecretSceneSelector* offer = UI_SecretSceneSelector::Instance();
    EXPECT_EQ(offer->_secretStep, 3);
    EXPECT_TRUE(offer->_scoreConditionValue) << "earned by the first choice: no purchase";
    // The enter button: the offer closes and the story goes on at the secret step.
    Step([&] { offer->UI_ClickOnSecretScene(); }, "PHRASE_2_2_3");
    EXPECT_FALSE(Shown(offer));
    EXPECT_TRUE(HistoireEngineTestSeam(story)._secretSceneImageUnlockedInSession)
        << "the rating countdown runs";
    Tap("PHRASE_2_2_4");
    Tap("PHRASE_2_2_2");
    EndChapter(3);

    Tap("PHRASE_3_1_2");
    Choose(1, "PHRASE_3_1_3");
    Tap("PHRASE_3_2_1");
    Tap("PHRASE_3_2_2");
    int spends = Spends();
    if (dialogue->_typeWriterEnabled) dialogue->UI_ClickOnDialogue();
    dialogue->UI_ClickOnDialogue();  // "-5"
    EXPECT_TRUE(Shown(UI_EndGame::Instance()));
    ASSERT_TRUE(StepUntil([&] { return Count("chapter_end") == 1; }));
    engine::Engine::StepFrames(5);
    // Later taps on the last row show the end again; the server hears of it once.
    for (int tap = 0; tap < 2; ++tap) {
        UI_EndGame::Instance()->Hide();
        engine::Engine::StepFrames(3);
        dialogue->UI_ClickOnDialogue();
        EXPECT_TRUE(Shown(UI_EndGame::Instance()));
    }
    EXPECT_FALSE(StepUntil([&] { return Count("chapter_end") > 1; }, 300));
    EXPECT_EQ(Spends(), spends) << "the end of the story is not a step";
    EXPECT_FALSE(story->StepInFlight());
    EXPECT_EQ(newScenes, 5) << "three scene ends and two chapter ends";

    gameserver::SaveState save = Save();
    EXPECT_EQ(save.position, (StoryPosition{3, 2, 2}));
    EXPECT_EQ(ChapterValues(), (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(save.tokens.value("firstname", ""), "Ilse");
    EXPECT_EQ(save.images, (std::set<std::string>{"gain_harbour_dawn"}));
    EXPECT_EQ(save.energy + save.bonus, gameserver::SaveStore::DailyEnergy - spends);
    EXPECT_EQ(Progression::Instance()->GetChapter(3)->ProgressionStatus(),
              Chapter::ProgressionType::COMPLETED);
}

// Lets the timed choice run out, declines the secret scene, saves the oil: the dead end.
TEST_F(WholeStory, TheCarefulRouteLetsTheTimerRunOutAndEndsInTheDeadEnd) {
    ReadChapterOne(2);

    Tap("PHRASE_2_1_2");
    ASSERT_TRUE(dialogue->_choiceDialogue->_timerRunning);
    // Nobody answers: the countdown chooses on the stepped clock.
    Step([] { engine::Engine::StepSeconds(8.1); }, "PHRASE_2_1_4");
    Tap("PHRASE_2_2_1");
    OpenSecretOffer();
    // The normal-story button, confirmed: the offer closes and the row's own next follows.
    Step(
        [&] {
            UI_SecretSceneSelector::Instance()->UI_GoToNormalStory();
            UI_Confirm::Instance()->Yes();
            engine::Engine::StepSeconds(0.6);
        },
        "PHRASE_2_2_2");
    EXPECT_FALSE(HistoireEngineTestSeam(story)._secretSceneImageUnlockedInSession);
    EndChapter(3);

    Tap("PHRASE_3_1_2");
    Choose(2, "PHRASE_3_1_5");
    int spends = Spends();
    UI_Alert* alert = UI_Alert::Instance();
    for (int tap = 0; tap < 2; ++tap) {
        SCOPED_TRACE(tap);
        if (dialogue->_typeWriterEnabled) dialogue->UI_ClickOnDialogue();
        dialogue->UI_ClickOnDialogue();  // "-3" in the last chapter
        EXPECT_TRUE(Shown(alert));
        EXPECT_EQ(alert->_mainTextLabel->text, i18n::GetInstance()->getTranslation("END_STORY_DEAD"));
        alert->Yes();
        engine::Engine::StepFrames(3);
        EXPECT_EQ(Key(), "PHRASE_3_1_5") << "the dead end stays on screen";
    }
    EXPECT_EQ(Spends(), spends);
    EXPECT_FALSE(Shown(UI_EndGame::Instance()));

    gameserver::SaveState save = Save();
    EXPECT_EQ(save.position, (StoryPosition{3, 1, 5}));
    std::vector<int> values = ChapterValues();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], 100);
    EXPECT_EQ(values[1], 100);
    EXPECT_TRUE(values[2] > 0 && values[2] < 100) << values[2];
    EXPECT_EQ(save.tokens.value("firstname", ""), "Ilse");
    EXPECT_EQ(save.images, (std::set<std::string>{"gain_harbour_dawn"}));
    EXPECT_EQ(save.energy + save.bonus, gameserver::SaveStore::DailyEnergy - spends);
    EXPECT_EQ(Count("chapter_end"), 0);
}
