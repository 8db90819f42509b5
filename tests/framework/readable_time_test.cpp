/*
 * Checks how ReadableTime writes a number of seconds: as a clock below one day, and as a whole day
 * count followed by a word from one day on. The boolean argument puts a ">" in front of the day
 * form only. The optional last argument replaces the translated day word and may itself contain a
 * {0} placeholder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "GameTest.h"
#include "framework/ReadableTime.h"
#include "framework/i18n.h"

class ReadableTimeTest : public testsupport::GameTest {};

TEST_F(ReadableTimeTest, BelowADayGivesHoursMinutesAndSeconds) {
    // 3725 is 1 * 3600 + 2 * 60 + 5. Fractions are cut, not rounded, so 59.9 stays at 59 seconds;
    // negative and NaN input read as zero.
    struct Case {
        float sec;
        const char* text;
    } cases[] = {
        {3725, "01:02:05"},  {0, "00:00:00"},     {0.4f, "00:00:00"},          {-5, "00:00:00"},
        {59.9f, "00:00:59"}, {86399, "23:59:59"}, {std::nanf(""), "00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadableTime::SecondesToReadableTime(c.sec, false), c.text) << c.sec;
        EXPECT_EQ(ReadableTime::SecondesToReadableTime(c.sec, true), c.text) << c.sec;
    }
}

TEST_F(ReadableTimeTest, FromADayOnGivesTheDayCountAndTheDayWord) {
    const std::string word = i18n::GetInstance()->getTranslation("JOUR_S");
    // 90000 s is one day and one hour; the hour is dropped.
    EXPECT_EQ(ReadableTime::SecondesToReadableTime(90000, true), ">1 " + word);
    EXPECT_EQ(ReadableTime::SecondesToReadableTime(86400 * 3 + 5, false), "3 " + word);

    EXPECT_EQ(ReadableTime::SecondesToReadableTime(86400 * 12, false, "days"), "12 days");
    // Day counts beyond any integer type are still written out whole.
    EXPECT_THAT(ReadableTime::SecondesToReadableTime(1e30f, false, "d"),
                testing::MatchesRegex("[0-9]{26} d"));
    EXPECT_THAT(ReadableTime::SecondesToReadableTime(std::numeric_limits<float>::infinity(), true, "d"),
                testing::MatchesRegex(">[0-9]+ d"));
}

TEST_F(ReadableTimeTest, OnlyTheFirstArgumentOfATranslationIsFilled) {
    // Any other brace of the day word stays as written; nothing can fail on it.
    EXPECT_EQ(ReadableTime::SecondesToReadableTime(2 * 86400, false, "jour(s) {1} {0} { }}"),
              "2 jour(s) {1} 2 { }}");
    EXPECT_EQ(ReadableTime::SecondesToReadableTime(2 * 86400, true, "{"), ">2 {");
}
