#pragma once
// A toggle for any panel that is a screen: opens and closes it with the back key, swaps its own
// button picture, and closes the panel by itself secBeforeClose after opening.
#include "framework/KorvMono.h"

class MenuOpen : public KorvMono {
public:
    bool AlreadyOpen = false;
    engine::Ref<engine::GameObject> Menu;
    engine::Ref<engine::GameObject> NavigationNextOpen;
    engine::Ref<engine::GameObject> NavigationNextClose;
    float secBeforeClose = 4;
    float elapseTime = 0;

    void Open();
    void Close();
    void Toggle();

    void Update() override;

private:
    void SwitchImage();
    void SetSelectOnDown(engine::GameObject* target);
};
