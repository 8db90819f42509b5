#pragma once
// An image asset: its name (the resource it came from) and its rectangle in its texture.
#include <string>

#include "engine/Rect.h"

namespace engine {

struct Sprite {
    std::string name;
    Rect rect;
};

}  // namespace engine
