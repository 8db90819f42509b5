#pragma once
// A layer placed from a resource template (the foregrounds of a screen).
#include <string>

#include "engine/GameObject.h"

class Calque {
public:
    static constexpr const char* FallbackTemplate = "empty";

    // Instantiates the template at `resource` under `root`, at the root's position plus (x, y)
    // and depth * 20 in depth, sorted at `depth` (+2000 for a "piano" path) on the template's
    // own layer, or `defaultLayerName` when it names none, with a SpriteController attached.
    // A missing template falls back to "empty" with an error line.
    static engine::GameObject* AddCalque(engine::Transform* root, std::string resource,
                                         std::string defaultLayerName, float x, float y, int depth);
};
