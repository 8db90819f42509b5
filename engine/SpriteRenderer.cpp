#include "engine/SpriteRenderer.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

Bounds SpriteRenderer::bounds() const {
    Transform* t = transform();
    Vector3 position = t ? t->position() : Vector3{};
    if (!sprite) return {position, {}};
    Vector3 scale = t ? t->lossyScale() : Vector3::one();
    Vector2 size = sprite->sizeInUnits();
    // The box's centre lies (0.5 - pivot) of the size from the pivot, mirrored with the sprite.
    float offsetX = (0.5f - sprite->pivot.x) * size.x * (flipX ? -1.0f : 1.0f) * scale.x;
    float offsetY = (0.5f - sprite->pivot.y) * size.y * (flipY ? -1.0f : 1.0f) * scale.y;
    return {{position.x + offsetX, position.y + offsetY, position.z},
            {std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), 0}};
}

void SpriteRenderer::CopyTo(GameObject& target) const {
    auto* copy = target.AddComponent<SpriteRenderer>();
    copy->sprite = sprite;  // sprites and materials are shared assets, as in the original
    copy->color = color;
    copy->flipX = flipX;
    copy->flipY = flipY;
    copy->sortingLayerName = sortingLayerName;
    copy->sortingOrder = sortingOrder;
    copy->sharedMaterial = sharedMaterial;
    copy->set_enabled(enabled());
}

}  // namespace engine
