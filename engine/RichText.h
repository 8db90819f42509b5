#pragma once
// A rich-text label. Its text is kept exactly as written, tags included ("<color=#FFFFFF00>",
// "<size=30>", "<b>"); presenters decide how to show them. Lengths and cuts of texts count
// 16-bit text units, as the game's texts are measured.
// A tag is '<', an optional '/', a letter or '#', and everything up to the next '>' on the same
// line; any other '<' is text. Text inside a colour whose alpha is 00 ("<color=#RRGGBB00>",
// "<#RRGGBB00>") or after "<alpha=#00>" is transparent: laid out but not seen (the filler a
// typewriter reveals).
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Text.h"

namespace engine {

enum class FontStyles { Normal, Bold };
// Where the text sits in its rectangle.
enum class TextAlignmentOptions {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

class RichText : public Behaviour {
public:
    std::string text;
    Color color = Color::white();
    float fontSize = 36;
    FontStyles fontStyle = FontStyles::Normal;
    TextAlignmentOptions alignment = TextAlignmentOptions::TopLeft;
    // Auto-sizing: the text is drawn at the largest size from fontSize down to fontSizeMin at
    // which it fits its rectangle without breaking a word (at fontSizeMin when none does).
    bool enableAutoSizing = false;
    float fontSizeMin = 18;

    // UTF-16 units of the text as written.
    size_t Length() const { return Utf16Length(text); }

    // The text without its tags ("<br>" becomes a line break).
    static std::string StripTags(std::string_view text);
    // What a reader sees: tags removed and transparent text left out.
    static std::string VisibleText(std::string_view text);
};

}  // namespace engine
