/*
 * Turns a colour into the hex text of the log's colour tags.
 */
#include "framework/ConsoleLogSettingsAsset.h"

#include <cmath>
#include <cstdio>

std::string ConsoleLogSettingsAsset::LogsColorInfos::ToHex(const engine::Color& c) {
    auto byte = [](float v) {
        // Clamping keeps each channel to two digits: 0.5 gives 127.5, rounded to 128, "80".
        long n = std::lround(engine::Clamp01(v) * 255.0f);
        return static_cast<unsigned>(n);
    };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    _strBuilder.assign(buf);
    return _strBuilder;
}
