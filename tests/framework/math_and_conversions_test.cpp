#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "framework/MathAndConversions.h"

namespace {

struct Case {
    std::string text;
    float value;
};

// A text holding "," reads in the French culture (decimal comma, narrow no-break space or a
// plain space between thousands, euro), any other in the invariant one.
const Case kCases[] = {
    {"-1,5", -1.5f},
    {"2.25", 2.25f},
    {"abc", 0},
    {"--3", 3},
    {"", 0},
    {"-", 0},
    {" 4 ", 4},
    {"+7", 7},
    {"7-", -7},
    {"-7-", 7},
    {"(2.5)", -2.5f},
    {"(2.5", 0},
    {"2.5)", 0},
    {"+ 1", 0},
    {"1,5e2", 150},
    {"2.5E-1", 0.25f},
    {"1e", 0},
    {"3e+2", 300},
    {".5", 0.5f},
    {"5.", 5},
    {"1.2.3", 0},
    {"12abc", 0},
    {"1 234,5", 1234.5f},
    {"1\u202F234,5", 1234.5f},
    {"1,234.5", 0},
    {"1,000,000", 0},
    {"1,5 \u20AC", 1.5f},
    {"\u20AC1,5", 1.5f},
    {"\u00A43", 3},
    {"$3", 0},
    {"\t8\n", 8},
    {std::string("1\0\0", 3), 1},
    {std::string("1\0x", 3), 0},
    {"\xff"
     "1",
     0},
    {"\xd9\xa1\xd9\xa2", 0},  // Arabic-Indic digits are not read
    {"0.1", 0.1f},
    {"16777217", 16777216.0f},  // ties round to even
    {"3.4028235e38", FLT_MAX},
    {"1e39", 0},   // beyond the float range: unreadable
    {"1e-50", 0},  // below the smallest float: rounds to zero
    {"1e-40", 1e-40f},
    {"1e999999999999", 0},
    {"0." + std::string(60, '0') + "1", 0},
    // Exactly half way between 1 and the next float, plus a far tail: rounds up.
    {"1.000000059604644775390625" + std::string(130, '0') + "1", 1.00000012f},
};

}  // namespace

TEST(MathAndConversions, FloatParseReadsEveryStyleOfBothCultures) {
    for (const Case& c : kCases) {
        float got = MathAndConversions::FloatParse(c.text);
        EXPECT_EQ(got, c.value) << "text: \"" << c.text << "\"";
        EXPECT_TRUE(std::isfinite(got)) << c.text;
    }
}

TEST(MathAndConversions, FloatTryParseReportsUnreadableTextAndTheLowestFloat) {
    struct TryCase {
        std::string text;
        bool ok;
        float value;
    } cases[] = {
        {"letters", false, 0},
        {"", false, 0},
        {"2,5", true, 2.5f},
        {"-0.5", true, -0.5f},
        {"3.4028235e38", true, FLT_MAX},
        {"-3.4028235e38", false, -FLT_MAX},
        {"1e39", false, 0},
    };
    for (const auto& c : cases) {
        float value = 99;
        EXPECT_EQ(MathAndConversions::FloatTryParse(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(MathAndConversions, IsWholeNumberTakesASignAndDigitsOnly) {
    const std::pair<std::string, bool> cases[] = {
        {"12", true},   {" -3 ", true}, {"+0", true},   {"-", false},   {"", false},
        {"1.5", false}, {"1,5", false}, {"1e3", false}, {"1 2", false}, {"x1", false},
    };
    for (const auto& [text, whole] : cases) EXPECT_EQ(MathAndConversions::IsWholeNumber(text), whole) << text;
}
