#pragma once
// Slides a UI object between two 2D positions, with an optional sound for each direction.
// The value-animation package drives it by default (the anchored position of its rectangle);
// with _useTweenPackage off a per-frame routine moves its local position. The end points are
// positions in the space of the driver in use. The first play of either direction puts the
// object at Origine.
#include <memory>

#include "engine/AudioClip.h"
#include "engine/Ease.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "ui/toolkit/TweenUIBase.h"

class TweenUIPosition : public TweenUIBase {
public:
    engine::Vector2 Origine;
    engine::Vector2 Destination;
    float Duration = 1;
    engine::EaseType mode = engine::EaseType::EaseInQuad;
    bool played = false;
    bool backButtonRegister = false;
    bool pingPong = false;
    engine::Ref<engine::GameObject> GOSound;
    std::shared_ptr<engine::AudioClip> SoundOpen;
    std::shared_ptr<engine::AudioClip> SoundClose;
    bool _useTweenPackage = true;
    bool _init = false;
    engine::Ref<engine::Transform> _tr;
    engine::Ref<engine::RectTransform> _rectTransform;

    void Awake() override;
    void Start() override;
    void PlayForward() override;
    void PlayReverse() override;
    void PlayToggle();
    // Once per tween: puts the object at Origine.
    void Init();
    // Update handler of the package driver.
    void TweenedPosition(engine::Vector2 V);

protected:
    void BeginLeg(Leg leg) override;
    bool LegContinues(Leg leg) override;
    void StepLeg(Leg leg, float t) override;
    void SnapLeg(Leg leg, bool interrupted) override;
    float LegDuration() const override { return Duration; }
    bool LegPingPong() const override { return pingPong; }

private:
    engine::Transform* Moved() const;
    engine::Vector3 LegEnd(Leg leg) const;
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, bool logIt);
    engine::Vector3 _legStart;
};
