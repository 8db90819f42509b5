#pragma once
// The end-of-story screen. Least form for now: shown over the story when its last row is reached.
#include "ui/toolkit/KorvUI.h"

class UI_EndGame : public KorvUI {
public:
    static engine::Ref<UI_EndGame> _instance;
    static UI_EndGame* Instance() { return _instance.get(); }

    void Awake() override;
};
