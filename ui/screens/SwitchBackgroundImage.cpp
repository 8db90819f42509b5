/*
 * Toggle picks the sprite and alpha by the old value of Changed and flips it last. The flag flips
 * even when the object has no Image.
 */
#include "ui/screens/SwitchBackgroundImage.h"

#include "engine/Image.h"

void SwitchBackgroundImage::Toggle() {
    if (auto* image = GetComponent<engine::Image>()) {
        image->set_sprite(Changed ? DefaultImage : ChangedImage);
        image->color.a = Changed ? DefaultAlpha : ChangedAlpha;
    }
    Changed = !Changed;
}
