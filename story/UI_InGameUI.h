#pragma once
// The in-story HUD. Screens that ask for it show or hide it when they show (KorvUI's
// _displayStateInGameUI) and bring it back when they hide; the camera shake shakes it too.
#include "ui/toolkit/KorvUI.h"

class UI_InGameUI : public KorvUI {
public:
    static engine::Ref<UI_InGameUI> _instance;
    static UI_InGameUI* Instance() { return _instance.get(); }

    // Shakes the HUD's rectangle about where it rests; shakes may overlap, nothing calls back.
    void Shake(int cycleCount, float intensity, float speed, float decreaseFactor);

    void Awake() override;
};
