/*
 * Moves an object between Origine and Destination, with a sound and a back-key entry tied to the
 * direction. Each play runs Init, then picks a driver: the package writes the anchored position
 * through TweenedPosition, while the base's leg routine writes localPosition through the overrides
 * below. The package starts from the fixed end of its direction, the routine from wherever the
 * object is.
 */
#include "ui/toolkit/TweenUIPosition.h"

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace {
// Two positions closer than this (squared distance) count as the same place.
constexpr float kSamePlace = 1e-10f;

// No root is taken, so limits compare with squares: 1e-10 stands for a distance of 0.00001.
float SqrDistance(engine::Vector3 a, engine::Vector3 b) {
    const engine::Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}
}  // namespace

void TweenUIPosition::Awake() {
    KorvMono::Awake();
    _tr = transform();
    _progressionType = ProgressionType::Origin;
}

void TweenUIPosition::Start() {
    KorvMono::Start();
    if (pingPong) PlayForward();
}

engine::Transform* TweenUIPosition::Moved() const {
    // The rectangle and the transform are the same object's; local positions live on the
    // transform either way.
    return _tr ? _tr.get() : transform();
}

void TweenUIPosition::Init() {
    if (_init) return;
    // Depth becomes 0 here, as in LegEnd, so a z set in the scene does not survive the first play.
    if (engine::Transform* t = Moved()) t->localPosition = {Origine.x, Origine.y, 0};
    _init = true;
}

void TweenUIPosition::PlayForward() {
    Init();
    played = true;
    if (_useTweenPackage) {
        PlayPackageLeg(Origine, Destination, Duration, mode,
                       engine::Delegate<void(engine::Vector2)>::Bind(this, &TweenUIPosition::TweenedPosition),
                       pingPong ? engine::Delegate<void()>::Bind(this, &TweenUIPosition::PlayReverse)
                                : engine::Delegate<void()>());
    } else {
        RestartLeg(Leg::Forward);
    }
    // A package ping-pong returns through the play methods, so each of its legs has its sound;
    // legs chained by the routine driver are silent.
    PlaySound(SoundOpen, true);
    if (backButtonRegister) RegisterBackButton();
}

void TweenUIPosition::PlayReverse() {
    // When this is the first play, Init has just put the object at Origine, so a routine-driven
    // reverse leg is already at its end and finishes without a step.
    Init();
    played = false;
    if (_useTweenPackage) {
        PlayPackageLeg(Destination, Origine, Duration, mode,
                       engine::Delegate<void(engine::Vector2)>::Bind(this, &TweenUIPosition::TweenedPosition),
                       pingPong ? engine::Delegate<void()>::Bind(this, &TweenUIPosition::PlayForward)
                                : engine::Delegate<void()>());
    } else {
        RestartLeg(Leg::Reverse);
    }
    PlaySound(SoundClose, false);
    if (backButtonRegister) UnregisterBackButton();
}

void TweenUIPosition::PlayToggle() {
    if (played)
        PlayReverse();
    else
        PlayForward();
}

void TweenUIPosition::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, bool logIt) {
    if (!clip || !GOSound) return;
    auto* source = GOSound->GetComponent<engine::AudioSource>();
    if (!source) return;
    source->clip = clip;
    source->Play();
    if (logIt) engine::Debug::Log("soundOpen " + clip->name);
}

void TweenUIPosition::TweenedPosition(engine::Vector2 V) {
    if (!_rectTransform) _rectTransform = GetComponent<engine::RectTransform>();
    if (_rectTransform) _rectTransform->anchoredPosition = V;
}

engine::Vector3 TweenUIPosition::LegEnd(Leg leg) const {
    const engine::Vector2 end = leg == Leg::Forward ? Destination : Origine;
    return {end.x, end.y, 0};
}

void TweenUIPosition::BeginLeg(Leg) {
    // Both directions share _legStart. A leg cut off by the other tests its flags before it steps,
    // so it never steps from the newer start.
    if (engine::Transform* t = Moved()) _legStart = t->localPosition;
}

bool TweenUIPosition::LegContinues(Leg leg) {
    engine::Transform* t = Moved();
    // A distance test works whichever way the end lies, unlike a less-than on one axis. From (0,
    // 0) to (3, 4) it starts at 25 and reaches 0 when LegLerp yields the end point.
    return t && SqrDistance(t->localPosition, LegEnd(leg)) >= kSamePlace;
}

void TweenUIPosition::StepLeg(Leg leg, float t) {
    if (engine::Transform* tr = Moved()) tr->localPosition = LegLerp(_legStart, LegEnd(leg), t);
}

void TweenUIPosition::SnapLeg(Leg leg, bool interrupted) {
    engine::Transform* t = Moved();
    if (!t) return;
    // A forward leg cut by a reverse start writes nothing here and leaves the position to the new
    // leg.
    if (leg == Leg::Forward && !interrupted) t->localPosition = LegEnd(Leg::Forward);
    if (leg == Leg::Reverse && interrupted) t->localPosition = LegEnd(Leg::Reverse);
}
