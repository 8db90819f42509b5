#pragma once
// One foreground layer made from its template.
#include <string>

#include "engine/GameObject.h"

class Calque {
public:
    static constexpr const char* FallbackTemplate = "empty";

    // A copy of the template at `resource`, placed at the root's world position plus
    // (x, y, depth * 20 + the template's own z), on the template's own sorting layer unless
    // that is empty or "Default" (then `defaultLayerName`), its own renderer at order `depth`
    // (+2000 for a "piano" path), put under `root` and given a SpriteController. A missing
    // template is reported (as CHARACTER too for a path holding "CH"), logged, and "empty"
    // stands in.
    static engine::GameObject* AddCalque(engine::Transform* root, std::string resource,
                                         std::string defaultLayerName, float x, float y, int depth);
};
