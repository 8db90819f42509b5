#pragma once
// An axis-aligned rectangle in pixels: origin at the bottom left, as the engine's screen
// coordinates are.
namespace engine {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool operator==(const Rect&) const = default;
};

}  // namespace engine
