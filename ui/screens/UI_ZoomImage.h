#pragma once
// The full-screen image viewer: collected images open in it from their card or the album.
#include <memory>

#include "engine/Image.h"
#include "engine/Sprite.h"
#include "ui/toolkit/KorvUI.h"

class UI_ZoomImage : public KorvUI {
public:
    static engine::Ref<UI_ZoomImage> _instance;
    static UI_ZoomImage* Instance() { return _instance.get(); }

    engine::Ref<engine::Image> _image;

    // The viewer's image, when it has one.
    void SetSprite(std::shared_ptr<engine::Sprite> sprite);

    void Awake() override;
};
