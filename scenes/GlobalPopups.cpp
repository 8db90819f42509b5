#include "scenes/GlobalPopups.h"

#include <string>

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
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

// Popups draw above every screen of the scene.
constexpr int kPopupSortingOrder = 100;
// Short fades: a popup is readable at once and gone as fast.
constexpr float kPopupFadeSeconds = 0.2f;
constexpr float kBackgroundFadeSeconds = 0.15f;

// A panel that starts invisible and fades in when its screen shows.
void Fading(GameObject* go, float seconds) {
    go->AddComponent<engine::CanvasGroup>()->alpha = 0;
    auto* fade = go->AddComponent<TweenUICanvasGroupAlpha>();
    fade->Duration = seconds;
}

engine::RichText* Label(const std::string& name, Transform* parent, float size) {
    auto* label = UiObject(name, parent)->AddComponent<engine::RichText>();
    label->fontSize = size;
    return label;
}

// A button with its label; returns the label.
engine::RichText* AddButton(const std::string& name, Transform* parent, engine::Delegate<void()> onClick) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>()->onClick += std::move(onClick);
    return Label("Label", go->transform(), 40);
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
    panel = UiObject("Panel", go->transform())->transform();
    panel->gameObject()->AddComponent<engine::Image>();
    return popup;
}
}  // namespace

void BuildGlobalPopups(engine::Scene&) {
    GameObject::Create("BackButton")->AddComponent<BackButton>();
    // The screens' show and hide sounds play on the scene's interface sound source.
    auto* soundsGo = GameObject::Create("UISoundManager");
    auto* sounds = soundsGo->AddComponent<UISoundManager>();
    sounds->_uiAudioSource = soundsGo->AddComponent<engine::AudioSource>();

    Transform* canvas = ScreenCanvas("PopupsCanvas", kPopupSortingOrder)->transform();

    auto* backgroundGo = UiObject("UI_InterfaceBackground", canvas);
    Stretch(backgroundGo);
    CoverWholeScreen(backgroundGo);  // the dim darkens the whole screen behind a fitted popup
    backgroundGo->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
    Fading(backgroundGo, kBackgroundFadeSeconds);
    backgroundGo->AddComponent<UI_InterfaceBackground>();

    Transform* panel = nullptr;
    auto* choice = PopupScreen<UI_PopupChoice>("UI_PopupChoice", canvas, panel);
    choice->_mainTextLabel = Label("MainText", panel, 44);
    choice->_choice1Label =
        AddButton("ButtonChoice1", panel, engine::Delegate<void()>::Bind(choice, &UI_PopupChoice::Choice1));
    choice->_choice2Label =
        AddButton("ButtonChoice2", panel, engine::Delegate<void()>::Bind(choice, &UI_PopupChoice::Choice2));
    choice->_choice3Label =
        AddButton("ButtonCancel", panel, engine::Delegate<void()>::Bind(choice, &UI_PopupChoice::Cancel));
    Column(panel->gameObject(), {900, 820});

    auto* confirm = PopupScreen<UI_Confirm>("UI_Confirm", canvas, panel);
    confirm->_mainTextLabel = Label("MainText", panel, 44);
    confirm->_yesLabel =
        AddButton("ButtonYes", panel, engine::Delegate<void()>::Bind(confirm, &UI_Confirm::Yes));
    confirm->_noLabel =
        AddButton("ButtonNo", panel, engine::Delegate<void()>::Bind(confirm, &UI_Confirm::No));
    Column(panel->gameObject(), {900, 680});

    auto* alert = PopupScreen<UI_Alert>("UI_Alert", canvas, panel);
    alert->_mainTextLabel = Label("MainText", panel, 44);
    alert->_okLabel = AddButton("ButtonOK", panel, engine::Delegate<void()>::Bind(alert, &UI_Alert::Yes));
    Column(panel->gameObject(), {900, 540});
}

}  // namespace scenes
