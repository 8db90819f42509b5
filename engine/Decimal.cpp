#include "engine/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

namespace {
constexpr uint64_t Pow10(int n) {
    uint64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// The magnitude of the mantissa, safe for INT64_MIN.
uint64_t Magnitude(int64_t m) {
    return m < 0 ? uint64_t(0) - static_cast<uint64_t>(m) : static_cast<uint64_t>(m);
}
}  // namespace

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    uint64_t magnitude = 0;
    int digits = 0;
    int scale = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        // Tested before multiplying, with room left for a digit of 9, so the next step cannot
        // wrap. The tighter signed range is checked after the loop.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - 9) / 10) return std::nullopt;
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
        ++digits;
        // Trailing zeros count as places, so "3.50" keeps scale 2.
        if (point && ++scale > MaxScale) return std::nullopt;
    }
    // Refuses empty text, a lone sign and a lone point, while "5." and ".5" pass.
    if (digits == 0) return std::nullopt;
    // The negative side reaches one further, to 2^63; negating it unsigned below avoids signed
    // overflow.
    const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
    if (magnitude > limit) return std::nullopt;
    int64_t mantissa =
        negative ? static_cast<int64_t>(uint64_t(0) - magnitude) : static_cast<int64_t>(magnitude);
    return Decimal(mantissa, scale);
}

std::optional<Decimal> Decimal::FromDouble(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (written.ec != std::errc()) return std::nullopt;
    // Fixed notation of the shortest round-trip digits; a tiny value can need more places than
    // a decimal holds, and is then rounded to what it can hold.
    std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
    if (auto exact = Parse(text)) return exact;
    // Only an excess of places earns a second try: 1e-20 prints 20 places and rounds to zero at
    // 18, while 1e19 prints no point and is out of range.
    auto point = text.find('.');
    if (point == std::string_view::npos || text.size() - point - 1 <= MaxScale) return std::nullopt;
    written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, MaxScale);
    if (written.ec != std::errc()) return std::nullopt;
    return Parse(std::string_view(buffer, static_cast<size_t>(written.ptr - buffer)));
}

std::string Decimal::ToString() const {
    std::string digits = std::to_string(Magnitude(_mantissa));
    if (_scale > 0) {
        // Pads with zeros so a digit stands before the point: (5, 2) goes from "5" to "005", then
        // "0.05".
        if (static_cast<int>(digits.size()) <= _scale) digits.insert(0, _scale + 1 - digits.size(), '0');
        digits.insert(digits.size() - _scale, 1, '.');
    }
    if (_mantissa < 0) digits.insert(0, 1, '-');
    return digits;
}

double Decimal::ToDouble() const {
    // Both operands exact in a double: the one division rounds correctly.
    if (Magnitude(_mantissa) <= (uint64_t(1) << 53))
        return static_cast<double>(_mantissa) / static_cast<double>(Pow10(_scale));
    // Above 2^53 the mantissa may not fit a double exactly, so the text is rounded once instead.
    std::string text = ToString();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

float Decimal::ToSingle() const {
    // Read straight from the text, since passing through a double could round twice.
    std::string text = ToString();
    float value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool operator==(const Decimal& a, const Decimal& b) {
    if ((a._mantissa < 0) != (b._mantissa < 0)) return false;
    // Compare the magnitudes at the larger scale; one that would overflow there is larger.
    const Decimal& fine = a._scale >= b._scale ? a : b;
    const Decimal& coarse = a._scale >= b._scale ? b : a;
    // For 3.5 and 3.50, (35, 1) and (350, 2), the factor is 10 and 35 * 10 matches 350.
    const uint64_t factor = Pow10(fine._scale - coarse._scale);
    const uint64_t c = Magnitude(coarse._mantissa);
    if (c != 0 && c > std::numeric_limits<uint64_t>::max() / factor) return false;
    return c * factor == Magnitude(fine._mantissa);
}

}  // namespace engine
