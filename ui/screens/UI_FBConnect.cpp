#include "ui/screens/UI_FBConnect.h"

#include "engine/EventSystem.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/toolkit/BackButton.h"

engine::Ref<UI_FBConnect> UI_FBConnect::instance;

namespace {
BackButton::BackButtonCallback BackKey(UI_FBConnect* popup) {
    return BackButton::BackButtonCallback::Bind(popup,
                                                static_cast<void (UI_FBConnect::*)()>(&UI_FBConnect::Hide));
}
}  // namespace

void UI_FBConnect::Start() {
    KorvUI::Start();
    instance = this;
}

void UI_FBConnect::Show() {
    KorvUI::Show();
    BackButton::Register(BackKey(this));
    engine::Transform* focus = transform()->Find(FocusPath);
    engine::EventSystem::SetSelectedGameObject(focus ? focus->gameObject() : nullptr);
}

void UI_FBConnect::Hide() {
    KorvUI::Hide();
    BackButton::Unregister(BackKey(this));
    UI_MenuButton* menu = UI_MenuButton::Instance();
    engine::EventSystem::SetSelectedGameObject(menu ? menu->gameObject() : nullptr);
}
