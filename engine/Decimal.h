#pragma once
// An exact decimal number: an integer mantissa and a count of decimal places (scale), so
// 3.49 is (349, 2) and stays 3.49 through every copy, comparison and text form. Prices and
// amounts use it; doubles appear only where a caller asks for one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Decimal {
public:
    // At most 18 decimal places, so 10^scale fits in 64 bits.
    static constexpr int MaxScale = 18;

    constexpr Decimal() = default;
    // mantissa / 10^scale; a scale outside 0..MaxScale is clamped to the range.
    constexpr Decimal(int64_t mantissa, int scale)
        : _mantissa(mantissa), _scale(scale < 0 ? 0 : (scale > MaxScale ? MaxScale : scale)) {}
    constexpr Decimal(int32_t whole) : _mantissa(whole) {}  // NOLINT: a whole number is exact

    // The invariant text form: an optional "-" or "+", digits, an optional "." and digits.
    // Nothing else (no exponent, no group separator, no white space); nullopt when the digits
    // do not fit in 64 bits or there are more than MaxScale places.
    static std::optional<Decimal> Parse(std::string_view text);
    // The shortest decimal that reads back as `value` (0.99 gives 0.99); nullopt for infinities,
    // NaN and values out of range.
    static std::optional<Decimal> FromDouble(double value);

    constexpr int64_t Mantissa() const { return _mantissa; }
    constexpr int Scale() const { return _scale; }

    // Invariant text with every place of the scale: (350, 2) is "3.50", (-5, 1) is "-0.5".
    std::string ToString() const;
    // The nearest double (correctly rounded from the exact text).
    double ToDouble() const;
    // The nearest single-precision number.
    float ToSingle() const;

    // By value: 3.5 equals 3.50.
    friend bool operator==(const Decimal& a, const Decimal& b);

private:
    int64_t _mantissa = 0;
    int _scale = 0;
};

}  // namespace engine
