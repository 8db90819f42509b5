#include "framework/TextCase.h"

#include <cstdint>

namespace {
// Decodes one UTF-8 sequence at `i`; on invalid input returns the byte itself with length 1
// and `valid` false, so it is copied through untouched.
char32_t Decode(std::string_view s, size_t i, size_t& len, bool& valid) {
    auto b = static_cast<unsigned char>(s[i]);
    valid = true;
    if (b < 0x80) {
        len = 1;
        return b;
    }
    int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        len = 1;
        valid = false;
        return b;
    }
    char32_t c = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto n = static_cast<unsigned char>(s[i + k]);
        if ((n & 0xC0) != 0x80) {
            len = 1;
            valid = false;
            return b;
        }
        c = (c << 6) | (n & 0x3F);
    }
    len = static_cast<size_t>(extra) + 1;
    return c;
}

void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Latin Extended-A pairs: in these ranges upper and lower case alternate.
bool InPairRange(char32_t c, bool& upperIsEven) {
    if ((c >= 0x0100 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177)) {
        upperIsEven = true;
        return true;
    }
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) {
        upperIsEven = false;
        return true;
    }
    return false;
}

char32_t Upper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) return c - 0x20;
    if (c == 0x00FF) return 0x0178;
    if (c == 0x0131) return 'I';
    bool upperIsEven = false;
    if (InPairRange(c, upperIsEven) && ((c % 2 == 0) != upperIsEven)) return c - 1;
    if (c >= 0x0430 && c <= 0x044F) return c - 0x20;
    if (c >= 0x0450 && c <= 0x045F) return c - 0x50;
    return c;
}

char32_t Lower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return c + 0x20;
    if (c == 0x0178) return 0x00FF;
    if (c == 0x0130) return 'i';
    bool upperIsEven = false;
    if (InPairRange(c, upperIsEven) && ((c % 2 == 0) == upperIsEven)) return c + 1;
    if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
    return c;
}

bool IsBlank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x00A0;
}

template <class F>
std::string Map(std::string_view text, F f) {
    std::string out;
    out.reserve(text.size());
    bool wordStart = true;
    for (size_t i = 0; i < text.size();) {
        size_t len = 1;
        bool valid = true;
        char32_t c = Decode(text, i, len, valid);
        if (!valid) {
            out += text[i];
            wordStart = false;
        } else {
            Encode(f(c, wordStart), out);
            wordStart = IsBlank(c);
        }
        i += len;
    }
    return out;
}
}  // namespace

std::string ToUpperText(std::string_view text) {
    return Map(text, [](char32_t c, bool) { return Upper(c); });
}

std::string ToLowerText(std::string_view text) {
    return Map(text, [](char32_t c, bool) { return Lower(c); });
}

std::string ToTitleText(std::string_view text) {
    return Map(text, [](char32_t c, bool wordStart) { return wordStart ? Upper(c) : Lower(c); });
}
