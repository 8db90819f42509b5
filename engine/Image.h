#pragma once
// A UI image: a sprite drawn in the object's rectangle, tinted by a colour. Filled images show
// the fillAmount share of the sprite.
#include <memory>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

class Image : public Behaviour {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    float fillAmount = 1;
    bool raycastTarget = true;
};

}  // namespace engine
