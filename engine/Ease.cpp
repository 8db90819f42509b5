/*
 * Computes each curve directly from t and keeps no state. Ease settles both ends first, so the
 * formulas in the switch see only values strictly between 0 and 1. Out curves mostly use u, the
 * remaining part, to mirror their In curve, and InOut curves join two half-size pieces at 0.5. The
 * three bounce curves all build on OutBounce.
 */
#include "engine/Ease.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Four parabolas of the same steepness, each shifted to its own lowest point and raised so that
// neighbours meet at 1. The second, for example, ends 0.5 / d from its centre: 7.5625 * 0.25 /
// 7.5625 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Ease(EaseType type, float t) {
    if (!(t > 0)) return 0;  // NaN counts as the start
    // Needed because some formulas miss the end: EaseOutExpo would give 1 - 1/1024 here.
    if (t >= 1) return type == EaseType::Punch ? 0.0f : 1.0f;
    const float u = 1 - t;
    constexpr float back = 1.70158f;
    switch (type) {
        case EaseType::EaseInQuad:
            return t * t;
        case EaseType::EaseOutQuad:
            return 1 - u * u;
        case EaseType::EaseInOutQuad:
            // The second half mirrors the first: t = 0.25 gives 0.125 and t = 0.75 gives 1 - 0.25
            // / 2 = 0.875.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case EaseType::EaseInCubic:
            return t * t * t;
        case EaseType::EaseOutCubic:
            return 1 - u * u * u;
        case EaseType::EaseInOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case EaseType::EaseInQuart:
            return t * t * t * t;
        case EaseType::EaseOutQuart:
            return 1 - u * u * u * u;
        case EaseType::EaseInOutQuart:
            return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case EaseType::EaseInQuint:
            return t * t * t * t * t;
        case EaseType::EaseOutQuint:
            return 1 - u * u * u * u * u;
        case EaseType::EaseInOutQuint:
            return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
        case EaseType::EaseInSine:
            return 1 - std::cos(t * kPi / 2);
        case EaseType::EaseOutSine:
            return std::sin(t * kPi / 2);
        case EaseType::EaseInOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case EaseType::EaseInExpo:
            return std::pow(2.0f, 10 * t - 10);
        case EaseType::EaseOutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case EaseType::EaseInOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case EaseType::EaseInCirc:
            return 1 - std::sqrt(1 - t * t);
        case EaseType::EaseOutCirc:
            return std::sqrt(1 - u * u);
        case EaseType::EaseInOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
        case EaseType::Linear:
            return t;
        case EaseType::Spring:
            // Damped swing: overshoots, settles, and meets 1 at t = 1 (cos(3.5 pi) = 0).
            return 1 - std::exp(-6 * t) * std::cos(3.5f * kPi * t);
        case EaseType::EaseInBounce:
            return 1 - OutBounce(u);
        case EaseType::EaseOutBounce:
            return OutBounce(t);
        case EaseType::EaseInOutBounce:
            // Each half runs OutBounce over its full range at half height: t = 0.75 calls
            // OutBounce(0.5) = 0.765625 and returns 0.8828125.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case EaseType::EaseInBack:
            // Negative until t passes back / (back + 1), about 0.63, so the value first moves away
            // from its target.
            return (back + 1) * t * t * t - back * t * t;
        case EaseType::EaseOutBack:
            return 1 - (back + 1) * u * u * u + back * u * u;
        case EaseType::EaseInOutBack: {
            constexpr float c = back * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (2 * t - 2) + c) + 2) / 2;
        }
        case EaseType::EaseInElastic:
            // The swing repeats every 0.3 of t while its size doubles every 0.1. The 10.75 shift
            // puts the sine at -1 for t = 1, where the curve reaches 1.
            return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
        case EaseType::EaseOutElastic:
            return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
        case EaseType::EaseInOutElastic: {
            // With the 11.125 shift the sine is -1 at t = 0.5, so both halves give 0.5 there and
            // join without a jump.
            constexpr float c = 2 * kPi / 4.5f;
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
        }
        case EaseType::Punch:
            // Swings around 0 with a period of 0.3 while fading: t = 0.075 gives about 0.59, and t
            // = 0.15 is back near 0.
            return std::pow(2.0f, -10 * t) * std::sin(2 * kPi * t / 0.3f);
    }
    // Reached only for a value outside the enum, which then moves linearly.
    return t;
}

}  // namespace engine
