// The JSON text the publisher's service receives.
#include <gtest/gtest.h>

#include <string>

#include "engine/Decimal.h"
#include "services/tracking/CompactJson.h"
#include "services/tracking/EnergySpentType.h"

TEST(CompactJson, EscapesPerUtf16UnitInLowerCaseHex) {
    struct Case {
        const char* name;
        std::string text;
        std::string json;
    };
    // The control and nul cases pass their length, as a plain C string would end at the zero byte.
    // 7f is escaped like the lower controls. U+1F600 less 0x10000 is 0xF600, whose upper ten bits
    // 0x3d and lower ten bits 0x200 give the units d83d and de00. A byte that is not valid UTF-8
    // becomes U+FFFD.
    const Case cases[] = {
        {"plain", "story step 1", "\"story step 1\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"named controls", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {"other controls", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {"nul", std::string("a\0b", 3), "\"a\\u0000b\""},
        {"e acute", "caf\xc3\xa9", "\"caf\\u00e9\""},
        {"beyond U+FFFF as two units", "\xf0\x9f\x98\x80", "\"\\ud83d\\ude00\""},
        {"malformed byte", "a\xff", "\"a\\ufffd\""},
        {"slash stays", "a/b", "\"a/b\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        CompactJson::AppendQuoted(out, c.text);
        EXPECT_EQ(out, c.json);
    }
}

TEST(CompactJson, WritesAMapInInsertionOrderWithoutSpaces) {
    // The enum value is written as its name, not its number 1. The smallest int is spelled as a
    // subtraction because 2147483648 by itself does not fit an int.
    engine::ValueMap map{{"z", 1},
                         {"a", "x"},
                         {"flag", true},
                         {"off", false},
                         {"none", nullptr},
                         {"price", engine::Decimal::Parse("3.49").value()},
                         {"type", engine::EnumValue{Name(EnergySpentType::DAILY), 1}},
                         {"neg", -2147483647 - 1}};
    EXPECT_EQ(
        CompactJson::Write(map),
        "{\"z\":1,\"a\":\"x\",\"flag\":true,\"off\":false,\"none\":null,\"price\":3.49,\"type\":\"DAILY\","
        "\"neg\":-2147483648}");
    EXPECT_EQ(CompactJson::Write({}), "{}");
    CompactJson numbers;
    // Single must format at float precision: 0.1f widened to double would show as
    // 0.10000000149011612.
    numbers.BeginObject()
        .Key("l")
        .Integer(1700000000123)
        .Key("f")
        .Single(0.1f)
        .Key("d")
        .Double(0.1)
        .Key("e")
        .Double(1e21);
    EXPECT_EQ(numbers.EndObject().str(), "{\"l\":1700000000123,\"f\":0.1,\"d\":0.1,\"e\":1e+21}");
}
