#pragma once
// The full-screen colour overlay of the story screen that the vignette effect drives. A colour
// change is a linear blend from the colour reached to the target over the given seconds.
#include "engine/Image.h"
#include "engine/Math.h"
#include "ui/toolkit/KorvUI.h"

class UI_Vignetting : public KorvUI {
public:
    static engine::Ref<UI_Vignetting> _instance;
    static UI_Vignetting* Instance() { return _instance.get(); }

    engine::Ref<engine::Image> _image;
    engine::Color _targetColor = engine::Color::clear();
    float _targetTime = 1;

    void SetVignetting(engine::Color color, float time);
    // Only the target's alpha changes; its colour stays.
    void SetVignettingAlpha(float alpha, float time);
    // Without an image nothing; with a time above 0 (re)starts the blend, else sets the target.
    void ManualUpdate() override;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine ColorChange();
};
