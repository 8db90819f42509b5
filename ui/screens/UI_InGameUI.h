#pragma once
// The in-story HUD. Screens that ask for it show or hide it when they show (KorvUI's
// _displayStateInGameUI) and bring it back when they hide.
#include "ui/toolkit/KorvUI.h"

class UI_InGameUI : public KorvUI {
public:
    static engine::Ref<UI_InGameUI> _instance;
    static UI_InGameUI* Instance() { return _instance.get(); }

    void Awake() override;
};
