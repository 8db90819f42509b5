/*
 * Splits a number of seconds into days, hours, minutes and seconds in double precision, then
 * prints either the clock or the day count.
 */
#include "framework/ReadableTime.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/Text.h"
#include "framework/i18n.h"

namespace {

// Every "{0}" becomes the value; any other brace of a translation stays as written.
std::string FillFirstArgument(std::string format, const std::string& value) {
    engine::ReplaceAll(format, "{0}", value);
    return format;
}

std::string TwoDigits(double v) {
    char buf[32];
    // Callers pass floored values, so the rounding of "%.0f" changes nothing.
    std::snprintf(buf, sizeof buf, "%02.0f", v);
    return buf;
}

}  // namespace

std::string ReadableTime::SecondesToReadableTime(float sec, bool addSup) {
    // Written as a negated test so that NaN, which fails every comparison, lands here too.
    if (!(sec > 0)) return "00:00:00";
    if (sec < 86400) return SecondesToReadableTime(sec, addSup, std::string());
    return SecondesToReadableTime(sec, addSup, i18n::GetInstance()->getTranslation("JOUR_S"));
}

std::string ReadableTime::SecondesToReadableTime(float sec, bool addSup, const std::string& dayWord) {
    if (!(sec > 0)) return "00:00:00";
    // Infinity is capped to the largest float, which keeps the digits printable and within
    // `count`.
    double total = std::isinf(sec) ? std::numeric_limits<float>::max() : sec;
    double days = std::floor(total / 86400);
    double rest = total - days * 86400;
    double hours = std::floor(rest / 3600);
    rest -= hours * 3600;
    double minutes = std::floor(rest / 60);
    double secs = std::floor(rest - minutes * 60);

    // 3725 seconds give 0 days and "01:02:05"; 90000 give 1 day, and the remaining hour is
    // dropped.
    if (days != 0) {
        char count[64];
        std::snprintf(count, sizeof count, "%.0f", days);  // whole days, however many
        return FillFirstArgument((addSup ? ">{0} " : "{0} ") + dayWord, count);
    }
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs);
}
