#include "engine/Text.h"

#include <algorithm>

namespace engine {

namespace {
constexpr char ToLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct Character {
    size_t bytes;
    size_t units;
};

// The character starting at text[i]; a byte that starts no complete sequence stands alone.
Character CharacterAt(std::string_view text, size_t i) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    bool valid = len > 0 && i + len <= text.size();
    for (size_t k = 1; valid && k < len; ++k)
        valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (!valid) return {1, 1};
    return {len, len == 4 ? size_t{2} : size_t{1}};
}
}  // namespace

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (;;) {
        const size_t at = text.find(separator);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return text.substr(text.size());
    return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return ToLower(x) == ToLower(y); });
}

std::string ToLowerAscii(std::string text) {
    for (char& c : text) c = ToLower(c);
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

size_t Utf16PrefixBytes(std::string_view utf8, size_t units) {
    // No character is shorter in bytes than in units.
    if (utf8.size() <= units) return utf8.size();
    size_t count = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        const Character ch = CharacterAt(utf8, i);
        if (count + ch.units > units) break;
        count += ch.units;
        i += ch.bytes;
    }
    return i;
}

}  // namespace engine
