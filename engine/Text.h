#pragma once
// Byte-level text helpers for every layer. Blanks and letter case are ASCII only, the same in
// every locale (the C library's classes follow the process locale, and a byte of a UTF-8
// sequence is never a blank or a letter). Texts are UTF-8; lengths count 16-bit units, as the
// game's texts are measured.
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

// Equal but for the case of ASCII letters.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// ASCII capitals made small; every other byte kept.
std::string ToLowerAscii(std::string text);

// 16-bit units of UTF-8 text: two for a four-byte sequence, one for any other character, and
// one for each byte that starts no complete sequence (it reads as a replacement character).
size_t Utf16Length(std::string_view utf8);
// Bytes of the longest prefix of at most `units` 16-bit units; never ends inside a character.
size_t Utf16PrefixBytes(std::string_view utf8, size_t units);

}  // namespace engine
