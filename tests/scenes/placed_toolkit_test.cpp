// The loading screens, the home logo, the story camera's scale and the second dialogue layout,
// found and driven on the built home and story scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "RealScenesFixture.h"
#include "SceneLookup.h"
#include "ScreenState.h"
#include "engine/Animation.h"
#include "engine/AspectRatioFitter.h"
#include "engine/Camera.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "framework/i18n.h"
#include "stage/AutoScale.h"
#include "stage/CameraShake.h"
#include "story/UI_Dialogue.h"
#include "story/UI_DialogueWrapper.h"
#include "ui/screens/Accueil.h"
#include "ui/toolkit/DeactivateScriptProcessScript.h"
#include "ui/toolkit/PanelLoader.h"
#include "ui/toolkit/RandomAnimationProcessScript.h"
#include "ui/toolkit/TweenUIRotate.h"
#include "ui/toolkit/UI_Loader.h"
#include "ui/toolkit/UI_LoaderWindow.h"
#include "ui/toolkit/UI_Logo.h"

using engine::Engine;
using engine::GameObject;
using State = KorvUI::DisplayStateAttribute;

namespace {
using testsupport::Shown;

class PlacedToolkit : public RealScenes, protected testsupport::SceneLookup {
protected:
    static std::string Text(const std::string& root, const std::string& path) {
        auto* label = Get<engine::RichText>(root, path);
        return label ? label->text : "<no label " + root + "/" + path + ">";
    }
};
}  // namespace

// The story scene opens on its loading panel, which names the game in the current language
// with a spinner turning, and goes once the first story screen is up. A story tap shows the
// small loader while the step is sent, its ring fading in and filling, and the reply hides it.
TEST_F(PlacedToolkit, TheStoryLoadersCoverTheStartAndEachStorySteps) {
    SavesManager::Instance()->SetId(server->Saves().Issue());
    engine::SceneManager::LoadSceneImmediate(scenes::kStoryScene);
    PanelLoader* panel = PanelLoader::GetInstance();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Shown(panel->UI()));
    EXPECT_EQ(panel->GetComponent<engine::CanvasGroup>()->alpha, 1);
    EXPECT_EQ(Text("PanelLoader", "Title"), settings->appDisplayName);
    EXPECT_EQ(Text("PanelLoader", "Label"), i18n::Translate("LOADING"));
    EXPECT_NE(Text("PanelLoader", "Label"), "LOADING");

    engine::Transform* spinner = At("PanelLoader", "Spinner");
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(spinner->gameObject()->GetComponent<TweenUIRotate>(), nullptr);
    Engine::Step();  // the spinner starts
    const float turned = spinner->localEulerAngles.z;
    Engine::StepSeconds(0.25f);
    EXPECT_NEAR(spinner->localEulerAngles.z - turned, 90, 10) << "a quarter turn in a quarter second";

    ASSERT_TRUE(StepFramesUntil([&] { return !Shown(panel->UI()); }, 1200))
        << "the first story screen hides it";
    ASSERT_FALSE(UI_Dialogue::Instance()->_rawMainText.empty());

    UI_Loader* loader = UI_Loader::Instance();
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(Shown(loader));
    int shows = 0;
    loader->OnShowEvent += [&](KorvUI*) { ++shows; };
    // The first tap completes the text being written; the next sends the step.
    for (int tap = 0; tap < 2 && shows == 0; ++tap) UI_Dialogue::Instance()->UI_ClickOnDialogue();
    EXPECT_EQ(shows, 1);
    ASSERT_TRUE(StepFramesUntil([&] { return !Shown(loader); })) << "the reply hides it";

    // Shown for longer, the ring fades in and fills.
    auto* ring = Get<engine::Image>("UI_Loader", "Ring");
    ASSERT_NE(ring, nullptr);
    loader->Show();
    Engine::StepSeconds(0.15f);
    EXPECT_GT(ring->color.a, 0.2f);
    EXPECT_LT(ring->color.a, 0.8f);
    Engine::StepSeconds(1);
    EXPECT_EQ(ring->color.a, 1);
    EXPECT_EQ(ring->fillAmount, 1);
}

// Play on the home screen shows the loading window at full alpha, its text in the current
// language; the home logo, shown with the title, shines a moment, plays idle animations for a
// while, and takes a logo sprite at the sprite's proportions.
TEST_F(PlacedToolkit, TheHomeLoadingWindowAndLogoDoTheirPart) {
    LoadHome();
    auto* logo = Get<UI_Logo>("HomeScreen", "Credits/Logo");
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(Shown(logo));
    engine::Transform* shine = At("HomeScreen", "Credits/Logo/Shine");
    ASSERT_NE(shine, nullptr);
    EXPECT_TRUE(shine->gameObject()->activeSelf());
    Engine::StepSeconds(2);
    EXPECT_FALSE(shine->gameObject()->activeSelf());

    auto* animation = logo->GetComponent<engine::Animation>();
    auto* idle = logo->GetComponent<RandomAnimationProcessScript>();
    ASSERT_TRUE(animation && idle);
    Engine::StepSeconds(20);  // the longest start delay and two pauses, with the clips
    EXPECT_GE(animation->playCount(), 2);
    ASSERT_NE(animation->current(), nullptr);
    EXPECT_TRUE(animation->current()->name.starts_with("Logo"));
    Engine::StepSeconds(10);
    EXPECT_FALSE(idle->enabled()) << "the idle animations end after a while";
    Engine::StepSeconds(10);  // a pause already under way still ends in its clip
    const int played = animation->playCount();
    Engine::StepSeconds(20);
    EXPECT_EQ(animation->playCount(), played);

    logo->SetLogo(std::make_shared<engine::Sprite>("logo", engine::Rect{0, 0, 300, 150}));
    EXPECT_EQ(logo->_image->sprite->name, "logo");
    EXPECT_EQ(Get<engine::AspectRatioFitter>("HomeScreen", "Credits/Logo/Picture")->aspectRatio, 2);

    SavesManager::Instance()->SetId(server->Saves().Issue());
    auto* window = dynamic_cast<UI_LoaderWindow*>(GameObject::FindObjectOfType<Accueil>()->_loadingUI.get());
    ASSERT_NE(window, nullptr);
    float alphaAtShow = -1;
    std::string textAtShow;
    window->OnShowEvent += [&](KorvUI*) {
        alphaAtShow = window->_canvasGroup->alpha;
        textAtShow = window->GetComponentInChildren<engine::RichText>()->text;
    };
    Press(i18n::Translate("JOUER"));
    ASSERT_TRUE(StepFramesUntil([&] { return alphaAtShow >= 0 || ActiveScene() == scenes::kStoryScene; }));
    EXPECT_EQ(alphaAtShow, 1);
    EXPECT_EQ(textAtShow, i18n::Translate("LOADING"));
}

// The story camera keeps the stage's framing, which the shake returns to, and steps it by hand.
TEST_F(PlacedToolkit, TheStoryCameraKeepsTheStageFramingAndStepsByHand) {
    LoadStory();
    auto* scale = Get<AutoScale>("Main Camera");
    ASSERT_NE(scale, nullptr);
    auto* camera = scale->GetComponent<engine::Camera>();
    EXPECT_EQ(camera, engine::Camera::main());
    EXPECT_EQ(camera->orthographicSize, 5);
    EXPECT_EQ(scale->GetComponent<CameraShake>()->camSize, 5);
    scale->scaleMore();
    EXPECT_EQ(camera->orthographicSize, 5.5f);
    EXPECT_TRUE(log.Contains("SCREEN orthographicSize 5.5"));
    scale->scaleLess();
    EXPECT_EQ(camera->orthographicSize, 5);
}

// The second dialogue layout, hidden beside the dialogue box, writes each text at once.
TEST_F(PlacedToolkit, TheSecondDialogueLayoutWritesItsBoxesAtOnce) {
    LoadStory();
    auto* wrapper = Get<UI_DialogueWrapper>("DialogueCanvas", "SafeArea/UI_DialogueWrapper");
    ASSERT_NE(wrapper, nullptr);
    EXPECT_FALSE(Shown(wrapper));
    EXPECT_NE(wrapper->_mainDialogue.get(), UI_Dialogue::Instance()->_mainDialogue.get());
    wrapper->Show();
    wrapper->SetSpeakerText("Eva");
    wrapper->SetMainDialogueText("A whole line, at once.");
    EXPECT_EQ(wrapper->_speakerUI->_label->text, "Eva");
    EXPECT_EQ(wrapper->_mainDialogue->_label->text, "A whole line, at once.");
    wrapper->SetChoice1Text("Stay");
    wrapper->SetChoice2Text("Go");
    EXPECT_EQ(wrapper->_choiceDialogue->_label1->text, "Stay");
    EXPECT_EQ(wrapper->_choiceDialogue->_label2->text, "Go");
    wrapper->SetChoicesClear();
    EXPECT_TRUE(wrapper->_choiceDialogue->_label1->text.empty());
    wrapper->ShowInputDialogue("Sam");
    EXPECT_EQ(wrapper->GetInputDialogueText(), "Sam");
    wrapper->SetInputDialogueClear();
    EXPECT_EQ(wrapper->GetInputDialogueText(), "");
}
