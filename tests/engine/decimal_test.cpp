// The exact decimal: parsing the invariant form, its text, conversions and value equality.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "engine/Decimal.h"

using engine::Decimal;

// A decimal is a whole mantissa and a count of decimal places, so Decimal(349, 2) is 3.49. The two
// int64 limits must parse, and one past the maximum must be refused rather than wrap.
TEST(Decimal, ParsesTheInvariantFormExactly) {
    struct Case {
        const char* text;
        std::optional<Decimal> parsed;
        // Not looked at in rows that must fail to parse.
        const char* written;
    };
    const Case cases[] = {
        {"3.49", Decimal(349, 2), "3.49"},
        {"-0.5", Decimal(-5, 1), "-0.5"},
        {"+12", Decimal(12, 0), "12"},
        {"3.50", Decimal(350, 2), "3.50"},  // the scale is kept
        {".5", Decimal(5, 1), "0.5"},
        {"9223372036854775807", Decimal(std::numeric_limits<int64_t>::max(), 0), "9223372036854775807"},
        {"-9223372036854775808", Decimal(std::numeric_limits<int64_t>::min(), 0), "-9223372036854775808"},
        {"9223372036854775808", std::nullopt, ""},
        {"0.0000000000000000001", std::nullopt, ""},  // 19 places
        {"3,49", std::nullopt, ""},
        {"1e3", std::nullopt, ""},
        {" 1", std::nullopt, ""},
        {"1.2.3", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"-", std::nullopt, ""},
        {".", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = Decimal::Parse(c.text);
        // Stops the test on a mismatch, so the dereferences below have a value on both sides.
        ASSERT_EQ(parsed.has_value(), c.parsed.has_value());
        if (!parsed) continue;
        // Mantissa and scale are compared one by one, because equality is by value and would
        // accept 3.5 where 3.50 is expected.
        EXPECT_EQ(parsed->Mantissa(), c.parsed->Mantissa());
        EXPECT_EQ(parsed->Scale(), c.parsed->Scale());
        EXPECT_EQ(parsed->ToString(), c.written);
    }
}

TEST(Decimal, ConvertsToTheNearestDoubleAndBack) {
    EXPECT_EQ(Decimal(349, 2).ToDouble(), 3.49) << "directly, never through single precision";
    // The nearest float to 3.49 is a different number from the nearest double, so widening it
    // shows the lost precision.
    EXPECT_NE(static_cast<double>(Decimal(349, 2).ToSingle()), 3.49);
    EXPECT_EQ(Decimal(349, 2).ToSingle(), 3.49f);
    EXPECT_EQ(Decimal(-1, 18).ToDouble(), -1e-18);
    auto price = Decimal::FromDouble(0.99);
    ASSERT_TRUE(price);
    EXPECT_EQ(price->ToString(), "0.99") << "the shortest decimal that reads back";
    EXPECT_EQ(Decimal::FromDouble(79.99)->ToString(), "79.99");
    EXPECT_EQ(Decimal::FromDouble(-2)->ToString(), "-2");
    EXPECT_FALSE(Decimal::FromDouble(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Decimal::FromDouble(std::numeric_limits<double>::quiet_NaN()));
    // Finite, but far beyond what a 64-bit mantissa can hold, so it is refused like infinity and
    // NaN.
    EXPECT_FALSE(Decimal::FromDouble(1e300));
}

TEST(Decimal, EqualityIsByValue) {
    EXPECT_EQ(Decimal(35, 1), Decimal(350, 2));
    // Zero is the same value at any scale.
    EXPECT_EQ(Decimal(0, 0), Decimal(0, 5));
    EXPECT_NE(Decimal(35, 1), Decimal(-35, 1));
    EXPECT_NE(Decimal(351, 2), Decimal(35, 1));
    // Scaling the coarse one up would overflow: it cannot equal the fine one.
    EXPECT_NE(Decimal(std::numeric_limits<int64_t>::max(), 0), Decimal(1, 18));
}
