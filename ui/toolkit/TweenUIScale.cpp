/*
 * Each play call starts one package leg that feeds TweenedScale. With ping-pong the two directions
 * name each other as the follow-up delegate, so the pulse keeps itself going from Start on.
 */
#include "ui/toolkit/TweenUIScale.h"

#include "engine/GameObject.h"

void TweenUIScale::Start() {
    KorvMono::Start();
    if (pingPong) PlayForward();
}

void TweenUIScale::PlayForward() {
    // Set as the leg starts, not when it ends, so a PlayToggle made during the leg already picks
    // the other direction.
    played = true;
    PlayPackageLeg(Origine, Destination, Duration, mode,
                   engine::Delegate<void(engine::Vector2)>::Bind(this, &TweenUIScale::TweenedScale),
                   pingPong ? engine::Delegate<void()>::Bind(this, &TweenUIScale::PlayReverse)
                            : engine::Delegate<void()>());
    if (backButtonRegister) RegisterBackButton();
}

void TweenUIScale::PlayReverse() {
    played = false;
    PlayPackageLeg(Destination, Origine, Duration, mode,
                   engine::Delegate<void(engine::Vector2)>::Bind(this, &TweenUIScale::TweenedScale),
                   pingPong ? engine::Delegate<void()>::Bind(this, &TweenUIScale::PlayForward)
                            : engine::Delegate<void()>());
    if (backButtonRegister) UnregisterBackButton();
}

void TweenUIScale::PlayToggle() {
    if (played)
        PlayReverse();
    else
        PlayForward();
}

void TweenUIScale::TweenedScale(engine::Vector2 V) {
    transform()->localScale = {V.x, V.y, 1};
}
