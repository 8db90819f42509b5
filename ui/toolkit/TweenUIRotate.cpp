/*
 * Hands an endless linear turn of the object to the value-animation package, by default at start.
 */
#include "ui/toolkit/TweenUIRotate.h"

#include "engine/ValueAnimation.h"

void TweenUIRotate::Start() {
    KorvMono::Start();
    if (_autoStart) PlayForward();
}

void TweenUIRotate::PlayForward() {
    engine::ValueAnimation::RotateBy(gameObject(), _speed, 1, engine::EaseType::Linear,
                                     engine::LoopType::Loop);
}
