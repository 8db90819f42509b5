#pragma once
// An image that follows a skin entry: its skin id names the sprite it should show. Least form:
// the id is kept and re-applied on request; the skin table that turns an id into a sprite and
// a drawing type is not here yet, so applying leaves the image's sprite as it is.
#include "engine/Image.h"

// The skinnable sprites.
enum class UISprite {
    Container = 0,
    Button_On = 1,
    Button_Off = 2,
    Button_Close = 3,
    Button_MoreInfos = 4,
    Button_Share = 5,
    Button_Facebook = 6,
    Button_Apple = 7,
    Gradient_Horizontal = 8,
    Button_Apple_White = 9,
};

class ImageExtended : public engine::Image {
public:
    UISprite _spriteID = UISprite::Container;

    UISprite SpriteID() const { return _spriteID; }
    // Stores the id and applies its skin.
    void set_SpriteID(UISprite id) {
        _spriteID = id;
        UpdateSpriteFromSpriteLinker();
    }
    void UpdateSpriteFromSpriteLinker() {}
};
