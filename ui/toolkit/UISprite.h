#pragma once
// The skinnable sprites of the interface.
#include <optional>
#include <string>
#include <string_view>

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

// The enumerator's name ("Button_On"); a value outside the list gives its number.
std::string ToString(UISprite id);
std::optional<UISprite> UISpriteFromName(std::string_view name);
