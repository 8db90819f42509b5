/*
 * Converts colours to and from HTML text by way of 8-bit channels. Parsing either finds the text
 * in a name table or reads hex digits into four bytes; both paths end in FromRgba, which divides
 * each byte by 255. The caller's colour is written only after the whole text has proved valid.
 */
#include "engine/ColorUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace engine {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Packed as 0xRRGGBBAA, the order FromRgba unpacks. The lookup compares exactly, so "Red" is not
// found.
constexpr std::pair<const char*, uint32_t> kNames[] = {
    {"red", 0xFF0000FF},       {"cyan", 0x00FFFFFF},   {"blue", 0x0000FFFF},    {"darkblue", 0x0000A0FF},
    {"lightblue", 0xADD8E6FF}, {"purple", 0x800080FF}, {"yellow", 0xFFFF00FF},  {"lime", 0x00FF00FF},
    {"fuchsia", 0xFF00FFFF},   {"white", 0xFFFFFFFF},  {"silver", 0xC0C0C0FF},  {"grey", 0x808080FF},
    {"gray", 0x808080FF},      {"black", 0x000000FF},  {"orange", 0xFFA500FF},  {"brown", 0xA52A2AFF},
    {"maroon", 0x800000FF},    {"green", 0x008000FF},  {"olive", 0x808000FF},   {"navy", 0x000080FF},
    {"teal", 0x008080FF},      {"aqua", 0x00FFFFFF},   {"magenta", 0xFF00FFFF},
};

Color FromRgba(uint32_t v) {
    return {static_cast<float>((v >> 24) & 0xFF) / 255.0f, static_cast<float>((v >> 16) & 0xFF) / 255.0f,
            static_cast<float>((v >> 8) & 0xFF) / 255.0f, static_cast<float>(v & 0xFF) / 255.0f};
}
}  // namespace

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    if (text.empty()) return false;
    if (text.front() != '#') {
        for (const auto& [name, value] : kNames)
            if (text == name) {
                color = FromRgba(value);
                return true;
            }
        return false;
    }
    std::string_view digits = text.substr(1);
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    // Alpha starts at 255, so the forms without alpha digits come out opaque.
    uint32_t channels[4] = {0, 0, 0, 255};
    const bool shortForm = n <= 4;
    const size_t count = shortForm ? n : n / 2;
    for (size_t i = 0; i < count; ++i) {
        if (shortForm) {
            int d = HexDigit(digits[i]);
            if (d < 0) return false;
            // A short digit stands for itself written twice: 8 gives 8 * 17 = 136, which is 0x88,
            // and F gives 255.
            channels[i] = static_cast<uint32_t>(d * 17);
        } else {
            int hi = HexDigit(digits[2 * i]), lo = HexDigit(digits[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            channels[i] = static_cast<uint32_t>(hi * 16 + lo);
        }
    }
    color = FromRgba(channels[0] << 24 | channels[1] << 16 | channels[2] << 8 | channels[3]);
    return true;
}

std::string ColorUtility::ToHtmlStringRGB(Color color) {
    auto byte = [](float v) {
        // Clamping keeps a channel outside [0, 1] within two hex digits; 0.5 scales to 127.5,
        // rounds to 128 and prints as 80.
        return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
    return buffer;
}

}  // namespace engine
