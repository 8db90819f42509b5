#pragma once
// How a UI image draws its sprite in its rectangle.
namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };

}  // namespace engine
