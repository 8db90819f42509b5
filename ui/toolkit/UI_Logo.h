#pragma once
// A logo panel; SetLogo puts a sprite in its image and refreshes the panel's process scripts.
#include <memory>

#include "engine/Image.h"
#include "engine/Sprite.h"
#include "ui/toolkit/KorvUI.h"

class UI_Logo : public KorvUI {
public:
    engine::Ref<engine::Image> _image;

    void SetLogo(std::shared_ptr<engine::Sprite> sprite);
};
