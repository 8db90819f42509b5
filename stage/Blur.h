#pragma once
// A box blur of a texture on the processor. Each pass averages, for every position of a line,
// the pixels from it forward and back by the blur size (the position itself counted twice,
// the line's first pixel only from the forward side) and writes the opaque mean forward.
// It has no caller in the game.
#include <memory>

#include "engine/Math.h"
#include "engine/Texture2D.h"

class Blur {
public:
    float avgR = 0, avgG = 0, avgB = 0;
    float blurPixelCount = 0;

    // `iterations` times a horizontal pass and then a vertical one; 0 iterations returns the image.
    std::shared_ptr<engine::Texture2D> FastBlur(std::shared_ptr<engine::Texture2D> image, int radius,
                                                int iterations);
    // One pass into a new texture of the image's size; a size below 1 returns a plain copy.
    std::shared_ptr<engine::Texture2D> BlurImage(const std::shared_ptr<engine::Texture2D>& image,
                                                 int blurSize, bool horizontal);

    void ResetPixel();
    void AddPixel(engine::Color pixel);
    void CalcPixel();
};
