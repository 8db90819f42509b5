#pragma once
// Fades a panel through its canvas group; by default the panel takes pointer input only while
// it is shown. The usual show and hide tween of screens. Per-frame routine by default, the
// value-animation package when _useCustomTweener is off.
#include "engine/CanvasGroup.h"
#include "engine/Ease.h"
#include "ui/toolkit/TweenUIBase.h"

class TweenUICanvasGroupAlpha : public TweenUIBase {
public:
    float Origine = 0;
    float Destination = 1;
    float Duration = 0.5f;
    engine::EaseType mode = engine::EaseType::EaseInQuad;
    bool played = false;
    bool pingPong = false;
    bool _useCustomTweener = true;
    bool _handleInteractableStatus = true;
    bool backButtonRegister = false;
    engine::Ref<engine::CanvasGroup> _canvasGroup;

    void Awake() override;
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
    void CheckForCanvasGroup();
    void SetInteractable(bool on);
    float _legStart = 0;
};
