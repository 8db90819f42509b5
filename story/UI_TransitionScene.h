#pragma once
// The end-of-scene overlay. Least form for now: shown when a scene ends, hidden by the next
// scene's first screen.
#include "ui/toolkit/KorvUI.h"

class UI_TransitionScene : public KorvUI {
public:
    static engine::Ref<UI_TransitionScene> _instance;
    static UI_TransitionScene* Instance() { return _instance.get(); }

    void Awake() override;
};
