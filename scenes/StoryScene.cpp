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
#include "scenes/AdScreens.h"
#include "scenes/AlbumScreens.h"
#include "scenes/ChapterScreens.h"
#include "scenes/DebugScreens.h"
#include "scenes/Kit.h"
#include "scenes/LoaderScreens.h"
#include "scenes/MenuScreens.h"
#include "scenes/SceneObjects.h"
#include "scenes/SecretSceneScreens.h"
#include "scenes/SupportScreens.h"
#include "server/GetTimeStamp.h"
#include "stage/AutoScale.h"
#include "stage/CameraFX.h"
#include "stage/CameraShake.h"
#include "stage/CharacterInstance.h"
#include "stage/CharacterInstanceDisplay.h"
#include "stage/CharacterSpeakingState.h"
#include "stage/CharactersController.h"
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
#include "ui/screens/Screenshot.h"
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
// The cards settle within half a second, close button included, as a glance takes them in.
constexpr float kCardFadeSeconds = 0.2f;
constexpr float kCardAnimationSeconds = 0.1f;
constexpr float kCloseFadeSeconds = 0.1f;
constexpr float kCardWidth = 900;
constexpr float kCardImageSize = 700;
constexpr float kMessageLines = 3;
constexpr float kPanelFadeSeconds = 0.5f;
constexpr float kRedPulseSeconds = 0.5f;
constexpr engine::Vector2 kDialogueBoxSize{1000, 460};
constexpr engine::Vector2 kDialogueTextInset{60, 55};  // from the box's sides, and its top and foot
constexpr engine::Vector2 kSpeakerTagSize{420, 90};
constexpr float kSpeakerTagX = -250;  // its left edge 40 px in from the box's
constexpr float kSpeakerTextSize = 36;
// The box's second layout hangs from the top of the screen.
constexpr float kWrapperBoxTop = 160;
constexpr float kWrapperBoxHeight = 420;
constexpr float kWrapperTagTop = 110;
constexpr float kWrapperTagX = -260;
// The two choices over the box's place, the timer's bar under them.
constexpr engine::Vector2 kChoiceSize{900, 150};
constexpr float kChoiceTextSize = 34;
constexpr engine::Vector2 kChoiceTextInset{30, 10};
constexpr float kFirstChoiceBottom = 330;
constexpr float kSecondChoiceBottom = 140;
constexpr float kTimerBarBottom = 90;
constexpr float kTimerBarHeight = 22;
constexpr float kTimerTextSize = 30;
constexpr float kTimerTextHeight = 40;
constexpr engine::Vector2 kInputFieldSize{800, 110};
constexpr int kAnswerLengthLimit = 20;
// The story's sound button in the top left corner.
constexpr engine::Vector2 kMuteSize{96, 96};

// Keeps the speaker's tag on the box's edge at the side of the character speaking: over the
// right half of the stage, the tag moves to the box's right end, elsewhere it stays at the left.
class SpeakerTagSide final : public engine::Behaviour {
public:
    void LateUpdate() override {
        auto* rect = GetComponent<engine::RectTransform>();
        CharactersController* characters = CharactersController::_instance.get();
        const engine::Camera* camera = engine::Camera::main();
        if (!rect || !characters || !camera) return;
        for (CharacterInstance* character : characters->ListCharactersInstances()) {
            const CharacterInstanceDisplay* display = character ? character->DisplayComponent() : nullptr;
            if (!display || !character->gameObject()->activeInHierarchy() ||
                display->SpeakingState() != CharacterSpeakingState::SPEAKING)
                continue;
            const float x = character->transform()->position().x - camera->transform()->position().x;
            const float side = x > kRightOfCentre ? -kSpeakerTagX : kSpeakerTagX;
            if (rect->anchoredPosition.x != side) rect->anchoredPosition.x = side;
            return;
        }
    }

private:
    static constexpr float kRightOfCentre = 0.5f;  // world units
};

// The tap entry points live on the story engine of the moment.
void SubmitInput(std::string) {
    if (auto* engineInstance = HistoireEngine::Instance.get()) engineInstance->SubmitInputPnjTexte();
}

UI_DialogueSubframe* TextBox(const std::string& name, Transform* parent, float fontSize,
                             const std::string& picture, bool shrinkToFit = false) {
    auto* go = UiObject(name, parent);
    auto* box = go->AddComponent<UI_DialogueSubframe>();
    box->_background = go->AddComponent<engine::Image>();
    box->_background->sprite = UiSprite(picture);
    auto* label = UiObject("Label", go->transform())->AddComponent<engine::RichText>();
    label->fontSize = fontSize;
    box->_label = label;
    // A long name shrinks to fit the speaker's tag rather than run out of it.
    if (shrinkToFit) {
        label->enableAutoSizing = true;
        label->fontSizeMin = fontSize * kit::kShrinkFloor;
    }
    return box;
}

engine::RichText* ChoiceButton(const std::string& name, Transform* parent, UI_DialogueSubframeChoice* box,
                               void (UI_DialogueSubframeChoice::*onTap)()) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>()->sprite = UiSprite("button");
    go->AddComponent<engine::Button>()->onClick += Call(box, onTap);
    auto* labelGo = UiObject("Label", go->transform());
    kit::Inset(labelGo, kChoiceTextInset.y, kChoiceTextInset.y, kChoiceTextInset.x, kChoiceTextInset.x);
    auto* label = labelGo->AddComponent<engine::RichText>();
    label->fontSize = kChoiceTextSize;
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
    kit::AtBottom(box->_label1->transform()->parent()->gameObject(), kFirstChoiceBottom, kChoiceSize);
    kit::AtBottom(box->_label2->transform()->parent()->gameObject(), kSecondChoiceBottom, kChoiceSize);

    auto* bar = UiObject("TimerBar", go->transform());
    bar->AddComponent<engine::Image>()->color = kit::kTimerColour;
    kit::AtBottom(bar, kTimerBarBottom, {kChoiceSize.x, kTimerBarHeight});
    auto* scale = bar->AddComponent<TweenUIScale>();
    scale->Origine = {1, 1};      // the bar's whole width
    scale->Destination = {0, 1};  // down to none
    scale->mode = engine::EaseType::Linear;
    bar->SetActive(false);
    box->_timerBar = bar;
    box->_timerTweenScale = scale;
    // The seconds left under the bar's right end, clear of the choices above it.
    engine::RichText* seconds =
        kit::Label("TimerSeconds", go->transform(), kTimerTextSize, {}, engine::TextAlignmentOptions::Right);
    kit::AtBottom(seconds->gameObject(), kTimerBarBottom - kTimerTextHeight,
                  {kChoiceSize.x, kTimerTextHeight});
    seconds->gameObject()->SetActive(false);
    box->_timerSecondsLabel = seconds;

    auto* background = UiObject("TimerBackground", go->transform());
    Stretch(background);
    background->transform()->SetAsFirstSibling();  // the red pulse lies under the choices
    auto* image = background->AddComponent<engine::Image>();
    image->color = kit::kAlarmColour;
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
    // The field sits in the dialogue box, under the speaker's tag, as the lines before it did.
    auto* backing = UiObject("Box", go->transform());
    backing->AddComponent<engine::Image>()->sprite = UiSprite("dialogue_box");
    kit::AtBottom(backing, kit::kMargin, kDialogueBoxSize);
    // What to do, over the field, and the button that sends the answer, under it; the field
    // sends it on the keyboard's enter too.
    constexpr float kPromptHeight = 70;
    constexpr float kPromptFromBoxTop = 80;                              // clear of the speaker's tag
    constexpr float kConfirmBottom = kit::kMargin + kit::kSpacing + 10;  // inside the box's foot
    engine::RichText* prompt = kit::KeyLabel("Prompt", go->transform(), kit::kSmallTextSize,
                                             "DIALOGUE_INPUT_PROMPT", engine::TextAlignmentOptions::Center);
    kit::AtBottom(prompt->gameObject(), kit::kMargin + kDialogueBoxSize.y - kPromptFromBoxTop - kPromptHeight,
                  {kInputFieldSize.x, kPromptHeight});
    auto* fieldGo = UiObject("InputField", go->transform());
    kit::AtBottom(fieldGo,
                  kit::kMargin + kDialogueBoxSize.y - kPromptFromBoxTop - kPromptHeight - kit::kSpacing -
                      kInputFieldSize.y,
                  kInputFieldSize);
    kit::ButtonParts confirm = kit::KeyButton("Confirm", go->transform(), "DIALOGUE_INPUT_CONFIRM",
                                              engine::Delegate<void()>([] { SubmitInput({}); }));
    kit::AtBottom(confirm.go, kConfirmBottom, kit::kSmallButtonSize);
    // A light well framed in the buttons' gold: the field writes its text dark.
    fieldGo->AddComponent<engine::Image>()->sprite = UiSprite("name_field");
    auto* field = fieldGo->AddComponent<engine::InputField>();
    field->characterLimit = kAnswerLengthLimit;
    field->onSubmit += engine::Delegate<void(std::string)>(&SubmitInput);
    box->_inputPro = field;
    return box;
}

Transform* BuildDialogue() {
    Transform* canvas = ScreenCanvas("DialogueCanvas", kit::Layer::Dialogue)->transform();
    auto* go = UiObject("UI_Dialogue", canvas);
    Stretch(go);
    auto* dialogue = go->AddComponent<UI_Dialogue>();
    dialogue->_screenRole = KorvUI::ScreenRole::DialogueBox;
    dialogue->_typeWriterCharsPerSecond = kTypeWriterCharsPerSecond;
    // The box is up for the whole scene; its boxes show and hide themselves.
    dialogue->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    UI_DialogueSubframe* main = TextBox("MainDialogue", go->transform(), kit::kTextSize, "dialogue_box");
    kit::AtBottom(main->gameObject(), kit::kMargin, kDialogueBoxSize);
    kit::Inset(main->_label->gameObject(), kDialogueTextInset.y, kDialogueTextInset.y, kDialogueTextInset.x,
               kDialogueTextInset.x);
    dialogue->_speakerUI = TextBox("SpeakerDialogue", go->transform(), kSpeakerTextSize, "speaker_tag", true);
    // On the box's top edge, towards its left.
    kit::AtBottom(dialogue->_speakerUI->gameObject(), kit::kSpeakerTagTop - kSpeakerTagSize.y,
                  kSpeakerTagSize, kSpeakerTagX);
    dialogue->_speakerUI->gameObject()->AddComponent<SpeakerTagSide>();
    kit::Inset(dialogue->_speakerUI->_label->gameObject(), 0, 0, kit::kInset, kit::kInset);
    dialogue->_speakerUI->_label->alignment = engine::TextAlignmentOptions::Center;
    dialogue->_speakerUI->_label->fontStyle = engine::FontStyles::Bold;
    // The whole main box is the tap area.
    main->gameObject()->AddComponent<engine::Button>()->onClick +=
        Call(dialogue, &UI_Dialogue::UI_ClickOnDialogue);
    dialogue->_mainDialogue = main;
    dialogue->_choiceDialogue = ChoiceBox(go->transform());
    dialogue->_inputUI = InputBox(go->transform());
    // The tag lies over the input's box as over the main one.
    dialogue->_speakerUI->transform()->SetAsLastSibling();
    return canvas;
}

// The dialogue box's second layout: the same boxes, written out at once, with no typewriter.
// Its choices and input answer the story engine like the main box's; it starts hidden.
void BuildDialogueWrapper(Transform* canvas) {
    auto* go = UiObject("UI_DialogueWrapper", canvas);
    Stretch(go);
    auto* wrapper = go->AddComponent<UI_DialogueWrapper>();
    UI_DialogueSubframe* main = TextBox("MainDialogue", go->transform(), kit::kTextSize, "dialogue_box");
    kit::AtTop(main->gameObject(), kWrapperBoxTop, {kDialogueBoxSize.x, kWrapperBoxHeight});
    kit::Inset(main->_label->gameObject(), kDialogueTextInset.y, kDialogueTextInset.y, kDialogueTextInset.x,
               kDialogueTextInset.x);
    wrapper->_speakerUI = TextBox("SpeakerDialogue", go->transform(), kSpeakerTextSize, "speaker_tag", true);
    kit::AtTop(wrapper->_speakerUI->gameObject(), kWrapperTagTop, kSpeakerTagSize, kWrapperTagX);
    kit::Inset(wrapper->_speakerUI->_label->gameObject(), 0, 0, kit::kInset, kit::kInset);
    wrapper->_speakerUI->_label->alignment = engine::TextAlignmentOptions::Center;
    wrapper->_mainDialogue = main;
    wrapper->_choiceDialogue = ChoiceBox(go->transform());
    wrapper->_inputUI = InputBox(go->transform());
    wrapper->_speakerUI->transform()->SetAsLastSibling();
    go->SetActive(false);
    wrapper->_displayStateInit = true;  // hidden already: its first Hide has nothing to do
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

// A card over the dimmed story: its panel opaque, so the dialogue's text under it does not
// show through.
GameObject* CardFrame(GameObject* card) {
    GameObject* panel = kit::PopupFrame(card, {kCardWidth, kCardWidth});
    panel->GetComponent<engine::Image>()->color = kit::kOpaquePanelColour;
    return panel;
}

// The card's panel fits its column.
void FitCard(GameObject* panel) {
    kit::FitStack(panel, kCardWidth);
}

// Centres `panel`, of `size`, in the band between the energy header and the dialogue box, so a
// tall card ends above the box rather than across a line of its text. The band's middle is the
// same distance above the screen's whatever the screen's height.
void AboveTheDialogue(GameObject* panel, engine::Vector2 size) {
    const float boxTop = kit::kMargin + kDialogueBoxSize.y;
    kit::AtCentre(panel, size, {0, (boxTop - kit::kHeaderHeight) / 2});
}

// A label of the card's inner width, `lines` lines of its size high.
engine::RichText* CardLabel(engine::RichText* label, float lines) {
    return kit::ColumnText(label, kCardWidth, lines);
}

void BuildImageCard(Transform* canvas) {
    auto* go = UiObject("UI_UnlockedImage", canvas);
    // The card fades: hidden, it stays active so its close button can fade back out.
    AddFade(go, kCardFadeSeconds);
    auto* card = go->AddComponent<UI_UnlockedImage>();
    card->_animationCard = AddAnimation(go, "CardIn", kCardAnimationSeconds);
    GameObject* panel = CardFrame(go);
    Transform* column = panel->transform();
    auto* title = CardLabel(
        kit::KeyTitle(column, kit::kTitleSize, "IMAGE_UNLOCKED", engine::TextAlignmentOptions::Center), 1);
    card->_animationText = AddAnimation(title->gameObject(), "TextIn", kCardAnimationSeconds);
    auto* image = UiObject("Image", column);
    kit::AtTop(image, 0, {kCardImageSize, kCardImageSize});
    card->_image = image->AddComponent<engine::Image>();
    card->_image->preserveAspect = true;
    kit::KeyButton("Zoom", column, "IMAGE_ZOOM", Call(card, &UI_UnlockedImage::UI_ClickOnImage));
    auto close = kit::KeyButton("Close", column, "CLOSE", Call(card, &UI_UnlockedImage::Hide));
    card->_closeBtnTweener = AddFade(close.go, kCloseFadeSeconds);
    FitCard(panel);
    AboveTheDialogue(panel, panel->GetComponent<engine::RectTransform>()->sizeDelta);
}

// The full-screen viewer: the image as wide as the screen allows on an opaque panel over the
// dimmed story, its close button under it.
void BuildZoomImage() {
    constexpr float kWidth = kDialogueBoxSize.x;
    constexpr float kImageSide = kWidth - 2 * kit::kPadding;
    Transform* canvas = ScreenCanvas("ZoomCanvas", kit::Layer::Zoom)->transform();
    auto* go = UiObject("UI_ZoomImage", canvas);
    auto* zoom = go->AddComponent<UI_ZoomImage>();
    zoom->_registerBackButtonOnShowHide = true;
    GameObject* panel = kit::PopupFrame(go, {kWidth, kWidth});
    panel->GetComponent<engine::Image>()->color = kit::kOpaquePanelColour;
    auto* image = UiObject("Image", panel->transform());
    kit::AtTop(image, 0, {kImageSide, kImageSide});
    zoom->_image = image->AddComponent<engine::Image>();
    zoom->_image->preserveAspect = true;
    kit::KeyButton("Close", panel->transform(), "CLOSE", Call(static_cast<KorvUI*>(zoom), &KorvUI::Hide));
    // The picture shown, shared as it is (its sprite, not a capture of the screen). Under Close,
    // which stays the viewer's first button.
    kit::KeyButton("Share", panel->transform(), "MENU_SHARE",
                   engine::Delegate<void()>([image = engine::Ref<engine::Image>(zoom->_image)] {
                       if (image) Screenshot::GetInstance()->ShareImage(image.get());
                   }));
    kit::FitStack(panel, kWidth);
    AboveTheDialogue(panel, panel->GetComponent<engine::RectTransform>()->sizeDelta);
}

// Returns its canvas.
GameObject* BuildHud() {
    Transform* canvas = ScreenCanvas("HudCanvas", kit::Layer::Hud)->transform();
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
    kit::AtTopLeft(muteGo, kit::kCornerInset, kMuteSize);
    return canvas->parent()->gameObject();
}

// The screen vignette's overlay: a full-screen image the effect tints, transparent at first.
void BuildVignette() {
    Transform* canvas = CanvasObject("VignetteCanvas", kit::Layer::Vignette)->transform();
    auto* go = UiObject("UI_Vignetting", canvas);
    Stretch(go);
    auto* image = go->AddComponent<engine::Image>();
    image->raycastTarget = false;
    auto* overlay = go->AddComponent<UI_Vignetting>();
    overlay->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    overlay->_deactivateObjectByDefaultOnHide = false;
    overlay->_image = image;
}

void BuildOverlays() {
    Transform* canvas = ScreenCanvas("OverlayCanvas", kit::Layer::Overlays)->transform();
    BuildSecretSceneSelector(canvas);

    UiObject("UI_TransitionScene", canvas)->AddComponent<UI_TransitionScene>();

    auto* panelGo = UiObject("UI_TransitionPanel", canvas);
    Stretch(panelGo);
    CoverWholeScreen(panelGo);
    panelGo->AddComponent<engine::Image>()->color = kit::kBlackColour;
    AddFade(panelGo, kPanelFadeSeconds);
    panelGo->AddComponent<UI_TransitionPanel>();
    panelGo->GetComponent<UI_TransitionPanel>()->_screenRole = KorvUI::ScreenRole::Curtain;
}

// The story's cards: popups over the dimmed story, the energy header included.
void BuildCards(HistoireEngine* story) {
    Transform* canvas = ScreenCanvas("CardCanvas", kit::Layer::Cards)->transform();
    BuildImageCard(canvas);

    auto* chapterGo = UiObject("UI_NewChapter", canvas);
    auto* chapterCard = chapterGo->AddComponent<UI_NewChapter>();
    GameObject* panel = CardFrame(chapterGo);
    chapterCard->_label = CardLabel(
        kit::Title(panel->transform(), kit::kTitleSize, {}, engine::TextAlignmentOptions::Center), 2);
    story->SetNewChapterButton(kit::KeyButton("Continue", panel->transform(), "CHAPTER_CONTINUE",
                                              Call(story, &HistoireEngine::HideNewChapitre))
                                   .go);
    FitCard(panel);

    auto* raterGo = UiObject("UI_Rater", canvas);
    auto* rater = raterGo->AddComponent<UI_Rater>();
    rater->_registerBackButtonOnShowHide = true;
    panel = CardFrame(raterGo);
    CardLabel(kit::KeyLabel("Text", panel->transform(), kit::kTextSize, "RATER_TEXT",
                            engine::TextAlignmentOptions::Top),
              kMessageLines);
    kit::KeyButton("Rate", panel->transform(), "RATER_RATE", Call(rater, &UI_Rater::OpenOSRater));
    kit::KeyButton("Later", panel->transform(), "RATER_LATER",
                   Call(static_cast<KorvUI*>(rater), &KorvUI::Hide));
    FitCard(panel);

    auto* endGo = UiObject("UI_EndGame", canvas);
    auto* end = endGo->AddComponent<UI_EndGame>();
    panel = CardFrame(endGo);
    CardLabel(kit::KeyLabel("Text", panel->transform(), kit::kTextSize, "END_GAME_TEXT",
                            engine::TextAlignmentOptions::Top),
              kMessageLines);
    kit::KeyButton("Ok", panel->transform(), "OK", Call(static_cast<KorvUI*>(end), &KorvUI::Hide));
    FitCard(panel);
}

// Placeholder templates of the story's collectible images, named after the image: the first
// child carries the sprite the card shows.
void BuildStage(HistoireEngine* story) {
    auto* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->SetActive(false);  // its components wake with their fields set
    auto* lens = camera->AddComponent<engine::Camera>();
    lens->backgroundColor = kit::kBackdropColour;
    // Ten units high: a background of 1280 pixels at 128 a unit fills the portrait screen. The
    // story camera has no parallax margin.
    auto* scale = camera->AddComponent<AutoScale>();
    scale->defaultRatio = 5;
    scale->parallaxRatio = 1;
    camera->AddComponent<CameraShake>();
    camera->AddComponent<CameraFX>();
    camera->SetActive(true);
    story->SetStage(camera, GameObject::Create("Foregrounds"));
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
    Transform* dialogue = BuildDialogue();
    BuildDialogueWrapper(dialogue);
    GameObject* hud = BuildHud();
    BuildOverlays();
    BuildCards(story);
    BuildZoomImage();
    GameObject* menuButton = BuildMenuScreens();
    BuildSupportScreens();
    BuildAdScreens({dialogue->parent()->gameObject(), hud, menuButton});
    BuildDebugScreens();
    BuildStoryLoaders();
}

}  // namespace scenes
