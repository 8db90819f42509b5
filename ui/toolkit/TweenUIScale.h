#pragma once
// Scales a UI object between two 2D scales through the value-animation package (the timer bar
// of the timed choice shrinks with it). Each leg starts from its fixed end point; there is no
// per-frame driver, so stop requests and progression do not apply.
#include "engine/Ease.h"
#include "engine/Math.h"
#include "ui/toolkit/TweenUIBase.h"

class TweenUIScale : public TweenUIBase {
public:
    engine::Vector2 Origine;
    engine::Vector2 Destination;
    float Duration = 1;
    engine::EaseType mode = engine::EaseType::EaseInQuad;
    bool played = false;
    bool backButtonRegister = false;
    bool pingPong = false;

    void Start() override;
    void PlayForward() override;
    void PlayReverse() override;
    void PlayToggle();
    // Update handler of the package: local scale (V.x, V.y, 1).
    void TweenedScale(engine::Vector2 V);
};
