#pragma once
// Byte-level text helpers for every layer. Blanks, letters, digits and letter case are ASCII only, the same
// in every locale (the C library's classes follow the process locale, and a byte of a UTF-8 sequence is never
// a blank or a letter). Texts are UTF-8; lengths count 16-bit units, as the game's texts are measured.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text without ASCII white space at either end. The result views `text`: a trimmed
// temporary must be copied within the same expression.
std::string_view Trim(std::string_view text);
// The text without any of the characters of `blanks` at either end.
std::string_view Trim(std::string_view text, std::string_view blanks);

// The parts between each `separator`, empty ones included: "a,,b" gives "a", "", "b"; "" gives "".
std::vector<std::string> Split(std::string_view text, char separator);

// Replaces every occurrence of `from` in `text`, left to right, never inside what was put in. An
// empty `from` replaces nothing (it would be found again at every place, without end).
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

// ASCII classes; a byte past 0x7F is in none of them.
constexpr bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool IsAsciiLetterOrDigit(char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}
constexpr bool IsAsciiHexDigit(char c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Equal but for the case of ASCII letters.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// `text` opens with `prefix`, but for the case of ASCII letters.
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
// An ASCII capital made small; every other byte kept.
constexpr char ToLowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// ASCII capitals made small; every other byte kept.
std::string ToLowerAscii(std::string text);
// A small ASCII letter made a capital; every other byte kept.
constexpr char ToUpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// Small ASCII letters made capitals; every other byte kept.
std::string ToUpperAscii(std::string text);

// 16-bit units of UTF-8 text: two for a four-byte sequence, one for any other character, and
// one for each byte that starts no complete sequence (it reads as a replacement character).
size_t Utf16Length(std::string_view utf8);
// Bytes of the longest prefix of at most `units` 16-bit units; never ends inside a character.
size_t Utf16PrefixBytes(std::string_view utf8, size_t units);

// One character read from UTF-8 text.
struct Utf8Character {
    char32_t code;  // U+FFFD when not `valid`
    size_t bytes;   // 1 when not `valid`
    bool valid;
};
// The character starting at utf8[at] (at < size). A byte that starts no complete, shortest-form
// sequence of a code point up to U+10FFFF outside the surrogates reads alone, as U+FFFD.
Utf8Character DecodeUtf8(std::string_view utf8, size_t at);
// `code` in UTF-8; a surrogate or a value past U+10FFFF is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t code);

// How a JSON string is written.
enum class JsonEscape {
    // Only the quote, the backslash and control characters below U+0020 are escaped (\n \r \t
    // by letter, the rest as \u00XX); other characters go as UTF-8.
    Controls,
    // Every character outside printable ASCII is escaped (\b \f \n \r \t by letter, the rest
    // as \u units, two for a character past U+FFFF): the text is pure ASCII.
    Utf16Units,
};
// `utf8` as a quoted JSON string appended to `out`. A malformed byte is written as U+FFFD, so
// the result is always valid.
void AppendJsonString(std::string& out, std::string_view utf8, JsonEscape escape);

}  // namespace engine
