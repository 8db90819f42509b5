#pragma once
// The sprite shaders that grade colour: "Korv/Sprites/Default Color Temperature" applies five
// material floats as a colour transform, "Korv/Sprites/Default" draws plain. Registered with
// the engine's shaders at start.
//   _Temperature  > 0 warms (more red, less blue), < 0 cools
//   _TintFloat    > 0 shifts green towards magenta, < 0 the other way
//   _Sepia        0..1 towards a sepia tone of the pixel's luminance
//   _Contrast     pivots on mid-grey: 0.5 + (c - 0.5) * (1 + contrast)
//   _Saturation   away from (> 0) or towards (< 0) the pixel's grey
// All five at 0 leave the sprite's colour as it is.
#include <functional>

#include "engine/Math.h"

namespace engine {
class Material;
}

namespace engine::render {

inline constexpr const char* ColorTemperatureShader = "Korv/Sprites/Default Color Temperature";
inline constexpr const char* PlainSpriteShader = "Korv/Sprites/Default";

// The change of each pixel drawn with that material's five floats as they are now.
std::function<Color(Color)> ColorTemperatureTransform(const Material& material);

}  // namespace engine::render
