#pragma once
// The small loading indicator shown while a story step is sent to the game server. It starts
// hidden: its object deactivates itself when it wakes. Callers use Show and Hide.
#include "ui/toolkit/KorvUI.h"

class UI_Loader : public KorvUI {
public:
    static engine::Ref<UI_Loader> _instance;
    static UI_Loader* Instance() { return _instance.get(); }

    void Awake() override;
};
