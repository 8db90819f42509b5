/*
 * Builds the skin table from JSON and answers lookups by id or by sprite name with a linear scan,
 * so the first of duplicate entries wins. Entries are shared pointers: a caller gets the table's
 * own entry and can listen to its change event. SetSprite swaps a sprite silently; SetDirtyManual
 * raises the entries' events, so a batch of swaps can be announced once at the end.
 */
#include "ui/toolkit/UISpriteLinkerAsset.h"

#include <string>

void UISpriteLinkerItem::set_Sprite(std::shared_ptr<engine::Sprite> value) {
    // Compares pointers, not contents: a second Sprite object with the same name still counts as a
    // change.
    if (sprite == value) return;
    sprite = std::move(value);
    OnSpriteChangeEvent.Invoke();
}

std::shared_ptr<UISpriteLinkerItem> UISpriteLinkerAsset::GetSprite(UISprite itemID) const {
    for (auto& item : _sprites)
        if (item && item->itemID == itemID) return item;
    return nullptr;
}

std::shared_ptr<UISpriteLinkerItem> UISpriteLinkerAsset::GetSprite(std::string_view spriteName) const {
    for (auto& item : _sprites)
        if (item && item->sprite && item->sprite->name == spriteName) return item;
    return nullptr;
}

void UISpriteLinkerAsset::SetSprite(UISprite itemID, std::shared_ptr<engine::Sprite> sprite) {
    if (auto item = GetSprite(itemID)) item->sprite = std::move(sprite);
}

void UISpriteLinkerAsset::SetDirtyManual() {
    // A copy: a handler may touch the table.
    auto items = _sprites;
    for (auto& item : items)
        if (item) item->SetDirty();
}

namespace {
std::optional<UISprite> ReadId(const nlohmann::ordered_json& value) {
    if (value.is_string()) return UISpriteFromName(value.get<std::string>());
    if (value.is_number_integer()) {
        auto n = value.get<int64_t>();
        // The range ends at Button_Apple_White (9), so 10 or -1 yields no id; an enumerator added
        // after it needs this bound moved.
        if (n >= 0 && n <= static_cast<int64_t>(UISprite::Button_Apple_White))
            return static_cast<UISprite>(n);
    }
    return std::nullopt;
}

engine::ImageType ReadType(const nlohmann::ordered_json& entry) {
    auto it = entry.find("type");
    if (it == entry.end() || !it->is_string()) return engine::ImageType::Sliced;
    const auto& t = it->get_ref<const std::string&>();
    if (t == "Simple") return engine::ImageType::Simple;
    if (t == "Tiled") return engine::ImageType::Tiled;
    if (t == "Filled") return engine::ImageType::Filled;
    return engine::ImageType::Sliced;
}
}  // namespace

std::shared_ptr<UISpriteLinkerAsset> UISpriteLinkerAsset::FromJson(const nlohmann::ordered_json& data) {
    auto asset = std::make_shared<UISpriteLinkerAsset>();
    // Malformed data gives an empty table, never null.
    if (!data.is_object()) return asset;
    auto list = data.find("_sprites");
    if (list == data.end() || !list->is_array()) return asset;
    for (auto& entry : *list) {
        if (!entry.is_object()) continue;
        auto idIt = entry.find("itemID");
        if (idIt == entry.end()) continue;
        auto id = ReadId(*idIt);
        if (!id) continue;
        auto item = std::make_shared<UISpriteLinkerItem>();
        item->itemID = *id;
        // An entry without a sprite name stays in the table with a null sprite: found by id, but
        // not by name.
        if (auto s = entry.find("sprite"); s != entry.end() && s->is_string())
            item->sprite = std::make_shared<engine::Sprite>(engine::Sprite{s->get<std::string>(), {}});
        item->type = ReadType(entry);
        asset->_sprites.push_back(std::move(item));
    }
    return asset;
}
