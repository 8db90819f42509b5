#pragma once
// Dates shown in the interface language, the local time-zone offset and Unix seconds. Dates are
// instants (UTC) to the millisecond, within 0001-01-01 .. 9999-12-31; local time is ICU's
// default time zone. Every caller builds its own parser.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>

class DateParser {
public:
    using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;

    // Interface language code to culture name.
    std::map<std::string, std::string> _culturesLanguage;

    DateParser();

    // The culture of the current interface language ("fr-FR"); "en-US" for a code not listed.
    std::string GetCurrentCultureInfo() const;
    // Local time, full date and short time of that culture: "mardi 5 mars 2024 15:04".
    std::string GetDisplayedDateUsingCulture(DateTime date) const;
    // Local now minus UTC now.
    std::chrono::milliseconds GetOffsetUtc() const;
    // The local zone's offset now, in whole hours toward zero (+5:30 gives 5, -3:30 gives -3).
    int GetTimeZoneInHoursOffset() const;
    int64_t UnixTimestampFromDateTime(DateTime date) const;
    int64_t UnixTimestampFromCurrentTime() const;
    // Out-of-range seconds are held to the date range; NaN gives 1970-01-01.
    DateTime DateTimeFromUnixTimestamp(double unixTimestamp) const;
    // end - start, in seconds with fractions.
    double GetIntervalTimestamp(DateTime start, DateTime end) const;

    static constexpr int64_t MinUnixSeconds = -62135596800;  // 0001-01-01T00:00:00Z
    static constexpr int64_t MaxUnixSeconds = 253402300799;  // 9999-12-31T23:59:59Z
};
