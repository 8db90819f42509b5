#include "story/UI_UnlockedImage.h"

engine::Ref<UI_UnlockedImage> UI_UnlockedImage::_instance;

void UI_UnlockedImage::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_UnlockedImage::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvUI::OnDestroy();
}

void UI_UnlockedImage::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
    _sprite = sprite;
    if (_image) _image->set_sprite(std::move(sprite));
}
