#include "scenes/StoryScene.h"

#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "scenes/SceneObjects.h"
#include "scenes/ChapterScreens.h"
#include "stage/CameraFX.h"
#include "stage/CameraShake.h"
#include "story/HistoireEngine.h"
#include "story/UI_Dialogue.h"
#include "story/UI_EndGame.h"
#include "story/UI_NewChapter.h"
#include "story/UI_Rater.h"
#include "story/UI_SecretSceneSelector.h"
#include "story/UI_TransitionPanel.h"
#include "story/UI_TransitionScene.h"
#include "story/UI_UnlockedImage.h"
#include "ui/toolkit/TweenUIRedAlpha.h"
#include "ui/toolkit/TweenUIScale.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

// Reading pace of the shipped story: a little quicker than the component's default.
constexpr float kTypeWriterCharsPerSecond = 30;
constexpr int kDialogueSortingOrder = 10;
constexpr int kOverlaySortingOrder = 40;
constexpr float kRedPulseSeconds = 0.5f;

template <class Target, class Method>
engine::Delegate<void()> Call(Target* target, Method method) {
    return engine::Delegate<void()>::Bind(target, method);
}

// The tap entry points live on the story engine of the moment.
void SubmitInput(std::string) {
    if (auto* engineInstance = HistoireEngine::Instance.get()) engineInstance->SubmitInputPnjTexte();
}

UI_DialogueSubframe* TextBox(const std::string& name, Transform* parent, float fontSize) {
    auto* go = UiObject(name, parent);
    auto* box = go->AddComponent<UI_DialogueSubframe>();
    box->_background = go->AddComponent<engine::Image>();
    auto* label = UiObject("Label", go->transform())->AddComponent<engine::RichText>();
    label->fontSize = fontSize;
    box->_label = label;
    return box;
}

engine::RichText* ChoiceButton(const std::string& name, Transform* parent, UI_DialogueSubframeChoice* box,
                               void (UI_DialogueSubframeChoice::*onTap)()) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>()->onClick += Call(box, onTap);
    auto* label = UiObject("Label", go->transform())->AddComponent<engine::RichText>();
    label->fontSize = 34;
    return label;
}

UI_DialogueSubframeChoice* ChoiceBox(Transform* parent) {
    auto* go = UiObject("ChoiceDialogue", parent);
    auto* box = go->AddComponent<UI_DialogueSubframeChoice>();
    box->_label1 =
        ChoiceButton("Choice1", go->transform(), box, &UI_DialogueSubframeChoice::UI_ClickOnChoice1);
    box->_label2 =
        ChoiceButton("Choice2", go->transform(), box, &UI_DialogueSubframeChoice::UI_ClickOnChoice2);

    auto* bar = UiObject("TimerBar", go->transform());
    bar->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 1};
    auto* scale = bar->AddComponent<TweenUIScale>();
    scale->Origine = {1, 1};
    scale->Destination = {0, 1};
    scale->mode = engine::EaseType::Linear;
    bar->SetActive(false);
    box->_timerBar = bar;
    box->_timerTweenScale = scale;

    auto* background = UiObject("TimerBackground", go->transform());
    auto* image = background->AddComponent<engine::Image>();
    image->color = engine::Color{1, 0, 0, 0};
    auto* red = background->AddComponent<TweenUIRedAlpha>();
    red->_image = image;
    red->Origine = 0;
    red->Destination = 0.6f;
    red->Duration = kRedPulseSeconds;
    box->_timerBackgroundImage = image;
    box->_timerTweenRedAlpha = red;
    return box;
}

UI_DialogueSubframeInput* InputBox(Transform* parent) {
    auto* go = UiObject("InputDialogue", parent);
    auto* box = go->AddComponent<UI_DialogueSubframeInput>();
    auto* field = UiObject("InputField", go->transform())->AddComponent<engine::InputField>();
    field->characterLimit = 20;
    field->onSubmit += engine::Delegate<void(std::string)>(&SubmitInput);
    box->_inputPro = field;
    return box;
}

void BuildDialogue() {
    Transform* canvas = CanvasObject("DialogueCanvas", kDialogueSortingOrder)->transform();
    auto* go = UiObject("UI_Dialogue", canvas);
    auto* dialogue = go->AddComponent<UI_Dialogue>();
    dialogue->_typeWriterCharsPerSecond = kTypeWriterCharsPerSecond;
    // The box is up for the whole scene; its boxes show and hide themselves.
    dialogue->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    dialogue->_speakerUI = TextBox("SpeakerDialogue", go->transform(), 36);
    UI_DialogueSubframe* main = TextBox("MainDialogue", go->transform(), 40);
    // The whole main box is the tap area.
    main->gameObject()->AddComponent<engine::Button>()->onClick +=
        Call(dialogue, &UI_Dialogue::UI_ClickOnDialogue);
    dialogue->_mainDialogue = main;
    dialogue->_choiceDialogue = ChoiceBox(go->transform());
    dialogue->_inputUI = InputBox(go->transform());
}

void BuildOverlays(HistoireEngine* story) {
    Transform* canvas = CanvasObject("OverlayCanvas", kOverlaySortingOrder)->transform();
    auto* cardGo = UiObject("UI_UnlockedImage", canvas);
    auto* card = cardGo->AddComponent<UI_UnlockedImage>();
    card->_image = UiObject("Image", cardGo->transform())->AddComponent<engine::Image>();
    auto* close = UiObject("Close", cardGo->transform());
    close->AddComponent<engine::Button>()->onClick += Call(static_cast<KorvUI*>(card), &KorvUI::Hide);
    close->AddComponent<engine::RichText>()->text = "OK";

    auto* offerGo = UiObject("UI_SecretSceneSelector", canvas);
    offerGo->AddComponent<UI_SecretSceneSelector>();

    UiObject("UI_TransitionScene", canvas)->AddComponent<UI_TransitionScene>();
    auto* chapterGo = UiObject("UI_NewChapter", canvas);
    auto* chapterCard = chapterGo->AddComponent<UI_NewChapter>();
    auto* goOn = UiObject("Continue", chapterGo->transform());
    goOn->AddComponent<engine::Button>()->onClick += Call(static_cast<KorvUI*>(chapterCard), &KorvUI::Hide);
    goOn->AddComponent<engine::RichText>()->text = "OK";
    story->PopupNewChapitre = goOn;
    UiObject("UI_Rater", canvas)->AddComponent<UI_Rater>();
    UiObject("UI_EndGame", canvas)->AddComponent<UI_EndGame>();

    auto* panelGo = UiObject("UI_TransitionPanel", canvas);
    panelGo->AddComponent<engine::Image>()->color = engine::Color{0, 0, 0, 1};
    panelGo->AddComponent<UI_TransitionPanel>();
}

void BuildStage(HistoireEngine* story) {
    auto* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<CameraShake>();
    camera->AddComponent<CameraFX>();
    story->MainCamera = camera;
    story->Foregrounds = GameObject::Create("Foregrounds");
}
}  // namespace

void BuildStoryScene(engine::Scene&) {
    auto* story = GameObject::Create("HistoireEngine")->AddComponent<HistoireEngine>();
    BuildStage(story);
    BuildChapterScreens();
    BuildDialogue();
    BuildOverlays(story);
}

}  // namespace scenes
