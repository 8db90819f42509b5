/*
 * Removes tags from a label in one pass over its bytes. At each '<' Render asks ParseTag whether a
 * tag starts there; if so the tag is dropped, and colour and alpha tags first update the state
 * that decides whether the bytes after them can be seen. StripTags and VisibleText share this walk
 * and differ only in whether unseen bytes are copied.
 */
#include "engine/RichText.h"

#include <vector>

#include "engine/Text.h"

namespace engine {

namespace {
struct Tag {
    bool closing = false;
    std::string name;   // lower case; "#" for the "<#RRGGBB>" colour form
    std::string value;  // after '=', quotes removed
    size_t end = 0;     // index just past '>'
};

// Parses a tag at text[i] == '<'; false when what follows is plain text.
bool ParseTag(std::string_view text, size_t i, Tag& tag) {
    size_t j = i + 1;
    if (j < text.size() && text[j] == '/') {
        tag.closing = true;
        ++j;
    }
    // A space or digit after '<' makes it plain text, so "a < b" is kept whole. Reading body[0]
    // below relies on this check, which leaves at least one character in the body.
    if (j >= text.size() || !(IsAsciiLetter(text[j]) || text[j] == '#')) return false;
    size_t close = j;
    while (close < text.size() && text[close] != '>' && text[close] != '<' && text[close] != '\n') ++close;
    // In "<b<i>" the scan stops at the second '<', so "<b" is copied as text and the walk then
    // finds "<i>" as a tag.
    if (close >= text.size() || text[close] != '>') return false;
    std::string_view body = text.substr(j, close - j);
    if (body[0] == '#') {
        tag.name = "#";
        tag.value = std::string(body);
    } else {
        size_t k = 0;
        while (k < body.size() && body[k] != '=' && body[k] != ' ') ++k;
        for (char ch : body.substr(0, k)) tag.name += ToLowerAscii(ch);
        if (k < body.size() && body[k] == '=') {
            std::string_view v = body.substr(k + 1);
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            tag.value = std::string(v);
        }
    }
    tag.end = close + 1;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = ToLowerAscii(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// Alpha of a "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" value; 1 for anything else (named colours).
float HexAlpha(std::string_view v) {
    if (v.empty() || v[0] != '#') return 1;
    v.remove_prefix(1);
    // Checked before any arithmetic, so the -1 of HexDigit never enters an alpha.
    for (char c : v)
        if (HexDigit(c) < 0) return 1;
    if (v.size() == 4) return HexDigit(v[3]) / 15.0f;
    // "#FFFFFF80" gives (8 * 16 + 0) / 255, about 0.5.
    if (v.size() == 8) return (HexDigit(v[6]) * 16 + HexDigit(v[7])) / 255.0f;
    if (v.size() == 2) return (HexDigit(v[0]) * 16 + HexDigit(v[1])) / 255.0f;  // "<alpha=#AA>"
    return 1;
}

std::string Render(std::string_view text, bool dropTransparent) {
    std::string out;
    std::vector<float> colours;  // alpha of each open colour tag
    float alpha = 1;             // the last "<alpha=#AA>"
    for (size_t i = 0; i < text.size();) {
        Tag tag;
        if (text[i] == '<' && ParseTag(text, i, tag)) {
            if (tag.name == "color" || tag.name == "#") {
                if (tag.closing) {
                    // A closing tag with no colour open changes nothing but is still removed.
                    if (!colours.empty()) colours.pop_back();
                } else {
                    colours.push_back(HexAlpha(tag.value));
                }
            } else if (tag.name == "alpha") {
                alpha = tag.closing ? 1 : HexAlpha(tag.value);
            } else if (tag.name == "br" && !tag.closing) {
                out += '\n';
            }
            i = tag.end;
            continue;
        }
        // Only the innermost colour counts: an opaque colour nested in a transparent one is
        // visible, and its closing tag hides the text again. The alpha tag is separate and must be
        // above 0 as well.
        bool visible = alpha > 0 && (colours.empty() || colours.back() > 0);
        if (!dropTransparent || visible) out += text[i];
        ++i;
    }
    return out;
}
}  // namespace

std::string RichText::StripTags(std::string_view text) {
    return Render(text, false);
}

std::string RichText::VisibleText(std::string_view text) {
    return Render(text, true);
}

}  // namespace engine
