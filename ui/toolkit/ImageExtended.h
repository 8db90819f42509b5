#pragma once
// An image that follows a skin entry: its skin id names an entry of the build settings' skin
// table, whose sprite and drawing type it shows, now and whenever the entry's sprite changes.
// An id without an entry is logged and leaves the image as it is.
#include <memory>

#include "engine/Image.h"
#include "engine/ImageType.h"
#include "ui/toolkit/UISprite.h"

class UISpriteLinkerItem;

class ImageExtended : public engine::Image {
public:
    UISprite _spriteID = UISprite::Container;
    std::shared_ptr<UISpriteLinkerItem> _spriteLinkerItem;
    engine::ImageType type = engine::ImageType::Simple;

    UISprite SpriteID() const { return _spriteID; }
    // Stores the id and applies its skin.
    void set_SpriteID(UISprite id) {
        _spriteID = id;
        UpdateSpriteFromSpriteLinker();
    }
    void UpdateSpriteFromSpriteLinker();
    void OnSpriteLinkerChangeEvent();

    void Start() override;
    void OnDestroy() override;

private:
    void Unlink();
};
