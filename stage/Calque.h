#pragma once
// A layer placed from a resource template (the foregrounds of a screen).
#include <string>

#include "engine/GameObject.h"

class Calque {
public:
    static constexpr const char* FallbackTemplate = "empty";

    // Instantiates the template at `resource` under `root`, at the root's position plus (x, y)
    // and depth * 20 in depth, sorted at `depth` (+2000 for a "piano" path) on the template's
    // own layer, or `defaultLayerName` when it names none (on every renderer of the tree; the
    // order on the top renderer only), with a SpriteController attached. A missing template
    // is reported (CHARACTER as well for a path holding "CH") and falls back to "empty".
    static engine::GameObject* AddCalque(engine::Transform* root, std::string resource,
                                         std::string defaultLayerName, float x, float y, int depth);
};
