/*
 * Helpers for text held as UTF-8 bytes. Two readers step through characters: CharacterAt checks
 * only the shape of a sequence and serves the UTF-16 counts, while DecodeUtf8 also checks the
 * value and serves the JSON writer. Both take a single byte when a sequence is broken, so the
 * loops built on them move forward and end.
 */
#include "engine/Text.h"

#include <algorithm>

namespace engine {

namespace {
// The size of one character in UTF-8 bytes and in UTF-16 units.
struct Character {
    size_t bytes;
    size_t units;
};

// The character starting at text[i]; a byte that starts no complete sequence stands alone.
Character CharacterAt(std::string_view text, size_t i) {
    auto c = static_cast<unsigned char>(text[i]);
    // The top bits of the first byte give the length: 0xE2 >> 4 is 0xE, so three bytes. A
    // continuation byte such as 0x82 matches nothing and gives 0.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool valid = len > 0 && i + len <= text.size();
    for (size_t k = 1; valid && k < len; ++k)
        valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (!valid) return {1, 1};
    // Four-byte characters lie above U+FFFF and take a surrogate pair in UTF-16.
    return {len, len == 4 ? size_t{2} : size_t{1}};
}
}  // namespace

// There is at least one part, and empty ones are kept: "a,,b" gives "a", "" and "b", and empty
// text gives one empty part.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (;;) {
        const size_t at = text.find(separator);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position, so the loop would never end.
    if (from.empty()) return;
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again: "a" to "aa" turns "aa" into "aaaa".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
    const size_t first = text.find_first_not_of(blanks);
    // All blanks: an empty view at the end of the text, still pointing into it.
    if (first == std::string_view::npos) return text.substr(text.size());
    return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Given both ends, std::equal returns false for texts of different length.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return ToLowerAscii(x) == ToLowerAscii(y); });
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string ToLowerAscii(std::string text) {
    for (char& c : text) c = ToLowerAscii(c);
    return text;
}

std::string ToUpperAscii(std::string text) {
    for (char& c : text) c = ToUpperAscii(c);
    return text;
}

size_t Utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        const Character ch = CharacterAt(utf8, i);
        units += ch.units;
        i += ch.bytes;
    }
    return units;
}

// The position must lie inside the text. A broken sequence yields U+FFFD and one byte, so reading
// resumes at the very next byte.
Utf8Character DecodeUtf8(std::string_view utf8, size_t at) {
    constexpr Utf8Character kBroken{0xFFFD, 1, false};
    const auto byte = [&utf8](size_t k) { return static_cast<unsigned char>(utf8[k]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1, true};
    // 0xC0 and 0xC1 only start overlong forms; past 0xF4 every value is beyond U+10FFFF.
    const size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || at + length > utf8.size()) return kBroken;
    // Keeps the value bits of the first byte, then adds six per following byte: E2 82 AC goes 0x2,
    // 0x82, 0x20AC.
    char32_t code = lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return kBroken;
        code = (code << 6) | (byte(at + k) & 0x3F);
    }
    // The least value that needs each length, indexed by length. E0 80 80 decodes to 0, below
    // 0x800, and is refused as overlong.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kBroken;
    return {code, length, true};
}

void AppendUtf8(std::string& out, char32_t code) {
    // Surrogates and values past the Unicode range have no UTF-8 form, so U+FFFD stands in.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

namespace {
// Writes four hex digits, highest first, so the unit must fit in 16 bits: 0x1F gives 001f.
void AppendUnit(std::string& out, char32_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}
}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8, JsonEscape escape) {
    const bool ascii = escape == JsonEscape::Utf16Units;
    out += '"';
    for (size_t i = 0; i < utf8.size();) {
        // A run written as it stands goes in at once.
        size_t run = i;
        for (; run < utf8.size(); ++run) {
            const auto r = static_cast<unsigned char>(utf8[run]);
            // With Utf16Units the run also stops at 0x7F, which is then escaped, leaving the
            // output printable ASCII.
            if (r < 0x20 || r == '"' || r == '\\' || r >= (ascii ? 0x7F : 0x80)) break;
        }
        if (run > i) {
            out.append(utf8, i, run - i);
            i = run;
            continue;
        }
        const Utf8Character ch = DecodeUtf8(utf8, i);
        i += ch.bytes;
        // A continue here moves on to the next character; a break goes on to the general forms
        // below.
        switch (ch.code) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\b':
                if (ascii) {
                    out += "\\b";
                    continue;
                }
                break;
            case '\f':
                if (ascii) {
                    out += "\\f";
                    continue;
                }
                break;
            default:
                break;
        }
        if (ch.code < 0x20 || (ascii && ch.code < 0x10000)) {
            AppendUnit(out, ch.code);
        } else if (ascii) {
            // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D
            // give D83D and lower ten bits 0x200 give DE00.
            const char32_t v = ch.code - 0x10000;
            AppendUnit(out, 0xD800 + (v >> 10));
            AppendUnit(out, 0xDC00 + (v & 0x3FF));
        } else {
            // A broken byte arrives here as U+FFFD, so the output stays valid UTF-8.
            AppendUtf8(out, ch.code);
        }
    }
    out += '"';
}

size_t Utf16PrefixBytes(std::string_view utf8, size_t units) {
    // No character is shorter in bytes than in units.
    if (utf8.size() <= units) return utf8.size();
    size_t count = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        const Character ch = CharacterAt(utf8, i);
        // Stops before a character that would not fit whole: with one unit allowed, a leading
        // U+1F600 needs two, so the prefix is 0 bytes.
        if (count + ch.units > units) break;
        count += ch.units;
        i += ch.bytes;
    }
    return i;
}

}  // namespace engine
