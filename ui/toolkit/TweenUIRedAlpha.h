#pragma once
// Ramps the alpha of one image; red, green and blue stay. Each forward leg rises to
// Destination and then drops straight back to Origine, so with ping-pong the image pulses (the
// red timer background of the timed choice). Per-frame routine by default, the value-animation
// package when _useCustomTweener is off; with ping-pong the pulse runs from the first frame.
#include "engine/Ease.h"
#include "engine/Image.h"
#include "ui/toolkit/TweenUIBase.h"

class TweenUIRedAlpha : public TweenUIBase {
public:
    float Origine = 0;
    float Destination = 0;
    float Duration = 1;
    engine::EaseType mode = engine::EaseType::EaseInQuad;
    bool played = false;
    bool backButtonRegister = false;
    bool pingPong = false;
    bool _useCustomTweener = true;
    engine::Ref<engine::Image> _image;

    void Awake() override;
    void Start() override;
    void PlayForward() override;
    void PlayReverse() override;
    void PlayToggle();
    // Update handler of the package driver.
    void TweenedAlpha(float f);

protected:
    void BeginLeg(Leg leg) override;
    bool LegContinues(Leg leg) override;
    void StepLeg(Leg leg, float t) override;
    void SnapLeg(Leg leg, bool interrupted) override;
    float LegDuration() const override { return Duration; }
    bool LegPingPong() const override { return pingPong; }

private:
    void CheckForImage();
    void SetAlpha(float a);
    engine::Color _savedColor;
};
