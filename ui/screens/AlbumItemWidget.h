#pragma once
// One page of the album's slideshow: a gained image with its title and description; two quick
// taps on the image open it full screen.
#include <memory>
#include <string>

#include "engine/Image.h"
#include "engine/RichText.h"
#include "engine/Sprite.h"
#include "ui/screens/ClickToZoom.h"
#include "ui/toolkit/KorvUI.h"

class SecretScene;

class AlbumItemWidget : public KorvUI {
public:
    engine::Ref<engine::Image> _image;
    engine::Ref<ClickToZoom> _clickToZoomScript;
    engine::Ref<engine::RichText> _titleLabel;
    engine::Ref<engine::RichText> _descriptionLabel;

    void SetTitle(const std::string& text);
    void SetDescription(const std::string& text);
    // The page's picture and the one its zoom shows.
    void SetSprite(std::shared_ptr<engine::Sprite> sprite);
    const std::shared_ptr<SecretScene>& Data() const { return _data; }
    void SetData(std::shared_ptr<SecretScene> scene) { _data = std::move(scene); }

private:
    std::shared_ptr<SecretScene> _data;
};
