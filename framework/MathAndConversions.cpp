/*
 * Reads number texts into floats in stages. Read takes off one leading hyphen and picks the French
 * or invariant symbols, then ParseNumber walks the text with a Cursor and rebuilds it as a plain
 * ASCII number, which std::from_chars rounds. The two symbol sets are loaded from ICU on first use
 * and only read afterwards. IsWholeNumber uses none of this and checks the characters directly.
 */
#include "framework/MathAndConversions.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/utf8.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/Text.h"

namespace {

// The separators and signs of one culture, as ICU's number symbols give them.
struct CultureSymbols {
    std::u32string decimal;
    std::u32string group;
    std::u32string currency;
    std::u32string positive;
    std::u32string negative;
};

// ICU strings are UTF-16, so the index moves by one or two units and a surrogate pair becomes one
// code point.
std::u32string ToU32(const icu::UnicodeString& s) {
    std::u32string out;
    for (int32_t i = 0; i < s.length();) {
        UChar32 c = s.char32At(i);
        out.push_back(static_cast<char32_t>(c));
        i += U16_LENGTH(c);
    }
    return out;
}

// The fallback replaces the whole set, never single symbols, so numbers can still be read when ICU
// has no data for the tag.
CultureSymbols Load(const char* languageTag, CultureSymbols fallback) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(languageTag, status);
    if (U_FAILURE(status)) return fallback;
    icu::DecimalFormatSymbols symbols(locale, status);
    if (U_FAILURE(status)) return fallback;
    using S = icu::DecimalFormatSymbols;
    CultureSymbols out{
        ToU32(symbols.getSymbol(S::kDecimalSeparatorSymbol)),
        ToU32(symbols.getSymbol(S::kGroupingSeparatorSymbol)), ToU32(symbols.getSymbol(S::kCurrencySymbol)),
        ToU32(symbols.getSymbol(S::kPlusSignSymbol)), ToU32(symbols.getSymbol(S::kMinusSignSymbol))};
    // Match refuses an empty symbol, so without these three no decimal point or sign could be
    // read. Group and currency may be empty; they then simply never match.
    if (out.decimal.empty() || out.positive.empty() || out.negative.empty()) return fallback;
    return out;
}

// With a no-break space as group, "1 234,5" typed with a plain space reads as 1234.5.
const CultureSymbols& French() {
    static const CultureSymbols symbols = Load("fr-FR", {U",", U"\u202F", U"\u20AC", U"+", U"-"});
    return symbols;
}

// ICU's root locale carries the invariant symbols ("." and "," and the generic currency sign).
const CultureSymbols& Invariant() {
    static const CultureSymbols symbols = Load("und", {U".", U",", U"\u00A4", U"+", U"-"});
    return symbols;
}

// A cursor over UTF-8 text; invalid bytes read as U+FFFD and never match a symbol or digit.
class Cursor {
public:
    explicit Cursor(std::string_view text) : _text(text) {}

    bool AtEnd() const { return _pos >= _text.size(); }
    // The current code point, 0 at the end.
    char32_t Peek() const { return PeekAt(_pos); }
    void Next() { _pos = After(_pos); }
    size_t Position() const { return _pos; }
    // Takes a value from Position, so the cursor lands on the start of a character.
    void Seek(size_t pos) { _pos = pos; }

    // Consumes `symbol` when the text continues with it. A no-break space of the symbol also
    // matches a plain space, since nobody types the former.
    bool Match(const std::u32string& symbol) {
        // An empty symbol would match without moving the cursor, and the digit loop of ParseNumber
        // would then never end.
        if (symbol.empty()) return false;
        // Works on a copy of the position: a failed match leaves the cursor alone, so the else-if
        // chains can try the next symbol at the same place.
        size_t p = _pos;
        for (char32_t want : symbol) {
            char32_t got = PeekAt(p);
            if (p >= _text.size()) return false;
            if (got != want && !((want == 0x00A0 || want == 0x202F) && got == U' ')) return false;
            p = After(p);
        }
        _pos = p;
        return true;
    }

private:
    char32_t PeekAt(size_t pos) const {
        // A real NUL in the text also reads as 0, so callers ask AtEnd to tell the two apart.
        if (pos >= _text.size()) return 0;
        if (static_cast<unsigned char>(_text[pos]) < 0x80) return static_cast<unsigned char>(_text[pos]);
        const auto* s = reinterpret_cast<const uint8_t*>(_text.data());
        int32_t i = static_cast<int32_t>(pos);
        UChar32 c;
        U8_NEXT(s, i, static_cast<int32_t>(_text.size()), c);
        return c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c);
    }
    // Moves past exactly what PeekAt decoded. U8_NEXT advances even over malformed bytes, so a
    // loop calling Next always reaches the end.
    size_t After(size_t pos) const {
        if (pos >= _text.size()) return pos;
        if (static_cast<unsigned char>(_text[pos]) < 0x80) return pos + 1;
        const auto* s = reinterpret_cast<const uint8_t*>(_text.data());
        int32_t i = static_cast<int32_t>(pos);
        UChar32 c;
        U8_NEXT(s, i, static_cast<int32_t>(_text.size()), c);
        (void)c;
        return static_cast<size_t>(i);
    }

    std::string_view _text;
    size_t _pos = 0;
};

// ASCII digits only, whatever the culture, because the digit is copied as one char into the buffer
// for std::from_chars.
bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool IsWhite(char32_t c) {
    return c == U' ' || (c >= 0x09 && c <= 0x0D);
}

// StateSign is set by a sign or by "(", so the two exclude each other. StateParens means a "("
// still waits for its ")". StateNonZero means a significant digit was seen. StateCurrency records
// only a leading symbol.
enum : unsigned {
    StateSign = 1,
    StateParens = 2,
    StateDigits = 4,
    StateNonZero = 8,
    StateDecimal = 16,
    StateCurrency = 32
};

constexpr size_t MaxDigits = 120;  // beyond what a float needs to round right; the rest is a sticky tail
// Digits are added only while the exponent is below this, so it stops at 999,999,999 at most: no
// overflow, yet far outside the float range.
constexpr int64_t MaxExponent = 100'000'000;

bool MatchNegative(Cursor& c, const CultureSymbols& culture) {
    if (c.Match(culture.negative)) return true;
    // A culture whose minus is not the hyphen still takes the hyphen.
    if (culture.negative != U"-" && c.Peek() == U'-') {
        c.Next();
        return true;
    }
    return false;
}

// Every number style: leading and trailing white space, a sign before or after, parentheses,
// decimal point, thousands separators, exponent, one currency symbol before or after.
bool ParseNumber(std::string_view text, const CultureSymbols& culture, float& result) {
    Cursor c(text);
    unsigned state = 0;
    bool negative = false;
    bool currencyAvailable = !culture.currency.empty();

    // Leading part: each pass consumes something or leaves the loop, so the signs, "(" and
    // currency may come in different orders.
    for (;;) {
        char32_t ch = c.Peek();
        // White space may follow a currency symbol but not a bare sign ("- 1" is refused).
        if (!c.AtEnd() && IsWhite(ch) && ((state & StateSign) == 0 || (state & StateCurrency) != 0)) {
            c.Next();
        } else if ((state & StateSign) == 0 && c.Match(culture.positive)) {
            state |= StateSign;
        } else if ((state & StateSign) == 0 && MatchNegative(c, culture)) {
            state |= StateSign;
            negative = true;
        } else if (ch == U'(' && (state & StateSign) == 0) {
            state |= StateSign | StateParens;
            negative = true;
            c.Next();
        } else if (currencyAvailable && c.Match(culture.currency)) {
            currencyAvailable = false;
            state |= StateCurrency;
        } else {
            break;
        }
    }

    // "0." + significant digits (+ a sticky "1") + "e" + scale, built in place.
    char canonical[MaxDigits + 32] = "0.";
    // The value is 0.digits times ten to the power of scale. "120.5" stores 1205 with scale 3;
    // "0.05" stores 5 with scale -1.
    size_t digitCount = 0;
    bool nonZeroTail = false;
    int64_t scale = 0;
    for (;;) {
        char32_t ch = c.Peek();
        if (!c.AtEnd() && IsDigit(ch)) {
            state |= StateDigits;
            // Leading zeros are not stored, so they use up none of the MaxDigits places.
            if (ch != U'0' || (state & StateNonZero) != 0) {
                if (digitCount < MaxDigits)
                    canonical[2 + digitCount++] = static_cast<char>(ch);
                else if (ch != U'0')
                    nonZeroTail = true;
                // Counts integer digits even when the buffer is full; otherwise a very long number
                // would shrink by a power of ten for each dropped digit.
                if ((state & StateDecimal) == 0) ++scale;
                state |= StateNonZero;
            } else if ((state & StateDecimal) != 0) {
                // A zero between the decimal point and the first significant digit lowers the
                // magnitude instead of being stored.
                --scale;
            }
            c.Next();
        } else if ((state & StateDecimal) == 0 && c.Match(culture.decimal)) {
            // Needs no digit before it, so ".5" and "5." are both read; a lone "." fails the digit
            // check below.
            state |= StateDecimal;
        } else if ((state & StateDigits) != 0 && (state & StateDecimal) == 0 && c.Match(culture.group)) {
            // thousands separator: skipped wherever it stands among the integer digits
        } else {
            break;
        }
    }
    if ((state & StateDigits) == 0) return false;

    char32_t ch = c.Peek();
    if (ch == U'E' || ch == U'e') {
        // An "e" without digits is no exponent. The cursor goes back to it, and the final check
        // refuses it as left-over text, so "5e" is unreadable.
        size_t beforeExponent = c.Position();
        c.Next();
        bool negativeExponent = false;
        if (!c.Match(culture.positive)) negativeExponent = MatchNegative(c, culture);
        if (!c.AtEnd() && IsDigit(c.Peek())) {
            int64_t exponent = 0;
            while (!c.AtEnd() && IsDigit(c.Peek())) {
                if (exponent < MaxExponent) exponent = exponent * 10 + (c.Peek() - U'0');
                c.Next();
            }
            // "1.5e3" has digits 15 and scale 1; the exponent makes it 4, and 0.15e4 is 1500.
            scale += negativeExponent ? -exponent : exponent;
        } else {
            c.Seek(beforeExponent);
        }
    }

    // Trailing part: a sign counts only when none came before, so "5-" is -5 while "-5-" is
    // refused here.
    for (;;) {
        ch = c.Peek();
        if (c.AtEnd()) break;
        if (IsWhite(ch)) {
            c.Next();
        } else if ((state & StateSign) == 0 && c.Match(culture.positive)) {
            state |= StateSign;
        } else if ((state & StateSign) == 0 && MatchNegative(c, culture)) {
            state |= StateSign;
            negative = true;
        } else if (ch == U')' && (state & StateParens) != 0) {
            // Clearing the bit marks the pair as closed, so a second ")" is left over and fails
            // the text.
            state &= ~static_cast<unsigned>(StateParens);
            c.Next();
        } else if (currencyAvailable && c.Match(culture.currency)) {
            currencyAvailable = false;
        } else {
            break;
        }
    }
    if ((state & StateParens) != 0) return false;
    // Only trailing NUL characters may remain.
    while (!c.AtEnd()) {
        if (c.Peek() != 0) return false;
        c.Next();
    }

    // Texts with only zeros skip the conversion, so "0e999" is 0 whatever its exponent.
    float value = 0;
    if ((state & StateNonZero) != 0) {
        char* end = canonical + 2 + digitCount;
        if (nonZeroTail) *end++ = '1';
        *end++ = 'e';
        // The 32 spare characters hold "0.", the sticky digit, the "e" and an int64 of up to 20
        // characters, so the scale always fits.
        end = std::to_chars(end, canonical + sizeof canonical, scale).ptr;
        auto [ptr, ec] = std::from_chars(canonical, end, value);
        // Too large and too small give the same error code, and the sign of scale tells them
        // apart. "1e39" arrives as 0.1e40 and is refused.
        if (ec == std::errc::result_out_of_range) {
            if (scale > 0) return false;  // beyond the float range: not a readable float
            value = 0;                    // below the smallest float: rounds to zero
        } else if (ec != std::errc()) {
            return false;
        }
    }
    result = negative ? -value : value;
    return true;
}

// Sets out in every case, to 0 on failure. Since the hyphen goes before parsing, "- 5" reads as -5
// although "+ 5" is refused, and "-(5)" is negated twice and gives 5.
bool Read(std::string_view value, float& out) {
    bool negate = false;
    if (!value.empty() && value.front() == '-') {
        negate = true;
        value.remove_prefix(1);
    }
    // One comma anywhere decides: "1,234" is French and reads as 1.234, and "1,234.5" is
    // unreadable because the French symbols have no use for the point.
    const CultureSymbols& culture = value.find(',') != std::string_view::npos ? French() : Invariant();
    float parsed = 0;
    if (!ParseNumber(value, culture, parsed)) {
        out = 0;
        return false;
    }
    out = negate ? -parsed : parsed;
    return true;
}

}  // namespace

float MathAndConversions::FloatParse(std::string_view value) {
    float result = 0;
    Read(value, result);
    return result;
}

// For the lowest float, floatValue still receives the number although the answer is false.
bool MathAndConversions::FloatTryParse(std::string_view value, float& floatValue) {
    if (!Read(value, floatValue)) return false;
    return floatValue != std::numeric_limits<float>::lowest();
}

// Checks the form, not the range: a digit string too long for an int passes too.
bool MathAndConversions::IsWholeNumber(std::string_view text) {
    text = engine::Trim(text);
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}
