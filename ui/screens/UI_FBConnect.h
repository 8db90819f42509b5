#pragma once
// The Facebook-connect popup. While shown it holds the back key and the keyboard or controller
// focus, which it hands back to the side-menu button when it hides.
#include "ui/toolkit/KorvUI.h"

class UI_FBConnect : public KorvUI {
public:
    static constexpr const char* FocusPath = "container/FBConnect";
    static engine::Ref<UI_FBConnect> instance;
    static UI_FBConnect* Instance() { return instance.get(); }

    void Start() override;
    void Show() override;
    void Hide() override;
};
