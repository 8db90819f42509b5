#pragma once
// The card that shows an image the player just collected. Least form: the sprite it was given
// and its show and hide; its layout comes with the in-story overlays.
#include <memory>

#include "engine/Image.h"
#include "engine/Sprite.h"
#include "ui/toolkit/KorvUI.h"

class UI_UnlockedImage : public KorvUI {
public:
    static engine::Ref<UI_UnlockedImage> _instance;
    static UI_UnlockedImage* Instance() { return _instance.get(); }

    engine::Ref<engine::Image> _image;
    std::shared_ptr<engine::Sprite> _sprite;

    void SetSprite(std::shared_ptr<engine::Sprite> sprite);

    void Awake() override;
    void OnDestroy() override;
};
