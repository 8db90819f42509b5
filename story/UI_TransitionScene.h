#pragma once
// The end-of-scene overlay: shown by the story engine when a step ends a scene, hidden when the
// next scene's first screen is played or when the step's energy spend is refused.
#include "ui/toolkit/KorvUI.h"

class UI_TransitionScene : public KorvUI {
public:
    static engine::Ref<UI_TransitionScene> _instance;
    static UI_TransitionScene* Instance() { return _instance.get(); }

    void Awake() override;
};
