#pragma once
// One card of the mini-game: takes the animation values for its picture's alpha and its world
// position, and starts those animations after a start delay.
#include "engine/Ease.h"
#include "engine/Math.h"
#include "framework/KorvMono.h"

class MiniGameCardSlotFX : public KorvMono {
public:
    // The card picture's alpha, its red, green and blue kept.
    void setAlpha(float a);
    void setPosition(engine::Vector3 v);

    // Value animations that begin `delay` seconds from now (game time).
    void FadeAlpha(float from, float to, float delay, float duration, engine::EaseType ease);
    void Move(engine::Vector3 from, engine::Vector3 to, float delay, float duration, engine::EaseType ease);
};
