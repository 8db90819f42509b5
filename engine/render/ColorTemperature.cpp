/*
 * Reads five grading floats from a material and returns a function that applies them to one colour
 * at a time: channel shifts first, then sepia, saturation and contrast. Each step works on the
 * result of the one before, so their order shapes the picture.
 */
#include "engine/render/ColorTemperature.h"

#include "engine/Material.h"

namespace engine::render {

namespace {
float Luminance(float r, float g, float b) {
    return 0.299f * r + 0.587f * g + 0.114f * b;
}

Color Grade(Color c, float temperature, float tint, float sepia, float contrast, float saturation) {
    float r = c.r, g = c.g, b = c.b;

    r += temperature;
    b -= temperature;
    r += tint * 0.5f;
    b += tint * 0.5f;
    g -= tint;

    if (sepia > 0) {
        const float y = Luminance(r, g, b);
        r = Lerp(r, y * 1.07f + 0.08f, sepia);
        g = Lerp(g, y * 0.96f + 0.02f, sepia);
        b = Lerp(b, y * 0.74f - 0.02f, sepia);
    }
    if (saturation != 0) {
        const float y = Luminance(r, g, b);
        r = y + (r - y) * (1 + saturation);
        g = y + (g - y) * (1 + saturation);
        b = y + (b - y) * (1 + saturation);
    }
    if (contrast != 0) {
        r = 0.5f + (r - 0.5f) * (1 + contrast);
        g = 0.5f + (g - 0.5f) * (1 + contrast);
        b = 0.5f + (b - 0.5f) * (1 + contrast);
    }
    // Clamping waits until here so overshoot can come back: red 1.1 at contrast -0.5 gives 0.8,
    // not 0.75.
    return {Clamp01(r), Clamp01(g), Clamp01(b), c.a};
}
}  // namespace

std::function<Color(Color)> ColorTemperatureTransform(const Material& material) {
    const float temperature = material.GetFloat("_Temperature");
    const float tint = material.GetFloat("_TintFloat");
    const float sepia = Clamp01(material.GetFloat("_Sepia"));
    const float contrast = material.GetFloat("_Contrast");
    const float saturation = material.GetFloat("_Saturation");
    // The floats are captured by value, so the function does not touch the material again.
    return [=](Color c) { return Grade(c, temperature, tint, sepia, contrast, saturation); };
}

}  // namespace engine::render
