/*
 * Pulses the alpha of an image, once per play or as a ping-pong that Start sets off. Under the
 * package a rise runs from Origine to Destination and a reverse is a pause at Origine. Under the
 * base's leg routine each leg starts from the current alpha, and SnapLeg supplies the drop after a
 * rise.
 */
#include "ui/toolkit/TweenUIRedAlpha.h"

namespace {
engine::Color WithAlpha(engine::Color c, float a) {
    c.a = a;
    return c;
}
}  // namespace

void TweenUIRedAlpha::CheckForImage() {
    if (!_image) _image = GetComponent<engine::Image>();
}

void TweenUIRedAlpha::SetAlpha(float a) {
    if (_image) _image->color = WithAlpha(_image->color, a);
}

void TweenUIRedAlpha::Awake() {
    KorvMono::Awake();
    CheckForImage();
    _progressionType = ProgressionType::Origin;
}

void TweenUIRedAlpha::Start() {
    KorvMono::Start();
    if (pingPong) PlayForward();
}

void TweenUIRedAlpha::PlayForward() {
    CheckForImage();
    _stopRequested = false;
    played = true;
    if (_useCustomTweener) {
        RestartLeg(Leg::Forward);
    } else {
        // From the fixed origin, not the current alpha: every pulse starts low.
        PlayPackageLeg(Origine, Destination, Duration, mode,
                       engine::Delegate<void(float)>::Bind(this, &TweenUIRedAlpha::TweenedAlpha),
                       pingPong ? engine::Delegate<void()>::Bind(this, &TweenUIRedAlpha::PlayReverse)
                                : engine::Delegate<void()>());
    }
    if (backButtonRegister) RegisterBackButton();
}

void TweenUIRedAlpha::PlayReverse() {
    CheckForImage();
    _stopRequested = false;
    played = false;
    if (_useCustomTweener) {
        RestartLeg(Leg::Reverse);
    } else {
        // Holds the alpha at the origin for one Duration: the rest between two pulses.
        PlayPackageLeg(Origine, Origine, Duration, mode,
                       engine::Delegate<void(float)>::Bind(this, &TweenUIRedAlpha::TweenedAlpha),
                       pingPong ? engine::Delegate<void()>::Bind(this, &TweenUIRedAlpha::PlayForward)
                                : engine::Delegate<void()>());
    }
    if (backButtonRegister) UnregisterBackButton();
}

void TweenUIRedAlpha::PlayToggle() {
    if (played)
        PlayReverse();
    else
        PlayForward();
}

void TweenUIRedAlpha::TweenedAlpha(float f) {
    CheckForImage();
    SetAlpha(f);
}

void TweenUIRedAlpha::BeginLeg(Leg) {
    // The routine writes this whole colour back with a new alpha, so a tint set elsewhere during
    // the leg is overwritten at the next step. TweenedAlpha instead keeps the image's current red,
    // green and blue.
    _savedColor = _image ? _image->color : engine::Color::white();
}

bool TweenUIRedAlpha::LegContinues(Leg leg) {
    if (!_image) return false;
    // Expects Origine below Destination: from 0.2 to 0.6 a rise runs until alpha is 0.6. A rise
    // that begins at or above Destination takes no step and drops at once.
    return leg == Leg::Forward ? _image->color.a < Destination : Origine < _image->color.a;
}

void TweenUIRedAlpha::StepLeg(Leg leg, float t) {
    if (!_image) return;
    const float end = leg == Leg::Forward ? Destination : Origine;
    // Both ends share red, green and blue, so only alpha moves: 0.2 towards 0.6 gives 0.4 at t
    // 0.5.
    _image->color = LegLerp(_savedColor, WithAlpha(_savedColor, end), t);
}

// The drop shapes the routine's ping-pong. The chained reverse leg finds alpha already at Origine
// and ends in the same frame, so EndLeg puts the next rise off to the following frame: a slow
// rise, a sudden drop, then a rise again with no pause of one Duration.
void TweenUIRedAlpha::SnapLeg(Leg leg, bool interrupted) {
    if (!_image) return;
    // A completed rise drops straight back to the origin; a fall cut by a new rise shows the
    // destination alpha at once.
    if (leg == Leg::Forward && !interrupted) _image->color = WithAlpha(_savedColor, Origine);
    if (leg == Leg::Reverse && interrupted) _image->color = WithAlpha(_savedColor, Destination);
}
