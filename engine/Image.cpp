/*
 * Changes an image's sprite, running the dirty-material callbacks only when the pointer differs,
 * and sizes its RectTransform to the sprite's rect one axis at a time.
 */
#include "engine/Image.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

void Image::set_sprite(std::shared_ptr<Sprite> value) {
    if (sprite == value) return;
    sprite = std::move(value);
    SetMaterialDirty();
}

void Image::SetNativeSize() {
    auto* rect = GetComponent<RectTransform>();
    if (!sprite || !rect) return;
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sprite->rect.width);
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sprite->rect.height);
}

}  // namespace engine
