#pragma once
// The side-menu button. Close takes its own Close off the back-key stack, dims the button
// image to its "off" alpha and hides the side menu. Screens that close the menu on show call
// it through the static instance.
#include "engine/Image.h"
#include "framework/KorvMono.h"
#include "ui/toolkit/KorvUI.h"

class UI_MenuButton : public KorvMono {
public:
    static engine::Ref<UI_MenuButton> _instance;
    engine::Ref<engine::Image> _buttonImage;
    float _alphaOff = 0.5f;
    engine::Ref<KorvUI> _sideMenu;

    static UI_MenuButton* Instance() { return _instance.get(); }
    void Close();

    void Awake() override;
};
