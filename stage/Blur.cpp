/*
 * Blurs in two directions by running BlurImage along the rows and then along the columns of that
 * result. For each position BlurImage resets the running sums, adds the neighbouring pixels and
 * divides by their count. The sums are members, so one Blur object can serve only one pass at a
 * time.
 */
#include "stage/Blur.h"

#include <algorithm>

std::shared_ptr<engine::Texture2D> Blur::FastBlur(std::shared_ptr<engine::Texture2D> image, int radius,
                                                  int iterations) {
    for (int i = 0; i < iterations; ++i) image = BlurImage(BlurImage(image, radius, true), radius, false);
    return image;
}

std::shared_ptr<engine::Texture2D> Blur::BlurImage(const std::shared_ptr<engine::Texture2D>& image,
                                                   int blurSize, bool horizontal) {
    // A null image passes through FastBlur as null, whatever the number of iterations.
    if (!image) return nullptr;
    const int w = image->width(), h = image->height();
    // A size below 1 would average no pixel at all.
    if (blurSize < 1) return std::make_shared<engine::Texture2D>(w, h, image->GetPixels32());
    auto blurred = std::make_shared<engine::Texture2D>(w, h);
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    auto at = [&](int line, int p) {
        return horizontal ? image->GetPixel(p, line) : image->GetPixel(line, p);
    };
    for (int line = 0; line < lines; ++line) {
        for (int p = 0; p < length; ++p) {
            ResetPixel();
            const int end = std::min(p + blurSize, length);
            // With size 2, position 3 inside a long line adds pixels 3 and 4 here and 3 and 2
            // below, so the mean is (p2 + 2 * p3 + p4) / 4.
            for (int i = p; i < end; ++i) AddPixel(at(line, i));
            for (int i = p; i >= std::max(p - blurSize + 1, 1); --i) AddPixel(at(line, i));
            CalcPixel();
            const engine::Color mean{avgR, avgG, avgB, 1};
            // Later positions overwrite what earlier ones wrote ahead, so each pixel ends with the
            // mean of its own position. Reading from the source image keeps these writes out of
            // later means.
            for (int i = p; i < end; ++i) {
                if (horizontal)
                    blurred->SetPixel(i, line, mean);
                else
                    blurred->SetPixel(line, i, mean);
            }
        }
    }
    return blurred;
}

void Blur::ResetPixel() {
    avgR = avgG = avgB = 0;
    blurPixelCount = 0;
}

void Blur::AddPixel(engine::Color pixel) {
    avgR += pixel.r;
    avgG += pixel.g;
    avgB += pixel.b;
    ++blurPixelCount;
}

// The count is at least 1 here, since the forward loop adds the position itself for any size of 1
// or more.
void Blur::CalcPixel() {
    avgR /= blurPixelCount;
    avgG /= blurPixelCount;
    avgB /= blurPixelCount;
}
