#include "ui/screens/UI_MenuButton.h"

#include "ui/toolkit/BackButton.h"

engine::Ref<UI_MenuButton> UI_MenuButton::_instance;

void UI_MenuButton::Awake() {
    KorvMono::Awake();
    _instance = this;
}

void UI_MenuButton::Close() {
    BackButton::Unregister(BackButton::BackButtonCallback::Bind(this, &UI_MenuButton::Close));
    if (_buttonImage) _buttonImage->color.a = _alphaOff;
    if (_sideMenu) _sideMenu->Hide();
}
