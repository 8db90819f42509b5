#pragma once
// Reads HTML colours: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hexadecimal, either case) and
// the colour names red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia,
// white, silver, grey, gray, black, orange, brown, maroon, green, olive, navy, teal, aqua
// and magenta (lower case). Failure returns false and leaves the colour as it was.
#include <string>
#include <string_view>

#include "engine/Math.h"

namespace engine {

class ColorUtility {
public:
    static bool TryParseHtmlString(std::string_view text, Color& color);
    // "RRGGBB" in upper case, each channel rounded from [0, 1].
    static std::string ToHtmlStringRGB(Color color);
};

}  // namespace engine
