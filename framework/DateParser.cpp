/*
 * Shows instants in the interface language's culture and handles Unix seconds and the local zone
 * offset. For display, the language code leads to a culture name, then to an ICU locale, then to a
 * pattern joined from that culture's own date and time forms. An ICU failure on that path gives an
 * empty string instead of an error.
 */
#include "framework/DateParser.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

#include "framework/i18n.h"

namespace {

using Milliseconds = std::chrono::milliseconds;

// The false argument says the time given is UTC, not local. The result is the standard offset plus
// daylight saving: Paris in summer gives 3600000 + 3600000 = 7200000. A missing zone or an ICU
// failure reads as zero.
int64_t OffsetMillisecondsAt(double utcMilliseconds) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    if (!zone) return 0;
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0, dst = 0;
    zone->getOffset(utcMilliseconds, false, raw, dst, status);
    return U_FAILURE(status) ? 0 : int64_t{raw} + dst;
}

double NowMilliseconds() {
    auto now = std::chrono::time_point_cast<Milliseconds>(std::chrono::system_clock::now());
    return static_cast<double>(now.time_since_epoch().count());
}

// The pattern of the "full date, short time" form: the culture's full date, a blank, its short time.
icu::UnicodeString FullDateShortTimePattern(const icu::Locale& locale) {
    std::unique_ptr<icu::DateFormat> date(
        icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
    std::unique_ptr<icu::DateFormat> time(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
    // Only SimpleDateFormat exposes its pattern, hence the casts; another kind of format, or none
    // at all, yields an empty pattern, which the caller takes as failure.
    auto* datePattern = dynamic_cast<icu::SimpleDateFormat*>(date.get());
    auto* timePattern = dynamic_cast<icu::SimpleDateFormat*>(time.get());
    if (!datePattern || !timePattern) return {};
    icu::UnicodeString a, b;
    datePattern->toPattern(a);
    timePattern->toPattern(b);
    return a + u" " + b;
}

}  // namespace

DateParser::DateParser()
    : _culturesLanguage{{"FR", "fr-FR"}, {"EN", "en-US"}, {"IT", "it-IT"}, {"ES", "es-ES"},
                        {"PT", "pt-PT"}, {"DE", "de-DE"}, {"RU", "ru-RU"}, {"PL", "pl-PL"}} {}

std::string DateParser::GetCurrentCultureInfo() const {
    auto found = _culturesLanguage.find(i18n::GetInstance()->language());
    return found != _culturesLanguage.end() ? found->second : "en-US";
}

std::string DateParser::GetDisplayedDateUsingCulture(DateTime date) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(GetCurrentCultureInfo(), status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString pattern = FullDateShortTimePattern(locale);
    if (pattern.isEmpty()) return {};
    icu::SimpleDateFormat format(pattern, locale, status);  // in the default (local) zone
    if (U_FAILURE(status)) return {};
    icu::UnicodeString text;
    // UDate counts milliseconds since 1970, the same unit as DateTime, so no scaling is needed.
    format.format(static_cast<UDate>(date.time_since_epoch().count()), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::chrono::milliseconds DateParser::GetOffsetUtc() const {
    return Milliseconds(OffsetMillisecondsAt(NowMilliseconds()));
}

int DateParser::GetTimeZoneInHoursOffset() const {
    return static_cast<int>(OffsetMillisecondsAt(NowMilliseconds()) / 3'600'000);
}

int64_t DateParser::UnixTimestampFromDateTime(DateTime date) const {
    return (date.time_since_epoch() + GetOffsetUtc()).count() / 1000;
}

int64_t DateParser::UnixTimestampFromCurrentTime() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

DateParser::DateTime DateParser::DateTimeFromUnixTimestamp(double unixTimestamp) const {
    // NaN has to be caught before the clamp: fmax ignores a NaN operand and would return the lower
    // bound, year 1.
    if (std::isnan(unixTimestamp)) return DateTime{};
    // Clamping comes before the conversion so that the milliseconds fit in 64 bits even for
    // infinite input.
    double seconds = std::fmin(std::fmax(unixTimestamp, static_cast<double>(MinUnixSeconds)),
                               static_cast<double>(MaxUnixSeconds));
    // Rounds to the nearest millisecond: 1.2346 seconds becomes 1235.
    return DateTime{Milliseconds(static_cast<int64_t>(std::llround(seconds * 1000.0)))};
}

double DateParser::GetIntervalTimestamp(DateTime start, DateTime end) const {
    // Negative when end comes before start; 1500 milliseconds apart gives 1.5.
    return std::chrono::duration<double>(end - start).count();
}
