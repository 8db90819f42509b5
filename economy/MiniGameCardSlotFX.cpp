/*
 * Fades and moves the card by giving an engine value animation a setter to call with each new
 * value. A positive delay goes through a delayed call first; otherwise the animation starts within
 * the same call.
 */
#include "economy/MiniGameCardSlotFX.h"

#include "engine/DelayedCall.h"
#include "engine/Image.h"
#include "engine/ValueAnimation.h"

// Without an Image on the object the value is dropped.
void MiniGameCardSlotFX::setAlpha(float a) {
    if (auto* image = gameObject()->GetComponent<engine::Image>()) image->color.a = a;
}

void MiniGameCardSlotFX::setPosition(engine::Vector3 v) {
    transform()->set_position(v);
}

void MiniGameCardSlotFX::FadeAlpha(float from, float to, float delay, float duration, engine::EaseType ease) {
    // The end points, duration and easing are captured by value, since the lambda may run after
    // this method has returned.
    auto run = [this, from, to, duration, ease] {
        engine::ValueAnimation::Value(
            gameObject(), from, to, duration, ease,
            engine::Delegate<void(float)>::Bind(this, &MiniGameCardSlotFX::setAlpha));
    };
    if (delay <= 0)
        run();
    else
        engine::DelayedCall::Call(this, delay, run);  // dropped with this card
}

void MiniGameCardSlotFX::Move(engine::Vector3 from, engine::Vector3 to, float delay, float duration,
                              engine::EaseType ease) {
    auto run = [this, from, to, duration, ease] {
        engine::ValueAnimation::Value(
            gameObject(), from, to, duration, ease,
            engine::Delegate<void(engine::Vector3)>::Bind(this, &MiniGameCardSlotFX::setPosition));
    };
    if (delay <= 0)
        run();
    else
        engine::DelayedCall::Call(this, delay, run);
}
