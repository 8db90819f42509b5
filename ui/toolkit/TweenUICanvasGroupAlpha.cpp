/*
 * Fades a canvas group's alpha and switches its pointer input with the direction played.
 * PlayForward and PlayReverse drop a pending stop request, then give the fade either to the base's
 * leg routine, which works through the overrides below, or to the package, which calls
 * TweenedAlpha. Both drivers start from the current alpha, so a fade-out begun midway carries on
 * from there. Input changes when the play starts, not when the fade ends.
 */
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"

#include "engine/GameObject.h"

void TweenUICanvasGroupAlpha::CheckForCanvasGroup() {
    // Retried while unset, so a canvas group added after Awake is still found by the next play.
    if (!_canvasGroup) _canvasGroup = GetComponent<engine::CanvasGroup>();
}

void TweenUICanvasGroupAlpha::SetInteractable(bool on) {
    if (!_canvasGroup) return;
    _canvasGroup->interactable = on;
    _canvasGroup->blocksRaycasts = on;
}

void TweenUICanvasGroupAlpha::Awake() {
    KorvMono::Awake();
    CheckForCanvasGroup();
    _progressionType = ProgressionType::Origin;
    // A panel that starts invisible must not catch taps, whatever the interactable option says.
    if (_canvasGroup && _canvasGroup->alpha == 0) SetInteractable(false);
}

void TweenUICanvasGroupAlpha::PlayForward() {
    CheckForCanvasGroup();
    _stopRequested = false;
    // Holds the direction of the last play call. A package ping-pong comes back through the play
    // methods and flips it each leg; legs chained by the routine driver bypass them and leave it,
    // the input state and the back button alone.
    played = true;
    if (_useCustomTweener) {
        RestartLeg(Leg::Forward);
    } else if (_canvasGroup) {
        PlayPackageLeg(_canvasGroup->alpha, Destination, Duration, mode,
                       engine::Delegate<void(float)>::Bind(this, &TweenUICanvasGroupAlpha::TweenedAlpha),
                       pingPong ? engine::Delegate<void()>::Bind(this, &TweenUICanvasGroupAlpha::PlayReverse)
                                : engine::Delegate<void()>());
    }
    if (backButtonRegister) RegisterBackButton();
    if (_handleInteractableStatus) SetInteractable(true);
}

void TweenUICanvasGroupAlpha::PlayReverse() {
    CheckForCanvasGroup();
    _stopRequested = false;
    played = false;
    if (_useCustomTweener) {
        RestartLeg(Leg::Reverse);
    } else if (_canvasGroup) {
        PlayPackageLeg(_canvasGroup->alpha, Origine, Duration, mode,
                       engine::Delegate<void(float)>::Bind(this, &TweenUICanvasGroupAlpha::TweenedAlpha),
                       pingPong ? engine::Delegate<void()>::Bind(this, &TweenUICanvasGroupAlpha::PlayForward)
                                : engine::Delegate<void()>());
    }
    if (backButtonRegister) UnregisterBackButton();
    if (_handleInteractableStatus) SetInteractable(false);
}

void TweenUICanvasGroupAlpha::PlayToggle() {
    if (played)
        PlayReverse();
    else
        PlayForward();
}

void TweenUICanvasGroupAlpha::TweenedAlpha(float f) {
    CheckForCanvasGroup();
    if (_canvasGroup) _canvasGroup->alpha = f;
}

void TweenUICanvasGroupAlpha::BeginLeg(Leg) {
    // A leg takes the full Duration however short its way is: a fade-out from alpha 0.4 lasts as
    // long as one from 1.
    _legStart = _canvasGroup ? _canvasGroup->alpha : 0;
}

bool TweenUICanvasGroupAlpha::LegContinues(Leg leg) {
    if (!_canvasGroup) return false;
    // These tests expect Origine below Destination. A leg already at or past its end writes no
    // step and goes straight to SnapLeg.
    return leg == Leg::Forward ? _canvasGroup->alpha < Destination : _canvasGroup->alpha > Origine;
}

// The fade is linear here; mode shapes only the package's fade.
void TweenUICanvasGroupAlpha::StepLeg(Leg leg, float t) {
    if (_canvasGroup)
        _canvasGroup->alpha = LegLerp(_legStart, leg == Leg::Forward ? Destination : Origine, t);
}

void TweenUICanvasGroupAlpha::SnapLeg(Leg leg, bool interrupted) {
    if (!_canvasGroup) return;
    // A forward leg lands on its end; a reverse leg cut short by a forward start jumps to full
    // view, so a panel shown again while it fades out is visible by the next frame.
    if (leg == Leg::Forward ? !interrupted : interrupted) _canvasGroup->alpha = Destination;
}
