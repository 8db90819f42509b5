#pragma once
// One colour mood: the five values the graded sprite shader reads, and how much of them
// applies (opacity 0 to 1).
#include <string>

struct LooksParameters {
    LooksParameters() = default;
    LooksParameters(std::string lookName, float temperature, float tintValue, float sepiaValue,
                    float contrastValue, float saturationValue)
        : name(std::move(lookName)),
          colorTemperature(temperature),
          tint(tintValue),
          sepia(sepiaValue),
          contrast(contrastValue),
          saturation(saturationValue),
          opacity(1) {}

    std::string name;
    float colorTemperature = 0;
    float tint = 0;
    float sepia = 0;
    float contrast = 0;
    float saturation = 0;
    float opacity = 0;

    // "neutral", every value 0, opacity 1.
    static LooksParameters Default() { return {"neutral", 0, 0, 0, 0, 0}; }

    friend bool operator==(const LooksParameters&, const LooksParameters&) = default;
};
