#pragma once
// Countdown texts: "01:02:05" below a day, the day count and the day word from one day on.
#include <string>

class ReadableTime {
public:
    // 0 or less (or not a number) gives "00:00:00"; from one day on, ">{0} " when `addSup`,
    // else "{0} ", followed by the interface text of "JOUR_S", with the day count for "{0}".
    static std::string SecondesToReadableTime(float sec, bool addSup);
    // The same with the day word given.
    static std::string SecondesToReadableTime(float sec, bool addSup, const std::string& dayWord);
};
