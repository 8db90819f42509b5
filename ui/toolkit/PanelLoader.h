#pragma once
// The full-screen loading panel of the story scene: a plain component that drives the screen
// on its own object. In the scene "Main" it shows that screen as soon as it wakes; the story
// hides it once the first story screen is up. The first panel of a scene is the instance; a
// second one shows its panel and then removes itself.
#include "engine/Behaviour.h"
#include "ui/toolkit/KorvUI.h"

class PanelLoader : public engine::Behaviour {
public:
    static engine::Ref<PanelLoader> instance;
    engine::Ref<KorvUI> _ui;

    static PanelLoader* GetInstance() { return instance.get(); }
    KorvUI* UI() const { return _ui.get(); }
    // Hides the screen; without one, deactivates the panel's object.
    void hide();

    void Awake() override;
};
