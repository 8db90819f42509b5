#pragma once
// Easing curves of the value-animation package, as pure functions of normalized time.
// Ease(type, t) maps t in [0, 1] to the fraction of the way from the start value to the end
// value: exactly 0 at t <= 0 and exactly 1 at t >= 1, so an animation lands on its end value.
// Back, Elastic and Spring overshoot in between; Punch kicks out and returns, ending at 0.
// The order of the list is the package's: an unset ease type is the first, EaseInQuad.

namespace engine {

enum class EaseType {
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    Linear,
    Spring,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
    Punch,
};

inline constexpr int kEaseTypeCount = static_cast<int>(EaseType::Punch) + 1;

float Ease(EaseType type, float t);

}  // namespace engine
