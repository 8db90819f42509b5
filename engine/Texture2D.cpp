/*
 * Turns PNG and JPEG bytes into a bottom-up grid of RGBA pixels, and reads, writes, resamples and
 * re-encodes that grid. LoadImage picks a decoder by the leading bytes; the decoder fills local
 * variables, and the texture takes them over only after full success. PNG decodes share two atomic
 * counters, a budget and the bytes in use, so several threads may decode different textures at
 * once. The texture's own size, pixels and version have no lock. Code that writes pixels also
 * raises the version, because copies made for drawing are compared by that number.
 */
#include "engine/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

namespace engine {

namespace {

// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5, stored as 128. The range tests come
// first so that lround only sees values whose result fits a byte.
uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}

// A negative size becomes 0, so the casts to size_t that follow cannot turn it into a huge count.
int ClampSize(int v) {
    return std::clamp(v, 0, Texture2D::MaxSize);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string TooLarge(uint64_t w, uint64_t h) {
    return "image of " + std::to_string(w) + " x " + std::to_string(h) + " is larger than " +
           std::to_string(Texture2D::MaxSize) + " x " + std::to_string(Texture2D::MaxSize);
}

bool IsPng(std::span<const uint8_t> bytes) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

// The start-of-image marker, then the 0xff that opens the next marker. The size test runs first,
// so shorter input is not indexed.
bool IsJpeg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

// What the pictures being decoded may hold at once. A zlib stream of a few hundred kilobytes
// can claim any size up to MaxSize, so each decode reserves what its size needs first.
std::atomic<uint64_t> g_decodeBudget{Texture2D::DefaultDecodeBudget};
// Sum of the shares now granted. It goes up only in BudgetShare's constructor and down in its
// destructor, so it returns to 0 when no share is alive.
std::atomic<uint64_t> g_decoding{0};

// A reservation against the decoding budget, held for the object's lifetime. The caller must check
// Granted() before allocating; a refusal neither waits nor throws. It is not copyable, since two
// copies would give the same bytes back twice.
class BudgetShare {
public:
    explicit BudgetShare(uint64_t bytes) : _bytes(bytes) {
        uint64_t used = g_decoding.load();
        do {
            // A failed exchange reloads `used`, so the limit is tested again against the current
            // total; two decodes cannot both take the last free bytes.
            if (used + bytes > g_decodeBudget.load()) {
                // Refused: nothing was added, so the destructor must subtract nothing.
                _bytes = 0;
                return;
            }
        } while (!g_decoding.compare_exchange_weak(used, used + bytes));
        _granted = true;
    }
    ~BudgetShare() { g_decoding -= _bytes; }
    BudgetShare(const BudgetShare&) = delete;
    BudgetShare& operator=(const BudgetShare&) = delete;
    bool Granted() const { return _granted; }

private:
    uint64_t _bytes;
    bool _granted = false;
};

// Rounds up, so a single byte reads as 1 MiB and only zero reads as 0 MiB.
std::string MiB(uint64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB";
}

// Rows come out bottom row first: a negative stride makes libpng fill the buffer upwards.
bool DecodePng(std::span<const uint8_t> bytes, int& width, int& height, std::vector<Color32>& pixels,
               std::string* error) {
    // libpng's simplified API wants the struct zeroed and the version set before the first call.
    // That call reads the header only, so the size can be judged before pixel memory is taken.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        SetError(error, std::string("not a readable PNG: ") + image.message);
        png_image_free(&image);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > Texture2D::MaxSize ||
        image.height > Texture2D::MaxSize) {
        SetError(error, TooLarge(image.width, image.height));
        png_image_free(&image);
        return false;
    }
    // The decoded bytes are bounded by the picture's size: the result, and for an interlaced or
    // 16-bit picture a whole copy in its own format that the reader may keep meanwhile.
    const uint64_t pixelCount = static_cast<uint64_t>(image.width) * image.height;
    // Four bytes a pixel for the RGBA result: 4096 x 4096 needs 64 MiB. An interlaced one with
    // 8-bit RGBA adds another 64 MiB, which just fills the default budget.
    uint64_t needed = pixelCount * 4;
    // Offset 28 is 8 bytes of signature, 8 of chunk length and type, 8 of width and height, then
    // four single-byte fields.
    const bool interlaced = bytes.size() > 28 && bytes[28] != 0;  // the header's interlace method
    if (interlaced || PNG_IMAGE_SAMPLE_COMPONENT_SIZE(image.format) > 1)
        needed += pixelCount * PNG_IMAGE_PIXEL_SIZE(image.format);
    // Lives until the function returns, so the reservation covers the whole read. The finished
    // pixels no longer count once they are handed over.
    BudgetShare share(needed);
    if (!share.Granted()) {
        // The smaller of budget and use is subtracted, so a budget lowered below what is already
        // in use reads as nothing left instead of wrapping round.
        SetError(error, "image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                            " needs " + MiB(needed) + " to decode, more than the " +
                            MiB(g_decodeBudget.load() - std::min(g_decodeBudget.load(), g_decoding.load())) +
                            " left of the decoding budget");
        png_image_free(&image);
        return false;
    }
    // Asks libpng to convert to RGBA. This must follow the sum above, which needs the format the
    // file itself has.
    image.format = PNG_FORMAT_RGBA;
    std::vector<Color32> out(static_cast<size_t>(image.width) * image.height);
    const png_int_32 stride = -static_cast<png_int_32>(image.width * 4);
    if (!png_image_finish_read(&image, nullptr, out.data(), stride, nullptr)) {
        SetError(error, std::string("corrupt PNG: ") + image.message);
        png_image_free(&image);
        return false;
    }
    // The outputs are touched only here, after the last step that can fail.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels = std::move(out);
    return true;
}

// libjpeg knows only `mgr`. It must stay the first member, because the callbacks cast the
// manager's pointer back to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

// Stands in for libjpeg's default handler, which ends the process. It must not return to libjpeg,
// so it jumps back to DecodeJpeg; the text is formatted first, while the decoder's state still
// exists.
void JpegFail(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, err->message);
    std::longjmp(err->jump, 1);
}

// Negative levels are warnings. Other warnings and trace messages are dropped, so nothing is
// printed and slightly damaged data still decodes.
void JpegMessage(j_common_ptr info, int level) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    // A file cut short decodes with its missing part grey; refuse it instead.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

bool DecodeJpeg(std::span<const uint8_t> bytes, int& width, int& height, std::vector<Color32>& pixels,
                std::string* error) {
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    JpegError err;
    std::memset(&err, 0, sizeof err);
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.emit_message = JpegMessage;
    // Declared before setjmp so a jump back leaves it in a valid state.
    std::vector<Color32> out;
    // Set before the decompressor is created, since creation can fail too. The zeroed struct makes
    // destroying it valid even then.
    if (setjmp(err.jump)) {
        SetError(error, std::string("corrupt JPEG: ") + err.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > Texture2D::MaxSize ||
        info.image_height > Texture2D::MaxSize) {
        SetError(error, TooLarge(info.image_width, info.image_height));
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Must be set between reading the header and starting. The libjpeg-turbo extension writes four
    // bytes a pixel in Color32's order, with alpha 255.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const unsigned w = info.output_width, h = info.output_height;
    out.resize(static_cast<size_t>(w) * h);
    // jpeg_read_scanlines advances output_scanline, which drives the loop. With h = 3, scanline 0
    // goes to row 2 and scanline 2 to row 0.
    while (info.output_scanline < h) {
        // JPEG rows run top down; ours bottom up.
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(&out[static_cast<size_t>(h - 1 - info.output_scanline) * w]);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Tested last, because the end of the data may be met at any step, even while finishing.
    if (err.truncated) {
        SetError(error, "corrupt JPEG: the file ends early");
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    pixels = std::move(out);
    return true;
}

}  // namespace

Color32 Color32::From(const Color& c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Texture2D::Texture2D(int width, int height) {
    Reinitialize(width, height);
}

Texture2D::Texture2D(int width, int height, std::vector<Color32> pixels) {
    // An out-of-range size differs from its clamped value and is caught before the casts, so a
    // negative width is not multiplied as a huge number.
    if (width != ClampSize(width) || height != ClampSize(height) ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        Reinitialize(width, height);
        return;
    }
    _width = width;
    _height = height;
    _pixels = std::move(pixels);
    ++_version;
}

// Clears every pixel even when the size stays the same.
void Texture2D::Reinitialize(int width, int height) {
    _width = ClampSize(width);
    _height = ClampSize(height);
    _pixels.assign(static_cast<size_t>(_width) * _height, Color32{});
    ++_version;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // Must precede the clamps: with a width of 0 the upper bound would be -1, below the lower one,
    // which std::clamp does not allow.
    if (_pixels.empty()) return {};
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    return _pixels[Index(x, y)];
}

Color Texture2D::GetPixel(int x, int y) const {
    return GetPixel32(x, y).ToColor();
}

void Texture2D::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    _pixels[Index(x, y)] = Color32::From(color);
    ++_version;
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(_pixels.size());
    for (const Color32& p : _pixels) out.push_back(p.ToColor());
    return out;
}

// Cells outside the image repeat its edge: a block two wide at x = -1 returns column 0 twice.
std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    std::vector<Color> out;
    if (blockWidth <= 0 || blockHeight <= 0) return out;
    out.reserve(static_cast<size_t>(blockWidth) * blockHeight);
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i) out.push_back(GetPixel(x + i, y + j));
    return out;
}

bool Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (colors.size() != _pixels.size()) return false;
    for (size_t i = 0; i < colors.size(); ++i) _pixels[i] = Color32::From(colors[i]);
    ++_version;
    return true;
}

bool Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors) {
    // Negative sizes are refused before the casts, where two of them could multiply to a plausible
    // count.
    if (blockWidth < 0 || blockHeight < 0 ||
        colors.size() != static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight))
        return false;
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i) {
            int px = x + i, py = y + j;
            if (px < 0 || py < 0 || px >= _width || py >= _height) continue;
            // The source index counts skipped cells too, so the block stays aligned: at x = -1,
            // colors[1] lands in column 0.
            _pixels[Index(px, py)] = Color32::From(colors[static_cast<size_t>(j) * blockWidth + i]);
        }
    ++_version;
    return true;
}

bool Texture2D::SetPixels32(std::vector<Color32> pixels) {
    if (pixels.size() != _pixels.size()) return false;
    _pixels = std::move(pixels);
    ++_version;
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    if (_width == 0 || _height == 0) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(_width);
    image.height = static_cast<png_uint_32>(_height);
    image.format = PNG_FORMAT_RGBA;
    image.flags = PNG_IMAGE_FLAG_FAST;  // written during play: a quick write matters more than the last bytes
    const png_int_32 stride = -static_cast<png_int_32>(_width * 4);
    // Written once into room for the largest possible file: asking for the size first would
    // compress the picture twice.
    std::vector<uint8_t> out(PNG_IMAGE_PNG_SIZE_MAX(image));
    // Goes in as the room available and comes back as the bytes written, hence the resize below.
    png_alloc_size_t size = out.size();
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, _pixels.data(), stride, nullptr)) return {};
    out.resize(size);
    out.shrink_to_fit();
    return out;
}

// Applies to reservations made from now on; shares already granted are kept.
void Texture2D::SetDecodeBudget(uint64_t bytes) {
    g_decodeBudget = bytes;
}

uint64_t Texture2D::DecodeBudget() {
    return g_decodeBudget;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, std::string* error) {
    int w = 0, h = 0;
    std::vector<Color32> pixels;
    bool ok = false;
    if (IsPng(bytes))
        ok = DecodePng(bytes, w, h, pixels, error);
    else if (IsJpeg(bytes))
        ok = DecodeJpeg(bytes, w, h, pixels, error);
    else
        SetError(error, bytes.empty() ? "empty file" : "neither PNG nor JPEG");
    if (!ok) return false;
    _width = w;
    _height = h;
    _pixels = std::move(pixels);
    ++_version;
    return true;
}

// Starts from an empty texture that LoadImage fills, and returns null when decoding fails.
std::shared_ptr<Texture2D> Texture2D::Decode(std::span<const uint8_t> bytes, std::string* error) {
    auto texture = std::make_shared<Texture2D>(0, 0);
    if (!texture->LoadImage(bytes, error)) return nullptr;
    return texture;
}

std::shared_ptr<Texture2D> Texture2D::Resized(int width, int height) const {
    auto out = std::make_shared<Texture2D>(std::max(1, width), std::max(1, height));
    out->name = name;
    if (_pixels.empty()) return out;
    const int dw = out->_width, dh = out->_height;
    const float sx = static_cast<float>(_width) / dw, sy = static_cast<float>(_height) / dh;
    for (int y = 0; y < dh; ++y) {
        // Maps the centre of a target row to a source position. Going from 4 rows to 2, row 0
        // gives 0.5 * 2 - 0.5 = 0.5, an even mix of rows 0 and 1. When enlarging, the first
        // centres fall below 0 and are held there.
        float v = std::max(0.0f, (y + 0.5f) * sy - 0.5f);
        // At the last row both indices are the same, so the blend repeats the edge instead of
        // reading past it.
        int y0 = std::min(static_cast<int>(v), _height - 1), y1 = std::min(y0 + 1, _height - 1);
        float fy = std::min(v - y0, 1.0f);
        for (int x = 0; x < dw; ++x) {
            float u = std::max(0.0f, (x + 0.5f) * sx - 0.5f);
            int x0 = std::min(static_cast<int>(u), _width - 1), x1 = std::min(x0 + 1, _width - 1);
            float fx = std::min(u - x0, 1.0f);
            // Blend with premultiplied alpha, so transparent pixels lend no colour to edges.
            float acc[4] = {0, 0, 0, 0};
            const Color32* corners[4] = {&_pixels[Index(x0, y0)], &_pixels[Index(x1, y0)],
                                         &_pixels[Index(x0, y1)], &_pixels[Index(x1, y1)]};
            const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            for (int k = 0; k < 4; ++k) {
                // Each corner counts by alpha times weight, and dividing by the summed alpha
                // restores the colour. Opaque red and transparent green, half each, give red 255,
                // green 0 and alpha 128.
                float a = corners[k]->a * weights[k];
                acc[0] += corners[k]->r * a;
                acc[1] += corners[k]->g * a;
                acc[2] += corners[k]->b * a;
                acc[3] += a;
            }
            Color32& p = out->_pixels[out->Index(x, y)];
            // All contributing corners are transparent; dividing would be by zero.
            if (acc[3] <= 0) {
                p = {};
                continue;
            }
            p = {static_cast<uint8_t>(std::lround(acc[0] / acc[3])),
                 static_cast<uint8_t>(std::lround(acc[1] / acc[3])),
                 static_cast<uint8_t>(std::lround(acc[2] / acc[3])),
                 static_cast<uint8_t>(std::lround(std::min(acc[3], 255.0f)))};
        }
    }
    // The pixels were written directly, after the constructor's own count.
    ++out->_version;
    return out;
}

}  // namespace engine
