// The number and date readers of server values and story columns. The first byte picks the
// reader, the rest is its text (or, for dates, the bytes of a Unix time).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "engine/Decimal.h"
#include "framework/DateParser.h"
#include "framework/MathAndConversions.h"
#include "server/GetWWWCrypt.h"

namespace {

void Floats(std::string_view text) {
    const float parsed = MathAndConversions::FloatParse(text);
    // Starts at 1 so that a refusal which leaves the output untouched is caught: the reader has to
    // write 0.
    float tried = 1;
    if (MathAndConversions::FloatTryParse(text, tried)) {
        // Compares bits, not values: a NaN then equals itself, and 0 and -0 count as different.
        if (std::memcmp(&tried, &parsed, sizeof tried) != 0)
            fuzzsupport::Fail("FloatTryParse and FloatParse differ");
    } else if (tried != 0) {
        fuzzsupport::Fail("a refused float is not 0");
    }
}

// Checks the value, not the spelling: the number read is written in its plain form and must read
// back the same. A refused second read gives an empty optional, which also differs from the value.
void Whole(std::string_view text) {
    if (auto value = ReplyValue::ParseInt(text))
        if (ReplyValue::ParseInt(std::to_string(*value)) != value)
            fuzzsupport::Fail("a whole number does not read back");
    (void)ReplyValue::ParseBool(text);
}

// Mantissa and scale are both compared, so a text that turned 150 at scale 2 into 15 at scale 1
// fails, although the amounts are equal.
void Decimals(std::string_view text) {
    auto value = engine::Decimal::Parse(text);
    if (!value) return;
    const std::string written = value->ToString();
    auto again = engine::Decimal::Parse(written);
    if (!again || again->Mantissa() != value->Mantissa() || again->Scale() != value->Scale())
        fuzzsupport::Fail("a decimal does not read back from its text");
    (void)value->ToDouble();
    (void)value->ToSingle();
    // A double may have no decimal; when it has one, writing it only has to end normally.
    if (auto fromDouble = engine::Decimal::FromDouble(value->ToDouble())) (void)fromDouble->ToString();
}

void Dates(std::string_view bytes) {
    double seconds = 0;
    // Takes at most the 8 bytes of a double; with fewer, the rest stay zero from the initial
    // value. Any bit pattern can come out, NaN and the infinities included.
    std::memcpy(&seconds, bytes.data(), std::min(bytes.size(), sizeof seconds));
    static const DateParser parser;
    const auto date = parser.DateTimeFromUnixTimestamp(seconds);
    const int64_t ms = date.time_since_epoch().count();
    // Holds for every input, so seconds that are not finite or lie far outside must still give a
    // date within the limits.
    if (ms < DateParser::MinUnixSeconds * 1000 || ms > DateParser::MaxUnixSeconds * 1000)
        fuzzsupport::Fail("a date left the date range");
    // Allows a millisecond for rounding: 1.2345 s may become 1234 or 1235 ms, but 1236 fails.
    if (std::isfinite(seconds) && seconds >= DateParser::MinUnixSeconds &&
        seconds <= DateParser::MaxUnixSeconds && std::abs(static_cast<double>(ms) / 1000.0 - seconds) > 0.001)
        fuzzsupport::Fail("a date in range is not its seconds");
    (void)parser.UnixTimestampFromDateTime(date);
    (void)parser.GetDisplayedDateUsingCulture(date);
    (void)parser.GetIntervalTimestamp(date, parser.DateTimeFromUnixTimestamp(0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzzsupport::QuietLog(), true);
    (void)quiet;
    // Without a first byte there is no reader to pick, and size - 1 below would wrap round.
    if (size == 0) return 0;
    const std::string_view text = fuzzsupport::Text(data + 1, size - 1);
    // The remainder gives every byte a reader: 6 picks Decimals, 7 picks Dates.
    switch (data[0] % 4) {
        case 0:
            Floats(text);
            break;
        case 1:
            Whole(text);
            break;
        case 2:
            Decimals(text);
            break;
        default:
            Dates(text);
            break;
    }
    return 0;
}
