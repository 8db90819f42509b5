#include "scenes/LoaderScreens.h"

#include <memory>

#include "engine/Animation.h"
#include "engine/AspectRatioFitter.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "scenes/Kit.h"
#include "scenes/SceneObjects.h"
#include "ui/toolkit/AppNameLabelProcessScript.h"
#include "ui/toolkit/AspectRatioFitterUpdaterProcessScript.h"
#include "ui/toolkit/DeactivateObjectProcessScript.h"
#include "ui/toolkit/DeactivateScriptProcessScript.h"
#include "ui/toolkit/LocalizationProcessScript.h"
#include "ui/toolkit/PanelLoader.h"
#include "ui/toolkit/RandomAnimationProcessScript.h"
#include "ui/toolkit/TweenUICollection.h"
#include "ui/toolkit/TweenUIColor.h"
#include "ui/toolkit/TweenUIImageFill.h"
#include "ui/toolkit/TweenUIRotate.h"
#include "ui/toolkit/UI_Loader.h"
#include "ui/toolkit/UI_LoaderWindow.h"
#include "ui/toolkit/UI_Logo.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

constexpr float kShineSeconds = 1.5f;
// The logo plays its idle animations for a while after each show, not for the whole visit.
constexpr float kLogoIdleSeconds = 30;
// Its first idle animation comes within this range of seconds, the next ones within the other.
constexpr engine::Vector2 kIdleStartDelay{1, 3};
constexpr engine::Vector2 kIdleInterval{3, 8};
constexpr float kRingFillSeconds = 0.6f;
constexpr float kRingFadeSeconds = 0.3f;
constexpr const char* kLoadingKey = "LOADING";
// The loading panel: the game's name over the loading text over the spinner, about the
// middle of the screen.
constexpr float kTitleSize = 72;
constexpr float kPanelTextWidth = 900;
constexpr engine::Vector2 kTitleBox{kPanelTextWidth, 120};
constexpr engine::Vector2 kTitleOffset{0, 160};
constexpr engine::Vector2 kLabelBox{kPanelTextWidth, 80};
constexpr engine::Vector2 kLabelOffset{0, 20};
constexpr engine::Vector2 kSpinnerOffset{0, -140};
constexpr engine::Vector2 kSpinnerSize{96, 96};
// The small ring in the top left corner, beside the story's sound button (96 wide and high at
// the corner inset), level with its middle: the band below the header holds a test build's
// debug bar.
constexpr engine::Vector2 kRingSize{64, 64};
constexpr engine::Vector2 kRingInset{kit::kCornerInset.x + 96 + kit::kSpacing / 2,
                                     kit::kCornerInset.y + (96 - kRingSize.y) / 2};

// A label whose text is the interface text of `key`, translated at each show of `screen`.
engine::RichText* LocalizedLabel(const std::string& name, Transform* parent, KorvUI* screen, float size) {
    engine::RichText* label =
        kit::Label(name, parent, size, kLoadingKey, engine::TextAlignmentOptions::Center);
    screen->_processScripts.emplace_back(label->gameObject()->AddComponent<LocalizationProcessScript>());
    return label;
}

// A spinner turning once a second while its screen is up.
void Spinner(Transform* parent, engine::Vector2 position, engine::Vector2 size) {
    auto* go = UiObject("Spinner", parent);
    kit::AtCentre(go, size, position);
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = UiSprite("spinner");
    image->raycastTarget = false;
    go->AddComponent<TweenUIRotate>()->_speed = 1;
}

std::shared_ptr<engine::AnimationClip> Clip(const std::string& name, float seconds) {
    return std::make_shared<engine::AnimationClip>(engine::AnimationClip{name, seconds, false});
}
}  // namespace

KorvUI* BuildLogo(const std::string& name, Transform* parent) {
    auto* go = UiObject(name, parent);
    auto* logo = go->AddComponent<UI_Logo>();
    Stretch(
        kit::Label("Label", go->transform(), kit::kButtonTextSize, {}, engine::TextAlignmentOptions::Center)
            ->gameObject());

    // A logo sprite set later keeps its proportions: the picture's ratio follows the sprite.
    auto* picture = UiObject("Picture", go->transform());
    picture->SetActive(false);  // its scripts wake with their fields set
    Stretch(picture);
    logo->_image = picture->AddComponent<engine::Image>();
    logo->_image->raycastTarget = false;
    logo->_image->preserveAspect = true;
    picture->AddComponent<engine::AspectRatioFitter>()->aspectMode =
        engine::AspectRatioFitter::AspectMode::HeightControlsWidth;
    auto* fit = picture->AddComponent<AspectRatioFitterUpdaterProcessScript>();
    fit->_graphic = logo->_image;
    picture->SetActive(true);

    // The light sweeps under the title's text, over what is behind it.
    auto* shineGo = UiObject("Shine", go->transform());
    shineGo->transform()->SetAsFirstSibling();
    Stretch(shineGo);
    auto* shineImage = shineGo->AddComponent<engine::Image>();
    shineImage->sprite = UiSprite("logo_shine");
    shineImage->raycastTarget = false;
    auto* shine = shineGo->AddComponent<DeactivateObjectProcessScript>();
    shine->_timeBeforeDeactivate = kShineSeconds;
    shineGo->SetActive(false);

    auto* animation = go->AddComponent<engine::Animation>();
    auto* idle = go->AddComponent<RandomAnimationProcessScript>();
    idle->_animation = animation;
    idle->_randomStartDelay = kIdleStartDelay;
    idle->_randomTime = kIdleInterval;
    idle->_animationClips = {Clip("LogoBounce", 0.6f), Clip("LogoWiggle", 0.8f), Clip("LogoGlow", 1.2f)};
    auto* idleTime = go->AddComponent<DeactivateScriptProcessScript>();
    idleTime->_targetScript = idle;
    idleTime->_timeBeforeDeactivate = kLogoIdleSeconds;

    // The idle animations are switched on before they launch.
    logo->_processScripts = {fit, idleTime, idle, shine};
    go->SetActive(false);
    logo->_displayStateInit = true;  // hidden already: its first Hide has nothing to do
    return logo;
}

KorvUI* BuildLoaderWindow(const std::string& name, Transform* parent) {
    auto* go = UiObject(name, parent);
    auto* group = go->AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    auto* window = go->AddComponent<UI_LoaderWindow>();
    // Set here: the window first wakes inside its first show, after that show sets the alpha.
    window->_canvasGroup = group;
    LocalizedLabel("Label", go->transform(), window, kit::kTextSize);
    go->SetActive(false);
    window->_displayStateInit = true;
    return window;
}

void BuildStoryLoaders() {
    // The full-screen panel: the game's name and the loading text over a dark backing, until
    // the story engine shows the first story screen.
    Transform* panelCanvas = ScreenCanvas("LoadingPanelCanvas", kit::Layer::LoadingPanel)->transform();
    auto* panelGo = UiObject("PanelLoader", panelCanvas);
    Stretch(panelGo);
    CoverWholeScreen(panelGo);  // its dark backing runs under the notches; its texts sit centred
    panelGo->AddComponent<engine::Image>()->color = kit::kBackdropColour;
    panelGo->AddComponent<engine::CanvasGroup>()->alpha = 0;
    auto* panel = panelGo->AddComponent<KorvUI>();
    panel->_screenRole = KorvUI::ScreenRole::LoadingCover;
    auto* titleGo =
        kit::Title(panelGo->transform(), kTitleSize, {}, engine::TextAlignmentOptions::Center)->gameObject();
    kit::AtCentre(titleGo, kTitleBox, kTitleOffset);
    panel->_processScripts.emplace_back(titleGo->AddComponent<AppNameLabelProcessScript>());
    auto* label = LocalizedLabel("Label", panelGo->transform(), panel, kit::kTextSize);
    kit::AtCentre(label->gameObject(), kLabelBox, kLabelOffset);
    Spinner(panelGo->transform(), kSpinnerOffset, kSpinnerSize);
    // Last: in the story scene it shows the panel as it wakes, with its scripts in place.
    panelGo->AddComponent<PanelLoader>();

    // The small indicator in the top left corner, beside the story's sound button and clear of
    // the energy header's Shop and the early-bird bar: a ring that fades in and fills while it is
    // up.
    Transform* loaderCanvas = ScreenCanvas("LoaderCanvas", kit::Layer::Loader)->transform();
    auto* loaderGo = UiObject("UI_Loader", loaderCanvas);
    kit::AtTopLeft(loaderGo, kRingInset, kRingSize);
    auto* ringGo = UiObject("Ring", loaderGo->transform());
    Stretch(ringGo);
    auto* ring = ringGo->AddComponent<engine::Image>();
    ring->type = engine::ImageType::Filled;
    ring->fillAmount = 0;
    ring->raycastTarget = false;
    ring->sprite = UiSprite("loader_ring");
    ring->color = kit::kRingColour;
    auto* fill = ringGo->AddComponent<TweenUIImageFill>();
    fill->_duration = kRingFillSeconds;
    auto* fade = ringGo->AddComponent<TweenUIColor>();
    fade->_origin = kit::kRingColour;
    fade->_destination = {kit::kRingColour.r, kit::kRingColour.g, kit::kRingColour.b, 1};
    fade->_duration = kRingFadeSeconds;
    fade->_alwaysResetColor = true;
    auto* collection = loaderGo->AddComponent<TweenUICollection>();
    collection->_tweeners = {fill, fade};
    auto* loader = loaderGo->AddComponent<UI_Loader>();  // deactivates itself: it starts hidden
    loader->_tweenCollection = collection;
}

}  // namespace scenes
