/*
 * Tests the conversion between Unix seconds and date values, the offset of the local zone, and the
 * date text shown to the player. The text depends on two pieces of outside state: ICU's default
 * zone, which gives the local time, and the interface language, which picks the culture. The tests
 * set both before calling the parser, and the fixture restores the zone afterwards.
 */
#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "GameTest.h"
#include "framework/DateParser.h"
#include "framework/i18n.h"

using namespace std::chrono;

// Local time is ICU's default zone; each test sets its own and gets the previous one back.
class DateParserTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // createDefault returns a copy that the caller owns, so it is unaffected when a test
        // changes the default zone.
        _savedZone.reset(icu::TimeZone::createDefault());
    }
    void TearDown() override {
        // setDefault copies the zone, so the saved one stays owned here and is freed with the
        // fixture.
        icu::TimeZone::setDefault(*_savedZone);
        GameTest::TearDown();
    }
    // adoptDefault takes ownership of the zone that createTimeZone allocates, so nothing is
    // deleted here. ICU answers an unknown id with a zone that acts like GMT, so a misspelt id
    // would not fail by itself.
    static void UseZone(const char* id) { icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(id)); }

    DateParser parser;

private:
    std::unique_ptr<icu::TimeZone> _savedZone;
};

TEST_F(DateParserTest, CultureFollowsTheInterfaceLanguage) {
    struct Case {
        const char* code;
        const char* culture;
    } cases[] = {{"FR", "fr-FR"}, {"PT", "pt-PT"}, {"PL", "pl-PL"}, {"JA", "en-US"}, {"fr", "en-US"}};
    for (const auto& c : cases) {
        // Codes are matched in upper case; "fr" falls back to en-US just as the unsupported "JA"
        // does.
        i18n::GetInstance()->_language = c.code;
        EXPECT_EQ(parser.GetCurrentCultureInfo(), c.culture) << c.code;
    }
}

TEST_F(DateParserTest, DisplayedDateIsLocalFullDateAndShortTimeOfTheCulture) {
    UseZone("GMT+01:00");
    const auto date = parser.DateTimeFromUnixTimestamp(1709647440);  // 2024-03-05 14:04 UTC
    // The expected hour is 14:04 UTC plus the zone's one hour. The spaces matter too: U+202F, a
    // narrow no-break space, stands before PM and before the Russian year mark, and an ordinary
    // space would not compare equal.
    struct Case {
        const char* code;
        const char* text;
    } cases[] = {
        {"FR", "mardi 5 mars 2024 15:04"},
        {"EN", "Tuesday, March 5, 2024 3:04\u202FPM"},
        {"DE", "Dienstag, 5. M\u00E4rz 2024 15:04"},
        {"ES", "martes, 5 de marzo de 2024 15:04"},
        {"RU",
         "\u0432\u0442\u043E\u0440\u043D\u0438\u043A, 5 \u043C\u0430\u0440\u0442\u0430 2024\u202F\u0433. "
         "15:04"},
    };
    for (const auto& c : cases) {
        i18n::GetInstance()->_language = c.code;
        EXPECT_EQ(parser.GetDisplayedDateUsingCulture(date), c.text) << c.code;
    }
}

TEST_F(DateParserTest, ZoneOffsetsTruncateTowardZero) {
    // Hours drop the fraction toward zero: -210 minutes is -3.5 hours and gives -3, not -4, and
    // -45 minutes gives 0. The full offset keeps its minutes and sign.
    struct Case {
        const char* zone;
        int hours;
        minutes offset;
    } cases[] = {
        {"GMT-03:30", -3, -210min}, {"GMT+05:30", 5, 330min}, {"GMT", 0, 0min}, {"GMT-00:45", 0, -45min}};
    for (const auto& c : cases) {
        UseZone(c.zone);
        EXPECT_EQ(parser.GetTimeZoneInHoursOffset(), c.hours) << c.zone;
        EXPECT_EQ(parser.GetOffsetUtc(), c.offset) << c.zone;
    }
}

TEST_F(DateParserTest, UnixSecondsConvertBothWaysAndStayInTheDateRange) {
    UseZone("GMT+02:00");
    // The quarter second survives as 250 ms, so date values are finer than whole seconds.
    const auto date = parser.DateTimeFromUnixTimestamp(1709647440.25);
    EXPECT_EQ(date.time_since_epoch(), 1709647440250ms);
    // The way back gives whole seconds and adds the local offset, here 2 hours or 7200 s, so the
    // two conversions do not cancel out unless the zone is at GMT.
    EXPECT_EQ(parser.UnixTimestampFromDateTime(date), 1709647440 + 7200);
    EXPECT_EQ(parser.DateTimeFromUnixTimestamp(0), DateParser::DateTime{});
    // Not a number becomes the epoch, and values beyond the range, such as 1e300, are held at its
    // nearest end.
    EXPECT_EQ(parser.DateTimeFromUnixTimestamp(std::nan("")), DateParser::DateTime{});
    EXPECT_EQ(parser.DateTimeFromUnixTimestamp(1e300).time_since_epoch(),
              seconds(DateParser::MaxUnixSeconds));
    EXPECT_EQ(parser.DateTimeFromUnixTimestamp(-1e300).time_since_epoch(),
              seconds(DateParser::MinUnixSeconds));

    const auto now = parser.UnixTimestampFromCurrentTime();
    // The two clock readings are taken one after the other and cut to whole seconds, so a small
    // difference is allowed.
    EXPECT_NEAR(static_cast<double>(now),
                static_cast<double>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count()),
                2);
}

TEST_F(DateParserTest, IntervalKeepsFractionsAndSign) {
    const auto start = parser.DateTimeFromUnixTimestamp(1000);
    const auto end = parser.DateTimeFromUnixTimestamp(1001.5);
    // The first argument is subtracted from the second, so swapping them only changes the sign.
    EXPECT_DOUBLE_EQ(parser.GetIntervalTimestamp(start, end), 1.5);
    EXPECT_DOUBLE_EQ(parser.GetIntervalTimestamp(end, start), -1.5);
}
