/*
 * Fills the page's labels and picture, skipping references that are unset; the sprite goes to the
 * image before it is moved into the zoom script.
 */
#include "ui/screens/AlbumItemWidget.h"

void AlbumItemWidget::SetTitle(const std::string& text) {
    if (_titleLabel) _titleLabel->text = text;
}

void AlbumItemWidget::SetDescription(const std::string& text) {
    if (_descriptionLabel) _descriptionLabel->text = text;
}

void AlbumItemWidget::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (_image) _image->set_sprite(sprite);
    if (_clickToZoomScript) _clickToZoomScript->Img = std::move(sprite);
}
