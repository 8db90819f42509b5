#pragma once
// The number reader of the story's small parameter languages (zooms, moves, fades, timers).
// Texts holding a "," are French-formatted (decimal comma), the rest invariant; every number
// style is allowed: white space, signs before or after, parentheses, thousands separators,
// an exponent and the culture's currency symbol. Never throws; the result is always finite.
#include <string_view>

class MathAndConversions {
public:
    // A leading "-" is taken off and applied last ("--3" reads as 3); unreadable text gives 0.
    static float FloatParse(std::string_view value);
    // The same reading; false and 0 when unreadable, false also for the lowest float.
    static bool FloatTryParse(std::string_view value, float& floatValue);
    // An optional sign and digits, blanks around allowed; none of the styles above.
    static bool IsWholeNumber(std::string_view text);
};
