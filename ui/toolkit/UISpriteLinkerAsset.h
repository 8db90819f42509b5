#pragma once
// The skin table: one entry a skinnable sprite, giving the sprite and how it is drawn. Images
// that follow an entry (ImageExtended) listen to its change event, so a new sprite reaches
// every image showing it. The game's one table lives in the build settings.
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "engine/Delegate.h"
#include "engine/ImageType.h"
#include "engine/Sprite.h"
#include "ui/toolkit/UISprite.h"

class UISpriteLinkerItem {
public:
    UISprite itemID = UISprite::Container;
    std::shared_ptr<engine::Sprite> sprite;
    engine::ImageType type = engine::ImageType::Sliced;
    engine::Event<> OnSpriteChangeEvent;

    const std::shared_ptr<engine::Sprite>& Sprite() const { return sprite; }
    // Raises OnSpriteChangeEvent when the sprite changes.
    void set_Sprite(std::shared_ptr<engine::Sprite> value);
    void SetDirty() { OnSpriteChangeEvent.Invoke(); }
};

class UISpriteLinkerAsset {
public:
    std::vector<std::shared_ptr<UISpriteLinkerItem>> _sprites;

    // First entry with that id, or null.
    std::shared_ptr<UISpriteLinkerItem> GetSprite(UISprite itemID) const;
    // First entry whose sprite has that name, or null.
    std::shared_ptr<UISpriteLinkerItem> GetSprite(std::string_view spriteName) const;
    // Sets the entry's sprite without raising its event; nothing when the id has no entry.
    void SetSprite(UISprite itemID, std::shared_ptr<engine::Sprite> sprite);
    void SetDirtyManual();

    // From packaged data: {"_sprites": [{"itemID": "Button_On" or 1, "sprite": "<name>",
    // "type": "Simple" | "Sliced" | "Tiled" | "Filled"}]}. Entries with an unknown id are left
    // out; a missing or unknown type is sliced.
    static std::shared_ptr<UISpriteLinkerAsset> FromJson(const nlohmann::ordered_json& data);
};
