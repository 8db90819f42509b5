// PNG and JPEG decoding of downloaded bytes; a decoded picture written as PNG decodes to itself.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "engine/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzzsupport::QuietLog(), true);
    (void)quiet;
    std::string error;
    auto texture = engine::Texture2D::Decode(std::span<const uint8_t>(data, size), &error);
    // Refused bytes are a normal outcome; the properties below hold for decoded pictures only.
    if (!texture) return 0;
    if (texture->width() <= 0 || texture->height() <= 0 || texture->width() > engine::Texture2D::MaxSize ||
        texture->height() > engine::Texture2D::MaxSize)
        fuzzsupport::Fail("a decoded picture out of its size bounds");
    // The width is widened before the product, so it is not computed in int: a 3 by 2 picture must
    // give 6 pixels.
    if (texture->GetPixels32().size() != static_cast<size_t>(texture->width()) * texture->height())
        fuzzsupport::Fail("pixels do not fill the picture");
    // The decoded pixels are compared, not the input bytes, so the loss in a JPEG source does not
    // matter.
    const std::vector<uint8_t> png = texture->EncodeToPNG();
    auto again = engine::Texture2D::Decode(png);
    // The sizes are compared too, since a 2 by 3 and a 3 by 2 picture can hold the same list of
    // pixels.
    if (!again || again->width() != texture->width() || again->height() != texture->height() ||
        again->GetPixels32() != texture->GetPixels32())
        fuzzsupport::Fail("a picture written as PNG does not decode to itself");
    return 0;
}
