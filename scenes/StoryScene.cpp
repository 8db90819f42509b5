#include "scenes/StoryScene.h"

#include <string>

#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "framework/i18n.h"
#include "scenes/AdScreens.h"
#include "scenes/AlbumScreens.h"
#include "scenes/ChapterScreens.h"
#include "scenes/DebugScreens.h"
#include "scenes/LoaderScreens.h"
#include "scenes/MenuScreens.h"
#include "scenes/SceneObjects.h"
#include "scenes/SecretSceneScreens.h"
#include "scenes/SupportScreens.h"
#include "server/GetTimeStamp.h"
#include "stage/AutoScale.h"
#include "stage/CameraFX.h"
#include "stage/CameraShake.h"
#include "stage/SoundMute.h"
#include "stage/UI_Vignetting.h"
#include "story/HistoireEngine.h"
#include "story/UI_Dialogue.h"
#include "story/UI_DialogueWrapper.h"
#include "story/UI_EndGame.h"
#include "story/UI_InGameUI.h"
#include "story/UI_NewChapter.h"
#include "story/UI_Rater.h"
#include "story/UI_TransitionPanel.h"
#include "story/UI_TransitionScene.h"
#include "story/UI_UnlockedImage.h"
#include "ui/screens/UI_ZoomImage.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"
#include "ui/toolkit/TweenUIRedAlpha.h"
#include "ui/toolkit/TweenUIScale.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

// Reading pace of the shipped story: a little quicker than the component's default.
constexpr float kTypeWriterCharsPerSecond = 30;
constexpr int kVignetteSortingOrder = 5;  // over the stage, under the dialogue
constexpr int kDialogueSortingOrder = 10;
constexpr int kHudSortingOrder = 20;
constexpr int kOverlaySortingOrder = 40;
constexpr int kZoomSortingOrder = 45;
constexpr float kCardFadeSeconds = 0.3f;
constexpr float kCardAnimationSeconds = 0.6f;
constexpr float kPanelFadeSeconds = 0.5f;
constexpr float kRedPulseSeconds = 0.5f;

// The tap entry points live on the story engine of the moment.
void SubmitInput(std::string) {
    if (auto* engineInstance = HistoireEngine::Instance.get()) engineInstance->SubmitInputPnjTexte();
}

// Places a rectangle by its lower-left corner from the parent's lower left.
engine::RectTransform* BottomLeft(GameObject* go, engine::Vector2 anchor, engine::Vector2 position,
                                  engine::Vector2 size) {
    auto* r = go->GetComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = {0, 0};
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return r;
}

// Fills the parent less `inset` on each side.
void Inset(GameObject* go, engine::Vector2 inset) {
    auto* r = Stretch(go);
    r->sizeDelta = {-2 * inset.x, -2 * inset.y};
}

UI_DialogueSubframe* TextBox(const std::string& name, Transform* parent, float fontSize,
                             const std::string& picture) {
    auto* go = UiObject(name, parent);
    auto* box = go->AddComponent<UI_DialogueSubframe>();
    box->_background = go->AddComponent<engine::Image>();
    box->_background->sprite = UiSprite(picture);
    auto* label = UiObject("Label", go->transform())->AddComponent<engine::RichText>();
    label->fontSize = fontSize;
    box->_label = label;
    return box;
}

engine::RichText* ChoiceButton(const std::string& name, Transform* parent, UI_DialogueSubframeChoice* box,
                               void (UI_DialogueSubframeChoice::*onTap)()) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>()->sprite = UiSprite("button");
    go->AddComponent<engine::Button>()->onClick += Call(box, onTap);
    auto* labelGo = UiObject("Label", go->transform());
    Inset(labelGo, {30, 10});
    auto* label = labelGo->AddComponent<engine::RichText>();
    label->fontSize = 34;
    label->alignment = engine::TextAlignmentOptions::Center;
    return label;
}

UI_DialogueSubframeChoice* ChoiceBox(Transform* parent) {
    auto* go = UiObject("ChoiceDialogue", parent);
    Stretch(go);
    auto* box = go->AddComponent<UI_DialogueSubframeChoice>();
    box->_label1 =
        ChoiceButton("Choice1", go->transform(), box, &UI_DialogueSubframeChoice::UI_ClickOnChoice1);
    box->_label2 =
        ChoiceButton("Choice2", go->transform(), box, &UI_DialogueSubframeChoice::UI_ClickOnChoice2);
    BottomLeft(box->_label1->transform()->parent()->gameObject(), {0.5f, 0}, {-450, 330}, {900, 150});
    BottomLeft(box->_label2->transform()->parent()->gameObject(), {0.5f, 0}, {-450, 140}, {900, 150});

    auto* bar = UiObject("TimerBar", go->transform());
    bar->AddComponent<engine::Image>()->color = engine::Color{0.95f, 0.77f, 0.06f, 1};
    BottomLeft(bar, {0.5f, 0}, {-450, 90}, {900, 22})->pivot = {0.5f, 0};
    bar->GetComponent<engine::RectTransform>()->anchoredPosition = {0, 90};
    auto* scale = bar->AddComponent<TweenUIScale>();
    scale->Origine = {1, 1};
    scale->Destination = {0, 1};
    scale->mode = engine::EaseType::Linear;
    bar->SetActive(false);
    box->_timerBar = bar;
    box->_timerTweenScale = scale;

    auto* background = UiObject("TimerBackground", go->transform());
    Stretch(background);
    background->transform()->SetAsFirstSibling();  // the red pulse lies under the choices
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
    Stretch(go);
    auto* fieldGo = UiObject("InputField", go->transform());
    BottomLeft(fieldGo, {0.5f, 0}, {-400, 140}, {800, 110});
    fieldGo->AddComponent<engine::Image>()->color = engine::Color{0.98f, 0.96f, 0.9f, 1};
    auto* field = fieldGo->AddComponent<engine::InputField>();
    field->characterLimit = 20;
    field->onSubmit += engine::Delegate<void(std::string)>(&SubmitInput);
    box->_inputPro = field;
    return box;
}

Transform* BuildDialogue() {
    Transform* canvas = ScreenCanvas("DialogueCanvas", kDialogueSortingOrder)->transform();
    auto* go = UiObject("UI_Dialogue", canvas);
    Stretch(go);
    auto* dialogue = go->AddComponent<UI_Dialogue>();
    dialogue->_typeWriterCharsPerSecond = kTypeWriterCharsPerSecond;
    // The box is up for the whole scene; its boxes show and hide themselves.
    dialogue->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    UI_DialogueSubframe* main = TextBox("MainDialogue", go->transform(), 40, "dialogue_box");
    BottomLeft(main->gameObject(), {0, 0}, {40, 40}, {1000, 460});
    Inset(main->_label->gameObject(), {60, 55});
    dialogue->_speakerUI = TextBox("SpeakerDialogue", go->transform(), 36, "speaker_tag");
    BottomLeft(dialogue->_speakerUI->gameObject(), {0, 0}, {80, 455}, {420, 90});
    Inset(dialogue->_speakerUI->_label->gameObject(), {20, 0});
    dialogue->_speakerUI->_label->alignment = engine::TextAlignmentOptions::Center;
    dialogue->_speakerUI->_label->fontStyle = engine::FontStyles::Bold;
    // The whole main box is the tap area.
    main->gameObject()->AddComponent<engine::Button>()->onClick +=
        Call(dialogue, &UI_Dialogue::UI_ClickOnDialogue);
    dialogue->_mainDialogue = main;
    dialogue->_choiceDialogue = ChoiceBox(go->transform());
    dialogue->_inputUI = InputBox(go->transform());
    return canvas;
}

// The dialogue box's second layout: the same boxes, written out at once, with no typewriter.
// Its choices and input answer the story engine like the main box's; it starts hidden.
void BuildDialogueWrapper(Transform* canvas) {
    auto* go = UiObject("UI_DialogueWrapper", canvas);
    Stretch(go);
    auto* wrapper = go->AddComponent<UI_DialogueWrapper>();
    UI_DialogueSubframe* main = TextBox("MainDialogue", go->transform(), 40, "dialogue_box");
    Place(main->gameObject(), {0.5f, 1}, {0, -160}, {1000, 420});
    Inset(main->_label->gameObject(), {60, 55});
    wrapper->_speakerUI = TextBox("SpeakerDialogue", go->transform(), 36, "speaker_tag");
    Place(wrapper->_speakerUI->gameObject(), {0.5f, 1}, {-260, -110}, {420, 90});
    Inset(wrapper->_speakerUI->_label->gameObject(), {20, 0});
    wrapper->_speakerUI->_label->alignment = engine::TextAlignmentOptions::Center;
    wrapper->_mainDialogue = main;
    wrapper->_choiceDialogue = ChoiceBox(go->transform());
    wrapper->_inputUI = InputBox(go->transform());
    go->SetActive(false);
    wrapper->_displayStateInit = true;  // hidden already: its first Hide has nothing to do
}

// A label showing the interface text of a key, in the language of this build of the scene.
engine::RichText* Label(const std::string& name, Transform* parent, const std::string& key, float size) {
    auto* label = UiObject(name, parent)->AddComponent<engine::RichText>();
    label->fontSize = size;
    label->text = i18n::Translate(key);
    return label;
}

GameObject* AddButton(const std::string& name, Transform* parent, const std::string& key,
                      engine::Delegate<void()> onClick) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>()->onClick += std::move(onClick);
    Label("Label", go->transform(), key, 36);
    return go;
}

// A fade through the object's own canvas group, starting invisible.
TweenUICanvasGroupAlpha* AddFade(GameObject* go, float seconds) {
    go->AddComponent<engine::CanvasGroup>()->alpha = 0;
    auto* fade = go->AddComponent<TweenUICanvasGroupAlpha>();
    fade->Duration = seconds;
    return fade;
}

engine::Animation* AddAnimation(GameObject* go, const std::string& clip, float seconds) {
    auto* animation = go->AddComponent<engine::Animation>();
    animation->clip = std::make_shared<engine::AnimationClip>(engine::AnimationClip{clip, seconds, false});
    return animation;
}

void BuildImageCard(Transform* canvas) {
    auto* go = UiObject("UI_UnlockedImage", canvas);
    // The card fades: hidden, it stays active so its close button can fade back out.
    AddFade(go, kCardFadeSeconds);
    auto* card = go->AddComponent<UI_UnlockedImage>();
    card->_animationCard = AddAnimation(go, "CardIn", kCardAnimationSeconds);
    auto* title = Label("Title", go->transform(), "IMAGE_UNLOCKED", 44);
    card->_animationText = AddAnimation(title->gameObject(), "TextIn", kCardAnimationSeconds);
    card->_image = UiObject("Image", go->transform())->AddComponent<engine::Image>();
    AddButton("Zoom", go->transform(), "IMAGE_ZOOM", Call(card, &UI_UnlockedImage::UI_ClickOnImage));
    auto* close = AddButton("Close", go->transform(), "CLOSE", Call(card, &UI_UnlockedImage::Hide));
    card->_closeBtnTweener = AddFade(close, kCardFadeSeconds);
    go->AddComponent<engine::Image>();
    Column(go, {900, 1300});
}

void BuildZoomImage() {
    Transform* canvas = ScreenCanvas("ZoomCanvas", kZoomSortingOrder)->transform();
    auto* go = UiObject("UI_ZoomImage", canvas);
    Stretch(go);
    auto* zoom = go->AddComponent<UI_ZoomImage>();
    zoom->_registerBackButtonOnShowHide = true;
    auto* image = UiObject("Image", go->transform());
    Stretch(image);
    zoom->_image = image->AddComponent<engine::Image>();
    zoom->_image->preserveAspect = true;
    go->AddComponent<engine::Image>()->color = engine::Color{0, 0, 0, 0.92f};
    auto* closeGo =
        AddButton("Close", go->transform(), "CLOSE", Call(static_cast<KorvUI*>(zoom), &KorvUI::Hide));
    BottomLeft(closeGo, {0.5f, 0}, {-300, 80}, {600, 110});
    closeGo->GetComponent<engine::Image>()->sprite = UiSprite("button");
    auto* closeLabel = closeGo->GetComponentInChildren<engine::RichText>();
    closeLabel->alignment = engine::TextAlignmentOptions::Center;
    Stretch(closeLabel->gameObject());
}

void BuildHud() {
    Transform* canvas = ScreenCanvas("HudCanvas", kHudSortingOrder)->transform();
    auto* go = UiObject("UI_InGameUI", canvas);
    Stretch(go);
    auto* hud = go->AddComponent<UI_InGameUI>();
    // Up for the whole scene; screens that ask for it take it down and bring it back.
    hud->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    hud->_deactivateObjectByDefaultOnHide = false;

    // Beside the HUD screen rather than in it: the mute button answers its own number and is
    // never the tap target of the story box.
    auto* muteGo = UiObject("SoundMute", canvas);
    auto* mute = muteGo->AddComponent<SoundMute>();
    mute->sound_on = UiSprite("sound_on");
    mute->sound_off = UiSprite("sound_off");
    muteGo->AddComponent<engine::Image>()->sprite = mute->sound_on;
    muteGo->AddComponent<engine::Button>()->onClick += Call(mute, &SoundMute::ToggleSound);
    auto* r = muteGo->GetComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = {0, 1};
    r->pivot = {0, 1};
    r->anchoredPosition = {30, -30};
    r->sizeDelta = {96, 96};
}

// The screen vignette's overlay: a full-screen image the effect tints, transparent at first.
void BuildVignette() {
    Transform* canvas = CanvasObject("VignetteCanvas", kVignetteSortingOrder)->transform();
    auto* go = UiObject("UI_Vignetting", canvas);
    Stretch(go);
    auto* image = go->AddComponent<engine::Image>();
    image->raycastTarget = false;
    auto* overlay = go->AddComponent<UI_Vignetting>();
    overlay->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    overlay->_deactivateObjectByDefaultOnHide = false;
    overlay->_image = image;
}

void BuildOverlays(HistoireEngine* story) {
    Transform* canvas = ScreenCanvas("OverlayCanvas", kOverlaySortingOrder)->transform();
    BuildImageCard(canvas);

    BuildSecretSceneSelector(canvas);

    UiObject("UI_TransitionScene", canvas)->AddComponent<UI_TransitionScene>();

    auto* chapterGo = UiObject("UI_NewChapter", canvas);
    auto* chapterCard = chapterGo->AddComponent<UI_NewChapter>();
    chapterCard->_label = Label("Title", chapterGo->transform(), "", 48);
    story->PopupNewChapitre = AddButton("Continue", chapterGo->transform(), "CHAPTER_CONTINUE",
                                        Call(story, &HistoireEngine::HideNewChapitre));
    chapterGo->AddComponent<engine::Image>();
    Column(chapterGo, {900, 500});

    auto* raterGo = UiObject("UI_Rater", canvas);
    auto* rater = raterGo->AddComponent<UI_Rater>();
    rater->_registerBackButtonOnShowHide = true;
    Label("Text", raterGo->transform(), "RATER_TEXT", 38);
    AddButton("Rate", raterGo->transform(), "RATER_RATE", Call(rater, &UI_Rater::OpenOSRater));
    AddButton("Later", raterGo->transform(), "RATER_LATER", Call(static_cast<KorvUI*>(rater), &KorvUI::Hide));
    raterGo->AddComponent<engine::Image>();
    Column(raterGo, {900, 640});

    auto* endGo = UiObject("UI_EndGame", canvas);
    auto* end = endGo->AddComponent<UI_EndGame>();
    Label("Text", endGo->transform(), "END_GAME_TEXT", 40);
    AddButton("Ok", endGo->transform(), "OK", Call(static_cast<KorvUI*>(end), &KorvUI::Hide));
    endGo->AddComponent<engine::Image>();
    Column(endGo, {900, 520});

    auto* panelGo = UiObject("UI_TransitionPanel", canvas);
    Stretch(panelGo);
    panelGo->AddComponent<engine::Image>()->color = engine::Color{0, 0, 0, 1};
    AddFade(panelGo, kPanelFadeSeconds);
    panelGo->AddComponent<UI_TransitionPanel>();
}

// Placeholder templates of the story's collectible images, named after the image: the first
// child carries the sprite the card shows.
void BuildStage(HistoireEngine* story) {
    auto* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->SetActive(false);  // its components wake with their fields set
    auto* lens = camera->AddComponent<engine::Camera>();
    lens->backgroundColor = engine::Color{0.05f, 0.06f, 0.09f, 1};
    // Ten units high: a background of 1280 pixels at 128 a unit fills the portrait screen. The
    // story camera has no parallax margin.
    auto* scale = camera->AddComponent<AutoScale>();
    scale->defaultRatio = 5;
    scale->parallaxRatio = 1;
    camera->AddComponent<CameraShake>();
    camera->AddComponent<CameraFX>();
    camera->SetActive(true);
    story->MainCamera = camera;
    story->Foregrounds = GameObject::Create("Foregrounds");
}
}  // namespace

void BuildStoryScene(engine::Scene&) {
    auto* story = GameObject::Create("HistoireEngine")->AddComponent<HistoireEngine>();
    // The server-time poll: every reply it brings refreshes energy and the other global keys
    // while the player reads.
    GameObject::Create("GetTimeStamp")->AddComponent<GetTimeStamp>();
    BuildStage(story);
    BuildVignette();
    BuildChapterScreens();
    BuildAlbumScreens();
    BuildDialogueWrapper(BuildDialogue());
    BuildHud();
    BuildOverlays(story);
    BuildZoomImage();
    BuildMenuScreens();
    BuildSupportScreens();
    BuildAdScreens();
    BuildDebugScreens();
    BuildStoryLoaders();
}

}  // namespace scenes
