/*
 * Swaps the logo, then runs the process scripts; does nothing without an image.
 */
#include "ui/toolkit/UI_Logo.h"

void UI_Logo::SetLogo(std::shared_ptr<engine::Sprite> sprite) {
    if (!_image) return;
    _image->sprite = std::move(sprite);
    TriggerProcessScripts();
}
