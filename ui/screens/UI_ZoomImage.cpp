/*
 * Waking makes this viewer the shared instance, and later sprites go straight to its image.
 */
#include "ui/screens/UI_ZoomImage.h"

engine::Ref<UI_ZoomImage> UI_ZoomImage::_instance;

void UI_ZoomImage::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_ZoomImage::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (_image) _image->set_sprite(std::move(sprite));
}
