// Texture pixels, PNG and JPEG in and out, resizing, and what happens to bytes that are not a
// usable image (run under the sanitizers with the rest of the suite).
#include <gtest/gtest.h>

#include <cairo.h>
#include <jpeglib.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Texture2D.h"

using engine::Color;
using engine::Color32;
using engine::Texture2D;

namespace {

// The span only borrows the vector's storage, so the vector has to live until the call that reads
// it has returned.
std::span<const uint8_t> Bytes(const std::vector<uint8_t>& v) {
    return {v.data(), v.size()};
}

Texture2D Filled(int w, int h, Color32 c) {
    Texture2D t(w, h);
    t.SetPixels32(std::vector<Color32>(static_cast<size_t>(w) * h, c));
    return t;
}

// A JPEG of a flat colour, made with the packaged encoder.
std::vector<uint8_t> Jpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so the helper needs no error
    // path of its own.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Starting from a null pointer and size 0 makes the library allocate the buffer itself and
    // grow it as needed. Both variables hold the final result only after jpeg_finish_compress, and
    // the buffer then belongs to the caller.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are chosen from in_color_space, so that field has to be set first; the quality
    // call then overrides part of them and must follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    // One row serves the whole picture, since every scanline of a flat colour is the same.
    for (int x = 0; x < w; ++x) row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The bytes are copied out before the library's malloc buffer is freed.
    std::vector<uint8_t> bytes(out, out + size);
    free(out);
    return bytes;
}

// CRC-32 worked out bit by bit, low bit first, as PNG chunks carry it. It starts from all ones and
// is inverted at the end.
uint32_t Crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// The PNG with its header claiming another size (checksum mended, so only the size is wrong).
std::vector<uint8_t> ClaimingSize(std::vector<uint8_t> png, uint32_t w, uint32_t h) {
    // PNG numbers are stored high byte first: 9000 is 0x2328 and becomes 00 00 23 28.
    auto put = [&](size_t at, uint32_t v) {
        png[at] = v >> 24, png[at + 1] = v >> 16, png[at + 2] = v >> 8, png[at + 3] = v;
    };
    // Offsets follow from the fixed start of a PNG: 8 bytes of signature, 4 of length and 4 of
    // chunk type put the width at 16 and the height at 20. The 13 header bytes end at 29, where
    // the checksum sits. It covers both sizes, so it is written last.
    put(16, w);
    put(20, h);
    put(29, Crc(&png[12], 17));  // over "IHDR" and its 13 bytes
    return png;
}

}  // namespace

TEST(Texture2D, PixelsAreReadClampedAndWrittenOnlyInside) {
    Texture2D t(3, 2);
    EXPECT_EQ(t.GetPixel32(1, 1), Color32{});
    t.SetPixel(0, 0, {1, 0, 0, 1});
    t.SetPixel(5, 5, {0, 1, 0, 1});  // dropped
    EXPECT_EQ(t.GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(t.GetPixel32(-4, -4), (Color32{255, 0, 0, 255})) << "clamped to the corner";
    EXPECT_FALSE(t.SetPixels(std::vector<Color>(5))) << "count must be width x height";
    // An alpha of 0.5 is 127.5 on the byte scale and is expected to round up to 128.
    ASSERT_TRUE(t.SetPixels(std::vector<Color>(6, Color{0, 0, 1, 0.5f})));
    EXPECT_EQ(t.GetPixels()[5].b, 1.0f);
    EXPECT_EQ(t.GetPixel32(2, 1).a, 128);
    // Sizes out of range give a texture of width 0 instead of a failed construction.
    EXPECT_EQ(Texture2D(-3, Texture2D::MaxSize + 1).width(), 0);
}

TEST(Texture2D, PngRoundTripKeepsEveryPixelAndTheBottomRowFirst) {
    Texture2D t(4, 3);
    std::vector<Color32> pixels;
    // Every pixel differs, so a swapped row or column would show: i = 1 gives {20, 254, 7, 21}.
    // Pixel 0 has alpha 0 but keeps green 255, a colour that premultiplied storage would lose.
    for (int i = 0; i < 12; ++i)
        pixels.push_back(
            {static_cast<uint8_t>(i * 20), static_cast<uint8_t>(255 - i), 7, static_cast<uint8_t>(i * 21)});
    t.SetPixels32(pixels);
    std::vector<uint8_t> png = t.EncodeToPNG();
    ASSERT_FALSE(png.empty());
    auto back = Texture2D::Decode(Bytes(png));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 4);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->GetPixels32(), pixels) << "alpha is kept exactly, not premultiplied";

    // Another reader sees row 0 at the bottom of the picture.
    Texture2D two(1, 2);
    two.SetPixel(0, 0, {1, 0, 0, 1});
    two.SetPixel(0, 1, {0, 0, 1, 1});
    std::vector<uint8_t> bytes = two.EncodeToPNG();
    struct Reader {
        const std::vector<uint8_t>* bytes;
        size_t at = 0;
    } reader{&bytes};
    // Cairo asks for the file in pieces, so the closure keeps a cursor from call to call. A
    // request beyond the end is answered with a read error rather than a short copy.
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r->bytes->data() + r->at, length);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    // Cairo's data begins with the top row and holds each pixel as one native 32-bit number with
    // blue in the low byte. The mask drops the high byte, leaving 0x0000ff for blue.
    auto* top = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    EXPECT_EQ(top[0] & 0xffffff, 0x0000ffu) << "the top row is blue";
    cairo_surface_destroy(s);
}

TEST(Texture2D, JpegDecodesThroughTheSameLoad) {
    std::vector<uint8_t> jpeg = Jpeg(16, 8, 200, 40, 30);
    Texture2D t(1, 1);
    std::string error;
    ASSERT_TRUE(t.LoadImage(Bytes(jpeg), &error)) << error;
    EXPECT_EQ(t.width(), 16);
    EXPECT_EQ(t.height(), 8);
    // JPEG is lossy, so a pixel near the middle is compared with a tolerance of 4. The format
    // carries no alpha, and the decoder fills in 255.
    Color32 p = t.GetPixel32(8, 4);
    EXPECT_NEAR(p.r, 200, 4);
    EXPECT_NEAR(p.g, 40, 4);
    EXPECT_NEAR(p.b, 30, 4);
    EXPECT_EQ(p.a, 255);
}

TEST(Texture2D, BadBytesAreRefusedAndLeaveTheTextureAsItWas) {
    std::vector<uint8_t> png = Filled(8, 8, {1, 2, 3, 4}).EncodeToPNG();
    std::vector<uint8_t> jpeg = Jpeg(32, 32, 10, 20, 30);
    // The reason is a fragment that the error text must contain, so a case fails if its bytes are
    // refused for some other cause.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // The cases follow a decode from first bytes to pixels. Forty bytes hold the signature and the
    // 25-byte header chunk, then only 7 bytes of the next. Cutting 20 from the end removes the
    // 12-byte end chunk and 8 bytes before it. At 4 bytes a pixel, 8000 x 8000 needs 256,000,000
    // bytes and passes the side limit but not the budget, while 4096 x 4096 needs 64 MiB, fits,
    // and fails only because the data holds 8 x 8 pixels.
    std::vector<Case> cases = {
        {"empty", {}, "empty"},
        {"wrong header", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "neither PNG nor JPEG"},
        {"PNG cut after its header", std::vector<uint8_t>(png.begin(), png.begin() + 40), "PNG"},
        {"PNG cut in its pixels", std::vector<uint8_t>(png.begin(), png.end() - 20), "PNG"},
        {"PNG with a broken header checksum",
         [&] {
             auto b = png;
             // Byte 29 is the first of the header's stored checksum, so the header itself stays
             // intact and only the sum disagrees.
             b[29] ^= 0xff;
             return b;
         }(),
         "PNG"},
        {"PNG claiming 9000 x 10", ClaimingSize(png, 9000, 10), "larger than 8192 x 8192"},
        {"PNG claiming 100000 x 100000", ClaimingSize(png, 100000, 100000), "larger than"},
        // What a few hundred kilobytes of zlib stream can claim: refused before any inflating.
        {"PNG claiming 8000 x 8000", ClaimingSize(png, 8000, 8000), "left of the decoding budget"},
        {"PNG claiming 4096 x 4096, within the budget", ClaimingSize(png, 4096, 4096), "corrupt PNG"},
        {"JPEG cut in half", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), "JPEG"},
        {"JPEG of its markers only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20), "JPEG"},
    };
    // A JPEG whose frame header claims 60000 x 60000 (within the format, beyond our limit).
    std::vector<uint8_t> huge = jpeg;
    // The search starts after the two-byte start marker and looks for ff c0, the baseline frame
    // header. Two bytes of length and one of precision follow the marker, so the height is at i +
    // 5 and the width at i + 7; 60000 is 0xea60. The bound keeps i + 8 inside the vector.
    for (size_t i = 2; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xff && huge[i + 1] == 0xc0) {
            huge[i + 5] = 0xea, huge[i + 6] = 0x60, huge[i + 7] = 0xea, huge[i + 8] = 0x60;
            break;
        }
    cases.push_back({"JPEG claiming 60000 x 60000", huge, "larger than 8192 x 8192"});
    for (const Case& c : cases) {
        // Each case gets a fresh texture with a known size and colour, so a refused load that had
        // already resized or cleared it would be noticed.
        Texture2D t = Filled(2, 2, {9, 9, 9, 9});
        std::string error;
        EXPECT_FALSE(t.LoadImage(Bytes(c.bytes), &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(t.width(), 2) << c.name;
        EXPECT_EQ(t.GetPixel32(1, 1), (Color32{9, 9, 9, 9})) << c.name;
    }
}

TEST(Texture2D, APngDecodesOnlyWithinWhatIsLeftOfTheDecodingBudget) {
    const std::vector<uint8_t> png = Filled(8, 8, {1, 2, 3, 4}).EncodeToPNG();
    // The budget is static and outlives the test, so the old value is put back at the end. The
    // checks in between are EXPECT rather than ASSERT, so a failed one still reaches that line.
    const uint64_t before = Texture2D::DecodeBudget();
    Texture2D t(1, 1);
    std::string error;
    // An 8 x 8 picture needs 256 bytes, and 255 is one too few. The message speaks of 1 MiB, so
    // the need is rounded up to whole units there.
    Texture2D::SetDecodeBudget(8 * 8 * 4 - 1);
    EXPECT_FALSE(t.LoadImage(Bytes(png), &error));
    EXPECT_NE(error.find("needs 1 MiB to decode"), std::string::npos) << error;
    // Exactly 256 is enough for one decode. The second load would fail if the first still held its
    // share.
    Texture2D::SetDecodeBudget(8 * 8 * 4);
    EXPECT_TRUE(t.LoadImage(Bytes(png), &error)) << error;
    EXPECT_TRUE(t.LoadImage(Bytes(png), &error)) << "the share is given back after each decode";
    Texture2D::SetDecodeBudget(before);
}

TEST(Texture2D, BilinearResizeKeepsFlatColoursAndBlendsAcross) {
    // One side grows and the other shrinks, and neither by a whole factor, so many weights are
    // tried; whatever they are, equal neighbours must blend to the same colour.
    auto flat = Filled(3, 5, {10, 200, 30, 255}).Resized(7, 2);
    ASSERT_EQ(flat->width(), 7);
    ASSERT_EQ(flat->height(), 2);
    for (const Color32& p : flat->GetPixels32()) EXPECT_EQ(p, (Color32{10, 200, 30, 255}));

    Texture2D edge(2, 1);
    edge.SetPixel(0, 0, {0, 0, 0, 1});
    edge.SetPixel(1, 0, {1, 1, 1, 1});
    // Pixel centres map as (x + 0.5) * 2 / 4 - 0.5, which gives -0.25, 0.25, 0.75 and 1.25. The
    // outer two clamp to the edge pixels, and the inner two give 255 * 0.25 = 64 and 255 * 0.75 =
    // 191.
    auto wide = edge.Resized(4, 1);
    EXPECT_EQ(wide->GetPixel32(0, 0).r, 0) << "the outer half pixel keeps the edge colour";
    EXPECT_NEAR(wide->GetPixel32(1, 0).r, 64, 1);
    EXPECT_NEAR(wide->GetPixel32(2, 0).r, 191, 1);
    EXPECT_EQ(wide->GetPixel32(3, 0).r, 255);

    // A transparent neighbour lends no colour: premultiplied blending.
    Texture2D halo(2, 1);
    halo.SetPixel(0, 0, {1, 0, 0, 1});
    halo.SetPixel(1, 0, {0, 1, 0, 0});
    // The middle of three lies halfway between the two pixels. Alpha is half of 255, about 128.
    // Red weighted by alpha is also half, and dividing by the alpha again restores 255, while
    // green had weight 0 and adds nothing.
    Color32 mid = halo.Resized(3, 1)->GetPixel32(1, 0);
    EXPECT_EQ(mid.g, 0);
    EXPECT_EQ(mid.r, 255);
    EXPECT_NEAR(mid.a, 128, 1);
    // A requested size of 0 or less is raised to 1, and an empty source is accepted.
    EXPECT_EQ(Texture2D(0, 0).Resized(0, -2)->width(), 1);
}
