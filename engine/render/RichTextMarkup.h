#pragma once
// The rich-text tags the engine keeps in its labels, as Pango markup: <b>, <i>, <u>, <s>,
// <size=N> (pixels, or N% of the label's size), <color=#RRGGBB[AA]> and <#RRGGBB[AA]> (or a
// colour name), <alpha=#AA> (until the next alpha tag), <br>. Other tags are dropped; text is
// escaped. Closing tags that do not nest are mended, so the result always parses.
#include <string>
#include <string_view>

namespace engine::render {

// `pixelScale` converts the label's pixel sizes to output pixels.
std::string ToPangoMarkup(std::string_view richText, float fontSize, float pixelScale);

}  // namespace engine::render
