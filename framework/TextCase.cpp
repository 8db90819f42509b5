/*
 * Changes letter case one code point at a time: Map decodes the text, hands each character to
 * Upper or Lower together with a word-start flag, and encodes the result again. Only the title
 * variant uses the flag.
 */
#include "framework/TextCase.h"

#include <cstdint>

#include "engine/Text.h"

namespace {
// Latin Extended-A pairs: in these ranges upper and lower case alternate.
bool InPairRange(char32_t c, bool& upperIsEven) {
    // The gaps between the ranges matter: 0x0138 and 0x0149 have no partner here, and 0x0178 pairs
    // with 0x00FF.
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
    // 0x00F7 is the division sign, which sits among the letters; Lower skips the multiplication
    // sign 0x00D7 likewise.
    if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) return c - 0x20;
    if (c == 0x00FF) return 0x0178;
    // Must come before the pair rule, which would turn the dotless i into 0x0130.
    if (c == 0x0131) return 'I';
    bool upperIsEven = false;
    // 0x0101 is odd where upper case is even, so it becomes 0x0100; 0x0100 itself stays.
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
        // A malformed byte is copied through untouched.
        const engine::Utf8Character ch = engine::DecodeUtf8(text, i);
        if (!ch.valid) {
            out += text[i];
            // An invalid byte counts as part of a word, so a letter after it is not capitalised.
            wordStart = false;
        } else {
            engine::AppendUtf8(out, f(ch.code, wordStart));
            wordStart = IsBlank(ch.code);
        }
        i += ch.bytes;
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
