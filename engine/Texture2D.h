#pragma once
// An RGBA image, 8 bits a channel, stored row by row from the bottom row up (pixel (0, 0) is
// the lower-left corner, as screen coordinates are). Reads outside the image clamp to its
// edge; writes outside it are dropped.
// Decoding takes PNG and JPEG. Images wider or taller than MaxSize are refused from their
// header, before any pixel is decoded, so a hostile file cannot make us allocate gigabytes; a
// PNG also reserves the memory its size needs from a decoding budget shared by the decodes
// under way, and is refused when that is not left.
// Every change of the pixels bumps version(), which drawing code uses to refresh its copies.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

// Trivial, so pictures of millions of pixels are made and copied as plain memory; `Color32{}`
// is transparent black.
struct Color32 {
    uint8_t r, g, b, a;
    friend bool operator==(const Color32&, const Color32&) = default;
    static Color32 From(const Color& c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

class Texture2D {
public:
    static constexpr int MaxSize = 8192;
    // Twice what a 4096 x 4096 picture of 8-bit channels needs.
    static constexpr uint64_t DefaultDecodeBudget = 128ull << 20;
    static void SetDecodeBudget(uint64_t bytes);
    static uint64_t DecodeBudget();

    // Transparent black; sizes are clamped to 0..MaxSize.
    Texture2D(int width, int height);
    // Takes the pixels (row by row from the bottom); transparent black when the count is not
    // width x height.
    Texture2D(int width, int height, std::vector<Color32> pixels);

    std::string name;

    int width() const { return _width; }
    int height() const { return _height; }
    uint64_t version() const { return _version; }

    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // Row by row from the bottom; the rectangle form clamps each read to the image.
    std::vector<Color> GetPixels() const;
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    // False, and nothing changes, when the count is not width x height.
    bool SetPixels(const std::vector<Color>& colors);
    bool SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
    const std::vector<Color32>& GetPixels32() const { return _pixels; }
    bool SetPixels32(std::vector<Color32> pixels);
    // Pixels are live at once; kept for the callers that mark the end of their writes.
    void Apply() {}
    // New size, transparent black.
    void Reinitialize(int width, int height);

    // The image as PNG (8-bit RGBA); empty on failure.
    std::vector<uint8_t> EncodeToPNG() const;
    // Replaces size and pixels from PNG or JPEG bytes; false (and an unchanged texture, with
    // the reason in `error` when given) for bytes that do not decode or are too large.
    bool LoadImage(std::span<const uint8_t> bytes, std::string* error = nullptr);
    static std::shared_ptr<Texture2D> Decode(std::span<const uint8_t> bytes, std::string* error = nullptr);

    // A bilinear resample to the new size (at least 1 x 1), sampling pixel centres.
    std::shared_ptr<Texture2D> Resized(int width, int height) const;

    // Drawing code keeps its own copy of the pixels here, tagged with the version it copied.
    mutable std::shared_ptr<void> renderCopy;
    mutable uint64_t renderCopyVersion = ~uint64_t{0};

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * _width + x; }
    int _width = 0;
    int _height = 0;
    uint64_t _version = 0;
    std::vector<Color32> _pixels;
};

}  // namespace engine
