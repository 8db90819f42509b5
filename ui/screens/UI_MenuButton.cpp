/*
 * Keeps the side menu, the back key, the toggle's alpha and its downward navigation in step, and
 * closes the menu after a time limit. The menu's own DisplayState decides what Toggle does and
 * when Update counts, so no separate "open" flag has to be maintained.
 */
#include "ui/screens/UI_MenuButton.h"

#include "engine/Button.h"
#include "engine/RunReset.h"
#include "engine/Time.h"
#include "ui/screens/UI_Menu.h"
#include "ui/toolkit/BackButton.h"

engine::Ref<UI_MenuButton> UI_MenuButton::_instance;
engine::Event<> UI_MenuButton::OnClosedByItself;

void UI_MenuButton::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_MenuButton::Update() {
    KorvUI::Update();
    UI_Menu* menu = UI_Menu::Instance();
    if (!menu || menu->DisplayState() != DisplayStateAttribute::SHOWN) return;
    _openElapsedTime += engine::Time::deltaTime;
    // With the default of 4 seconds, the first frame that takes the total past 4 closes the menu.
    if (_openElapsedTime > _openDuration) {
        // Reset here as well as in Open, since a menu shown by another route would otherwise start
        // with its time used up.
        _openElapsedTime = 0;
        Close();
        OnClosedByItself.Invoke();
    }
}

void UI_MenuButton::Open() {
    _openElapsedTime = 0;
    BackButton::Register(BackButton::BackButtonCallback::Bind(this, &UI_MenuButton::Close));
    if (_image) _image->color.a = _onAlpha;
    if (UI_Menu* menu = UI_Menu::Instance()) menu->Show();
    SetSelectOnDown(_navigationNextOpen.get());
}

void UI_MenuButton::Close() {
    // Must name the same object and method as the registration in Open, so that the entry is found
    // and removed.
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &UI_MenuButton::Close));
    if (_image) _image->color.a = _offAlpha;
    if (UI_Menu* menu = UI_Menu::Instance()) menu->Hide();
    SetSelectOnDown(_navigationNextClose.get());
}

void UI_MenuButton::Toggle() {
    UI_Menu* menu = UI_Menu::Instance();
    // Any state other than HIDDEN, and a missing menu too, leads to Close.
    if (menu && menu->DisplayState() == DisplayStateAttribute::HIDDEN)
        Open();
    else
        Close();
}

void UI_MenuButton::SetSelectOnDown(engine::GameObject* target) {
    // Without a target the present navigation link stays as it is.
    if (!target) return;
    if (auto* button = GetComponent<engine::Button>())
        button->navigation.selectOnDown = target->GetComponent<engine::Button>();
}

namespace {
// OnClosedByItself is static and outlives the scene, so its listeners are cleared between runs.
const engine::RunReset runReset("UI_MenuButton", engine::ResetStage::Game, &UI_MenuButton::ResetForTests);
}  // namespace
