#pragma once
// Swaps its object's image between a default and a changed sprite, each with its own alpha.
#include <memory>

#include "engine/Sprite.h"
#include "framework/KorvMono.h"

class SwitchBackgroundImage : public KorvMono {
public:
    std::shared_ptr<engine::Sprite> DefaultImage;
    std::shared_ptr<engine::Sprite> ChangedImage;
    float DefaultAlpha = 0.5f;
    float ChangedAlpha = 1;
    bool Changed = false;

    void Toggle();
};
