#pragma once
// A 2D sprite on stage: a sprite tinted by a colour, drawn by sorting layer then order.
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

class SpriteRenderer : public Behaviour {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
};

}  // namespace engine
