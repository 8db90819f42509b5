/*
 * Converts sprite ids to names and back through one table indexed by the enum value.
 */
#include "ui/toolkit/UISprite.h"

#include <array>
#include <string>

namespace {
// The order must match the enumerators' values: index 3 is Button_Close, and an entry out of place
// would misname ids both ways.
constexpr std::array<std::string_view, 10> kNames = {
    "Container",    "Button_On",       "Button_Off",   "Button_Close",        "Button_MoreInfos",
    "Button_Share", "Button_Facebook", "Button_Apple", "Gradient_Horizontal", "Button_Apple_White",
};
}  // namespace

std::string ToString(UISprite id) {
    auto index = static_cast<size_t>(id);
    if (index < kNames.size()) return std::string(kNames[index]);
    return std::to_string(static_cast<int>(id));
}

std::optional<UISprite> UISpriteFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<UISprite>(i);
    return std::nullopt;
}
