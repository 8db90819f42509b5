#pragma once
// The end-of-story screen, shown over the story when the main story's last row is passed.
#include "ui/toolkit/KorvUI.h"

class UI_EndGame : public KorvUI {
public:
    static engine::Ref<UI_EndGame> _instance;
    static UI_EndGame* Instance() { return _instance.get(); }

    void Awake() override;
};
