/*
 * Builds sprites over part of a texture.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    // Written as a negation so that NaN is refused too.
    if (!texture || !(pixelsPerUnit > 0)) return nullptr;
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // Clamping both edges, not the width, keeps the overlap: x -10 and width 30 on a 64-pixel
    // texture give edges 0 and 20.
    float x0 = std::clamp(rect.x, 0.0f, w), y0 = std::clamp(rect.y, 0.0f, h);
    float x1 = std::clamp(rect.x + rect.width, 0.0f, w), y1 = std::clamp(rect.y + rect.height, 0.0f, h);
    // Less than one pixel either way counts as empty.
    if (!(x1 - x0 >= 1) || !(y1 - y0 >= 1)) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = texture->name;
    sprite->rect = {x0, y0, x1 - x0, y1 - y0};
    sprite->texture = std::move(texture);
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

}  // namespace engine
