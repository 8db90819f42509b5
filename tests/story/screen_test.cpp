/*
 * Plays story screens made of a few columns and checks what they leave on the stage, in the cards
 * and alerts, and in the active scene. Play hands a row to the story, whose stage calls are
 * recorded in the shared list StageCalls::_calls, in order; tests clear that list when they need
 * to see only what comes next. Some effects come at once, others only after frames are stepped, so
 * waits go through StepFramesUntil or Engine::StepSeconds. Seam() reaches into the story's
 * internal state to set up a previous row or a scene change. A scene reload replaces the story and
 * its card, so pointers to them must be fetched again afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DialogueFixture.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/SpriteRenderer.h"
#include "framework/ConsoleLog.h"
#include "stage/BackgroundsController.h"
#include "stage/CameraFX.h"
#include "stage/CharactersController.h"
#include "stage/FXController.h"
#include "stage/SoundsController.h"
#include "story/UI_SecretSceneSelector.h"
#include "story/UI_UnlockedImage.h"
#include "ui/toolkit/UI_Alert.h"

using engine::Engine;

namespace {
// What the layer's controller was asked and is doing now, as "<operation> <arguments>".
std::vector<std::string> Messages(const engine::Ref<engine::GameObject>& layer) {
    std::vector<std::string> messages;
    // A missing layer, or one without a controller, gives an empty list, the same answer as a
    // layer with nothing to do.
    SpriteController* sprite = layer ? layer->GetComponent<SpriteController>() : nullptr;
    if (!sprite) return messages;
    if (!sprite->_translationParameters.empty()) {
        std::string line = "Translation";
        for (const auto& part : sprite->_translationParameters) line += " " + part;
        messages.push_back(line);
    }
    // Fades come after the translation, in before out, and the expected lists below rely on that
    // order.
    if (sprite->_fadingIn) messages.push_back("FadeIn " + LogText(sprite->_fadeInTime).str());
    if (sprite->_fadingOut) messages.push_back("FadeOut " + LogText(sprite->_fadeOutTime).str());
    return messages;
}

// Layers whose template is missing stand on "empty": give it a sprite, so fades run.
void RegisterEmptyWithASprite() {
    engine::Prefab::Register("empty", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("empty", parent);
        go->AddComponent<engine::SpriteRenderer>();
        return go;
    });
}
// "CH/<name>": one look, "<name>", with a renderer.
void RegisterCharacter(const std::string& name) {
    // The name is captured by value because the factory runs later, when the caller's string may
    // be gone.
    engine::Prefab::Register("CH/" + name, [name](engine::Transform* parent) {
        auto* go = engine::GameObject::Create(name, parent);
        engine::GameObject::Create(name, go->transform())->AddComponent<engine::SpriteRenderer>();
        return go;
    });
}
}  // namespace

TEST_F(DialogueFixture, SceneryDrivesTheStageInItsFixedOrderWithTheRowsSlots) {
    RegisterEmptyWithASprite();
    RegisterCharacter("ana");
    // The columns are deliberately not in the order in which the stage is driven. "Ana" is written
    // with a capital while the template and the instance key "ana_1" are in lower case: the key is
    // the lowered name plus the slot number. "1|-0.5" splits into x and y for the camera.
    Play(1, {{"text", "x"},
             {"vibrationimage", "1"},
             {"vibrationtel", "1"},
             {"camerazoom", "3.5"},
             {"cameratranslate", "1|-0.5"},
             {"looks", "sepia"},
             {"pnj1img", "Ana"},
             {"pnjspeaking", "1"},
             {"bg1img", "harbour"},
             {"fg1img", "mist"},
             {"fg1fade", "in|0.5"},
             {"fg1translation", "left|2|1"},
             {"fg1x", "1.5"},
             {"fg1y", "-2"},
             {"sound1", "waves"},
             {"fx", "rain"}});
    EXPECT_EQ(StageCalls::_calls,
              (std::vector<std::string>{"Shake", "Vibrate", "Looks", "Characters", "Backgrounds",
                                        "Calque FG/mist", "Sounds", "Effects"}));
    CameraFX* camera = CameraFX::_instance.get();
    ASSERT_TRUE(camera);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3.5f);
    EXPECT_TRUE(camera->MustZoom);
    EXPECT_FLOAT_EQ(camera->TranslateFinish.x, 1.0f);
    EXPECT_FLOAT_EQ(camera->TranslateFinish.y, -0.5f);
    EXPECT_TRUE(camera->MustTranslate);
    CharactersController* characters = CharactersController::_instance.get();
    CharacterInstance* ana = characters->GetInstance("ana_1");
    ASSERT_TRUE(ana) << "the row's first character slot";
    EXPECT_EQ(ana->DisplayComponent()->SpeakingState(), CharacterSpeakingState::SPEAKING);
    EXPECT_EQ(BackgroundsController::_instance->charactersController.get(), characters);
    EXPECT_EQ(BackgroundsController::_instance->_parameters[0].name, "harbour");
    // The layer's x and y columns are put before the parts of its translation column: 1.5 and -2,
    // then "left|2|1" split at the bars.
    EXPECT_EQ(Messages(story->ForegroundLayer(1)),
              (std::vector<std::string>{"Translation 1.5 -2 left 2 1", "FadeIn 0.5"}));
    EXPECT_EQ(SoundsController::_instance->_parameters->at(0).soundName, "waves");
    EXPECT_EQ(FXController::_instance->_currentExpression, "rain");
}

TEST_F(DialogueFixture, SpeakerlessCharactersAreHighlightedByTheSpeakersName) {
    RegisterCharacter("maren");
    RegisterCharacter("tobias");
    // With no "pnjspeaking" column, the speaker is found by comparing "pnj" with the image names
    // without regard to case: "Maren" matches "maren" in slot 1, so slot 2 is marked NOT_SPEAKING.
    Play(1, {{"text", "x"}, {"pnj", "Maren"}, {"pnj1img", "maren"}, {"pnj2img", "tobias"}});
    CharactersController* characters = CharactersController::_instance.get();
    ASSERT_TRUE(characters->GetInstance("maren_1") && characters->GetInstance("tobias_2"));
    EXPECT_EQ(characters->GetInstance("maren_1")->DisplayComponent()->SpeakingState(),
              CharacterSpeakingState::SPEAKING);
    EXPECT_EQ(characters->GetInstance("tobias_2")->DisplayComponent()->SpeakingState(),
              CharacterSpeakingState::NOT_SPEAKING);
}

TEST_F(DialogueFixture, ForegroundLayersAreKeptForTheSameImageAndRemadeAfterASceneChange) {
    RegisterEmptyWithASprite();
    Play(1, {{"text", "x"}, {"fg2img", "mist"}});
    engine::GameObject* first = story->ForegroundLayer(2).get();
    ASSERT_TRUE(first);
    // Whether a layer is kept depends on the row before, so the row just played is put there by
    // hand. The kept layer still takes the new row's fade.
    Seam()._previousDBRow = story->CurrentScreenDBRow();
    Play(2, {{"text", "y"}, {"fg2img", "mist"}, {"fg2fade", "out|1"}});
    EXPECT_EQ(story->ForegroundLayer(2).get(), first) << "same image, same scene: kept";
    EXPECT_EQ(Messages(story->ForegroundLayer(2)), std::vector<std::string>{"FadeOut 1"});

    Seam()._previousDBRow = story->CurrentScreenDBRow();
    // The flag stands for a scene change: the image is the same as before, yet the layer must be
    // made anew.
    Seam()._nextSceneInProgress = true;
    Play(3, {{"text", "z"}, {"fg2img", "mist"}});
    EXPECT_NE(story->ForegroundLayer(2).get(), first);
    // Two calls for three screens: one when the layer was first made and one for the remake. The
    // screen that kept its layer made none.
    EXPECT_EQ(std::count(StageCalls::_calls.begin(), StageCalls::_calls.end(), "Calque FG/mist"), 2);

    Seam()._previousDBRow = story->CurrentScreenDBRow();
    Play(4, {{"text", "w"}});
    EXPECT_FALSE(story->ForegroundLayer(2)) << "no image: the layer goes";
}

TEST_F(DialogueFixture, IncompleteMovesLeaveTheCameraAsItWasAndFadesWithoutSecondsTakeTheDefault) {
    RegisterEmptyWithASprite();
    struct Case {
        const char* fade;
        const char* translation;
        std::vector<std::string> messages;
    } cases[] = {
        {"in", "", {"FadeIn 0.5"}},     // no duration
        {"out|", "", {"FadeOut 0.5"}},  // empty duration
        {"up|1", "", {}},               // not a fade
        {"", "", {}},
        {"in|0.25", "", {"FadeIn 0.25"}},
    };
    int phrase = 1;
    for (const auto& c : cases) {
        // A new image name in each round, "img1", "img2" and so on, gives each case its own layer,
        // so no fade from the previous case can show up in its messages.
        Play(phrase, {{"text", "x"}, {"fg1img", "img" + std::to_string(phrase)}, {"fg1fade", c.fade}});
        EXPECT_EQ(Messages(story->ForegroundLayer(1)), c.messages) << c.fade;
        ++phrase;
    }

    CameraFX* camera = CameraFX::_instance.get();
    // Without this frame a move left pending could keep MustTranslate set, and the check below
    // would fail for a reason unrelated to the row. "4" has an x but no y, so the whole move is
    // ignored.
    Engine::Step();  // the camera takes up anything pending
    engine::Vector3 before = camera->TranslateFinish;
    Play(phrase, {{"text", "x"}, {"cameratranslate", "4"}});
    EXPECT_FALSE(camera->MustTranslate);
    EXPECT_FLOAT_EQ(camera->TranslateFinish.x, before.x);
}

TEST_F(DialogueFixture, SecretSceneRowsArmTheOfferWithTheirStepAndFlag) {
    struct Case {
        const char* type;
        int step;
        bool flag;
    } cases[] = {{"secret,15,TRUE,x,y", 15, true}, {"secret,abc,maybe,x,y", 0, false}};
    // The second and third parts are the step and the flag. A step that is not a number reads as 0
    // and a flag that is not "TRUE" as false in these cases, but the offer is still armed.
    // Clearing _secretSceneOnNext first makes each row arm it by itself.
    int phrase = 1;
    for (const auto& c : cases) {
        Seam()._secretSceneOnNext = false;
        Play(phrase++, {{"text", "x"}, {"type", c.type}});
        EXPECT_TRUE(Seam()._secretSceneOnNext) << c.type;
        EXPECT_EQ(UI_SecretSceneSelector::Instance()->_secretStep, c.step);
        EXPECT_EQ(UI_SecretSceneSelector::Instance()->_scoreConditionValue, c.flag);
    }

    Seam()._secretSceneOnNext = false;
    // "secret,1" has too few parts: nothing is armed, and the mistake is shown to the player only
    // when testBuild is set.
    Play(phrase++, {{"text", "x"}, {"type", "secret,1"}});
    EXPECT_FALSE(Seam()._secretSceneOnNext);
    EXPECT_NE(UI_Alert::Instance()->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN)
        << "alert in test builds only";

    settings->testBuild = true;
    Play(phrase, {{"text", "x"}, {"type", "secret,1"}});
    EXPECT_FALSE(Seam()._secretSceneOnNext);
    EXPECT_EQ(UI_Alert::Instance()->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    // The alert quotes the formula and then the position. Two cases and one silent row came
    // before, so the phrase is 4 and the second line reads "1_1_4".
    EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text,
              "Une erreur dans la formule est survenue : secret,1\n1_1_" + std::to_string(phrase));
}

TEST_F(DialogueFixture, GainedImageShowsItsCardBeforeTheScreenGoesOn) {
    auto sprite = std::make_shared<engine::Sprite>();
    // The sprite is made outside the factory so that the card's sprite can be compared with it by
    // pointer. The card takes it from the child named "Image".
    engine::Prefab::Register("GAIN/pearl", [sprite](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("pearl", parent);
        engine::GameObject::Create("Image", go->transform())->AddComponent<engine::SpriteRenderer>()->sprite =
            sprite;
        return go;
    });
    // A screen before it is on the stage.
    Play(1, {{"text", "Look."}});
    ASSERT_TRUE(StepFramesUntil([] { return !StageCalls::_calls.empty(); }));
    // The first screen's calls are dropped here, so an empty list below means that the second
    // screen has not been staged.
    StageCalls::_calls.clear();
    Play(2, {{"text", "You found it."}, {"imagegain", "pearl"}, {"bg1img", "cave"}});
    UI_UnlockedImage* card = UI_UnlockedImage::Instance();
    EXPECT_EQ(card->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    EXPECT_EQ(card->_sprite, sprite);
    EXPECT_TRUE(StageCalls::_calls.empty()) << "the stage waits for the card";

    // The unlock request fails at once on the discard host; the screen still waits for the card.
    ASSERT_TRUE(StepFramesUntil([] { return engine::Time::time > 1.0f; }));
    EXPECT_TRUE(StageCalls::_calls.empty());
    card->Hide();
    // The stage resumes about half a second after the card is hidden: nothing yet at 0.45 seconds,
    // and the new background is there by 0.55.
    Engine::StepSeconds(0.45);
    EXPECT_TRUE(StageCalls::_calls.empty());
    Engine::StepSeconds(0.1);
    EXPECT_FALSE(StageCalls::_calls.empty());
    EXPECT_EQ(BackgroundsController::_instance->_parameters[0].name, "cave");
    EXPECT_FALSE(RuntimeMissingAssetsStacktrace::Instance()->MissingAssets());
}

// A reload of the story, or the next launch, shows its screen again: the card the player closed
// there is not shown a second time; the next visit of that screen, after another, shows it.
TEST_F(DialogueFixture, AGainedImageCardIsNotShownAgainByAReloadOfItsScreen) {
    engine::Prefab::Register("GAIN/pearl", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("pearl", parent);
        engine::GameObject::Create("Image", go->transform())->AddComponent<engine::SpriteRenderer>()->sprite =
            std::make_shared<engine::Sprite>();
        return go;
    });
    UI_UnlockedImage* card = UI_UnlockedImage::Instance();
    // The card is captured by reference because a reload points it at the new scene's card; a copy
    // would keep asking the old one.
    auto shown = [&card] { return card->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN; };
    auto closeCard = [&] {
        // A failed ASSERT leaves only this lambda, not the test that called it.
        ASSERT_TRUE(shown());
        card->Hide();
        ASSERT_TRUE(StepFramesUntil([] { return !StageCalls::_calls.empty(); }));
    };
    // The story scene loaded again, its reply the card's screen.
    auto reloadAtTheCardsScreen = [&] {
        // The reload replaces the scene's objects, so the story and the card are fetched again
        // after one frame. The calls are cleared before the screen is played, so the later waits
        // see only its own staging.
        engine::SceneManager::LoadSceneImmediate("Main");
        Engine::Step();
        story = HistoireEngine::Instance.get();
        card = UI_UnlockedImage::Instance();
        StageCalls::_calls.clear();
        Play(1, {{"text", "You found it."}, {"imagegain", "pearl"}, {"bg1img", "cave"}});
    };
    Play(1, {{"text", "You found it."}, {"imagegain", "pearl"}, {"bg1img", "cave"}});
    closeCard();

    // The story scene loaded again (a resume, a language change), its reply the same screen.
    reloadAtTheCardsScreen();
    ASSERT_TRUE(StepFramesUntil([] { return !StageCalls::_calls.empty(); })) << "the screen staged again";
    EXPECT_FALSE(shown()) << "no card over the reloaded screen";

    // Another screen in between is what makes the next showing a new visit instead of a reload.
    Play(2, {{"text", "On."}});
    Engine::StepSeconds(1);
    StageCalls::_calls.clear();
    Play(1, {{"text", "You found it."}, {"imagegain", "pearl"}, {"bg1img", "cave"}});
    Engine::Step();
    EXPECT_TRUE(shown()) << "a later visit shows it again";
    closeCard();

    // A new run of the game at that screen: the card closed there in the last run stays closed.
    HistoireEngine::ResetForTests();
    reloadAtTheCardsScreen();
    ASSERT_TRUE(StepFramesUntil([] { return !StageCalls::_calls.empty(); })) << "the screen staged";
    EXPECT_FALSE(shown()) << "no card at the next launch once it was closed";

    // Left open when the run ended, it comes again at the next, over its screen staged first.
    Play(2, {{"text", "On."}});
    Engine::StepSeconds(1);
    Play(1, {{"text", "You found it."}, {"imagegain", "pearl"}, {"bg1img", "cave"}});
    Engine::Step();
    ASSERT_TRUE(shown());
    HistoireEngine::ResetForTests();
    reloadAtTheCardsScreen();
    Engine::Step();
    EXPECT_TRUE(shown()) << "never closed: shown again";
    // On a first visit the stage waits for the card. Here the order is turned round: the screen is
    // staged while the card is still open.
    EXPECT_FALSE(StageCalls::_calls.empty()) << "the card over the staged screen, not an empty stage";
}

// The speaker's tag stands at the side of the character speaking.
TEST_F(DialogueFixture, TheSpeakersTagStandsOnTheSideOfTheCharacterSpeaking) {
    auto* tag = dialogue->_speakerUI->GetComponent<engine::RectTransform>();
    // The tag starts on the left at a negative x, and the right side is its mirror image, -left.
    const float left = tag->anchoredPosition.x;
    ASSERT_LT(left, 0);
    struct Case {
        const char* name;
        const char* x;
        bool right;
    };
    // An x of 0 counts as left. The cases alternate sides, so the tag has to move in each one and
    // a tag that stayed put would fail.
    const Case cases[] = {
        {"ana", "2.5", true}, {"bob", "-2.5", false}, {"cyd", "2", true}, {"dee", "0", false}};
    int phrase = 0;
    for (const auto& [name, x, right] : cases) {
        SCOPED_TRACE(name);
        RegisterCharacter(name);
        Play(++phrase, {{"text", "Over here."}, {"pnj", name}, {"pnj1img", name}, {"pnj1x", x}});
        ASSERT_TRUE(StepFramesUntil([] { return !StageCalls::_calls.empty(); }));
        Engine::StepSeconds(0.5);
        EXPECT_EQ(tag->anchoredPosition.x, right ? -left : left);
    }
}

TEST_F(DialogueFixture, MissingImageTemplateIsReportedAndTheScreenGoesOnWithoutACard) {
    // No template is registered for "GAIN/nowhere". The miss is recorded with its phrase, and the
    // screen is staged without any card to close, so a missing asset cannot hold up the story.
    Play(1, {{"text", "x"}, {"imagegain", "nowhere"}});
    EXPECT_NE(UI_UnlockedImage::Instance()->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    ASSERT_TRUE(RuntimeMissingAssetsStacktrace::Instance()->MissingAssets());
    const auto& missing = *RuntimeMissingAssetsStacktrace::Instance()->MissingAssets();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].assetName, "GAIN/nowhere");
    EXPECT_EQ(missing[0].type, MissingAssetType::SECRET_SCENE);
    EXPECT_EQ(missing[0].phrase, 1);
    ASSERT_TRUE(StepFramesUntil([] { return !StageCalls::_calls.empty(); }));
}

TEST_F(DialogueFixture, MissingRowsReloadTheStoryAtMostThreeTimesThenGoHome) {
    engine::SceneManager::RegisterScene("Accueil_GDPR", [](engine::Scene&) {});
    std::vector<std::string> scenesLoaded;
    // The first two failures load "Main" again and the third goes to the home scene. Instance is
    // read in every round because a reload puts a new story there.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The reply's position (phrase 9) has no row among those it carries.
        HistoireEngine::Instance->ParseDictionary(Reply(9, Row(1, {{"text", "x"}})));
        Engine::Step();
        scenesLoaded.push_back(engine::SceneManager::GetActiveScene()->name());
    }
    EXPECT_EQ(scenesLoaded, (std::vector<std::string>{"Main", "Main", "Accueil_GDPR"}));
    // Going home puts the count back to 0, so a later start of the story has its full number of
    // attempts.
    EXPECT_EQ(HistoireEngineTestSeam::AttemptConnexionCount(), 0);
}

TEST_F(DialogueFixture, FailedFirstLoadsRestartTheStoryTwiceThenGoHome) {
    engine::SceneManager::RegisterScene("Accueil_GDPR", [](engine::Scene&) {});
    std::vector<std::string> scenesLoaded;
    for (int attempt = 0; attempt < 3; ++attempt) {
        HistoireEngine::Instance->LoadAndPlayScreen();
        ASSERT_TRUE(StepFramesUntil(
            [] { return UI_Alert::Instance()->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN; }));
        // Accepting the alert starts the next attempt; until then the failed load only waits on
        // the player.
        UI_Alert::Instance()->Yes();
        Engine::Step();
        Engine::Step();
        scenesLoaded.push_back(engine::SceneManager::GetActiveScene()->name());
        // The home scene registered here is empty, so there is no story left to ask. Leaving
        // "Main" too early would give a shorter list and fail the comparison.
        if (scenesLoaded.back() != "Main") break;
    }
    EXPECT_EQ(scenesLoaded, (std::vector<std::string>{"Main", "Main", "Accueil_GDPR"}));
    EXPECT_EQ(HistoireEngineTestSeam::AttemptConnexionCount(), 0);
}

TEST_F(DialogueFixture, AStoryReloadPlacesEveryCharacterAgainFromItsSlotAndReloadsIt) {
    RegisterCharacter("ana");
    Play(1, {{"text", "x"}, {"pnj1img", "ana"}, {"pnj1x", "1.5"}});
    CharacterInstance* ana = CharactersController::_instance->GetInstance("ana_1");
    ASSERT_TRUE(ana);
    // The character is moved and its look hidden so that both must be undone by the reload. The
    // position comes back from the slot's column, x 1.5, with y and z at 0.
    ana->transform()->localPosition = {5, 5, 0};
    ana->transform()->children().front()->gameObject()->SetActive(false);
    story->OnReloadEvent.Invoke();
    EXPECT_EQ(ana->transform()->localPosition, (engine::Vector3{1.5f, 0, 0}));
    EXPECT_TRUE(ana->transform()->children().front()->gameObject()->activeSelf()) << "its look shown again";

    // An empty list removes the characters. The next event must not reach the destroyed one, nor
    // bring it back into the dictionary.
    CharactersController::_instance->LoadCharacters({});
    story->OnReloadEvent.Invoke();  // a destroyed character has left the event
    EXPECT_TRUE(CharactersController::_instance->_dict.empty());
}
