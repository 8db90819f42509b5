#include "scenes/GlobalPopups.h"

#include <string>
#include <utility>

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "scenes/Kit.h"
#include "scenes/SceneObjects.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"
#include "ui/toolkit/UISoundManager.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"
#include "ui/toolkit/UI_InterfaceBackground.h"
#include "ui/toolkit/UI_PopupChoice.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

// Short fades: a popup is readable at once and gone as fast.
constexpr float kPopupFadeSeconds = 0.2f;
constexpr float kBackgroundFadeSeconds = 0.15f;
constexpr float kPanelWidth = 900;
constexpr float kMessageLines = 4;
constexpr float kPopupButtonTextSize = 40;

// A panel that starts invisible and fades in when its screen shows.
void Fading(GameObject* go, float seconds) {
    go->AddComponent<engine::CanvasGroup>()->alpha = 0;
    auto* fade = go->AddComponent<TweenUICanvasGroupAlpha>();
    fade->Duration = seconds;
}

// A button of the popup's column; returns its label, which the popup writes.
engine::RichText* AddButton(const std::string& name, Transform* parent, engine::Delegate<void()> onClick) {
    return kit::Button(name, parent, std::move(onClick), {}, kPopupButtonTextSize).label;
}

// The popup's panel fits its column: the message, then its buttons.
void FitColumn(GameObject* panel) {
    kit::FitStack(panel, kPanelWidth, kMessageLines);
}

template <class Popup>
Popup* PopupScreen(const std::string& name, Transform* canvas, Transform*& panel) {
    auto* go = UiObject(name, canvas);
    Stretch(go);
    Fading(go, kPopupFadeSeconds);
    auto* popup = go->AddComponent<Popup>();
    popup->_displayInterfaceBackground = true;
    // The popups put their own answer on the back-key stack when displayed; registering Hide
    // as well would let the back key close them unanswered and leave that answer behind.
    popup->_registerBackButtonOnShowHide = false;
    GameObject* frame = kit::Panel("Panel", go->transform());
    kit::AtCentre(frame, {kPanelWidth, kPanelWidth});  // its width for the column; FitColumn sets its height
    panel = frame->transform();
    return popup;
}
}  // namespace

void BuildGlobalPopups(engine::Scene&) {
    GameObject::Create("BackButton")->AddComponent<BackButton>();
    // The screens' show and hide sounds play on the scene's interface sound source.
    auto* soundsGo = GameObject::Create("UISoundManager");
    auto* sounds = soundsGo->AddComponent<UISoundManager>();
    sounds->_uiAudioSource = soundsGo->AddComponent<engine::AudioSource>();

    Transform* canvas = ScreenCanvas("PopupsCanvas", kit::Layer::Popups)->transform();

    auto* backgroundGo = UiObject("UI_InterfaceBackground", canvas);
    Stretch(backgroundGo);
    CoverWholeScreen(backgroundGo);  // the dim darkens the whole screen behind a fitted popup
    backgroundGo->AddComponent<engine::Image>()->color = kit::kDimColour;
    Fading(backgroundGo, kBackgroundFadeSeconds);
    backgroundGo->AddComponent<UI_InterfaceBackground>();
    backgroundGo->GetComponent<UI_InterfaceBackground>()->_screenRole = KorvUI::ScreenRole::SharedDim;

    Transform* panel = nullptr;
    auto* choice = PopupScreen<UI_PopupChoice>("UI_PopupChoice", canvas, panel);
    choice->_mainTextLabel =
        kit::Label("MainText", panel, kit::kTextSize, {}, engine::TextAlignmentOptions::Top);
    choice->_choice1Label =
        AddButton("ButtonChoice1", panel, engine::Delegate<void()>::Bind(choice, &UI_PopupChoice::Choice1));
    choice->_choice2Label =
        AddButton("ButtonChoice2", panel, engine::Delegate<void()>::Bind(choice, &UI_PopupChoice::Choice2));
    choice->_choice3Label =
        AddButton("ButtonCancel", panel, engine::Delegate<void()>::Bind(choice, &UI_PopupChoice::Cancel));
    FitColumn(panel->gameObject());

    auto* confirm = PopupScreen<UI_Confirm>("UI_Confirm", canvas, panel);
    confirm->_mainTextLabel =
        kit::Label("MainText", panel, kit::kTextSize, {}, engine::TextAlignmentOptions::Top);
    confirm->_yesLabel =
        AddButton("ButtonYes", panel, engine::Delegate<void()>::Bind(confirm, &UI_Confirm::Yes));
    confirm->_noLabel =
        AddButton("ButtonNo", panel, engine::Delegate<void()>::Bind(confirm, &UI_Confirm::No));
    FitColumn(panel->gameObject());

    auto* alert = PopupScreen<UI_Alert>("UI_Alert", canvas, panel);
    alert->_mainTextLabel =
        kit::Label("MainText", panel, kit::kTextSize, {}, engine::TextAlignmentOptions::Top);
    alert->_okLabel = AddButton("ButtonOK", panel, engine::Delegate<void()>::Bind(alert, &UI_Alert::Yes));
    FitColumn(panel->gameObject());
}

}  // namespace scenes
