#pragma once
// A 2D sprite on stage: a sprite tinted by a colour, mirrored by flipX / flipY, drawn by
// sorting layer then order (then hierarchy), with a shared material (none draws plain).
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Bounds.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

class SpriteRenderer : public Behaviour {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    std::shared_ptr<Material> sharedMaterial;

    // The world box the sprite covers: its size in units times the transform's world scale
    // (a negative scale mirrors, the size stays positive), placed by the pivot around the
    // object's world position; z size 0. Without a sprite: a zero box at the position.
    // Rotation is not applied.
    Bounds bounds() const;

    void CopyTo(GameObject& target) const override;
};

}  // namespace engine
