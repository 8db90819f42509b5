#pragma once
// An image asset: its name (the resource it came from), its rectangle in its texture (pixels,
// origin at the texture's lower left), its pivot (a share of the rectangle: (0.5, 0.5) is the
// centre) and how many texture pixels make one world unit. A sprite without a texture is a
// named placeholder: it has a size but draws nothing.
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/Texture2D.h"

namespace engine {

struct Sprite {
    Sprite() = default;
    // A named placeholder of that rectangle.
    Sprite(std::string spriteName, Rect spriteRect) : name(std::move(spriteName)), rect(spriteRect) {}

    std::string name;
    Rect rect;
    std::shared_ptr<Texture2D> texture;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;

    // A sprite over `rect` of the texture, the rectangle clamped to the texture; none without
    // a texture, with an empty rectangle once clamped or with a pixels-per-unit of 0 or less.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100);

    // The pivot in pixels from the rectangle's lower left.
    Vector2 pivotPixels() const { return {pivot.x * rect.width, pivot.y * rect.height}; }
    // Width and height in world units.
    Vector2 sizeInUnits() const {
        float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
        return {rect.width / ppu, rect.height / ppu};
    }
};

}  // namespace engine
