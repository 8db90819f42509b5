#pragma once
// The tints of a control in each of its states, with the multiplier applied to them and the
// time a tint change takes.
#include "engine/Math.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;

    friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

}  // namespace engine
