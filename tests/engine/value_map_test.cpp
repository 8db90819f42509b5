// The ordered parameter map and its value kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ValueMap.h"

using engine::Decimal;
using engine::EnumValue;
using engine::Value;
using engine::ValueMap;

// Add and the initializer list leave a taken key alone, while Set overwrites it. Set on "a" keeps
// its second place, and Set on the unseen "z" appends it, which gives the order b, a, 0, z.
TEST(ValueMap, KeepsInsertionOrderAndRefusesARepeatedKey) {
    ValueMap map{{"b", 1}, {"a", "x"}, {"b", 2}};
    EXPECT_EQ(map.size(), 2u) << "the repeated key keeps its first value";
    EXPECT_EQ(*map.Find("b")->Integer(), 1);
    EXPECT_FALSE(map.Add("a", 3));
    EXPECT_TRUE(map.Add("0", nullptr));
    map.Set("a", true);
    // The second argument is the number of decimal places: 5 with 1 place reads 0.5, and 349 with
    // 2 reads 3.49.
    map.Set("z", Decimal(5, 1));
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "0", "z"}));
    EXPECT_EQ(map.Describe(), "{b: 1, a: True, 0: null, z: 0.5}");
    EXPECT_EQ(map.Find("missing"), nullptr);
}

TEST(ValueMap, EachKindHasItsTextForm) {
    struct Case {
        Value value;
        Value::Kind kind;
        const char* text;
    };
    // Null has an empty text here, although Describe() writes it as null.
    const Case cases[] = {
        {nullptr, Value::Kind::Null, ""},
        {"Completed", Value::Kind::Text, "Completed"},
        {-7, Value::Kind::Integer, "-7"},
        {false, Value::Kind::Boolean, "False"},
        {Decimal(349, 2), Value::Kind::Decimal, "3.49"},
        {EnumValue{"DAILY", 1}, Value::Kind::Enumeration, "DAILY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.kind(), c.kind);
        EXPECT_EQ(c.value.ToString(), c.text);
    }
    const Value member = EnumValue{"Linux", 3};
    EXPECT_EQ(member.Enumeration()->value, 3) << "the member's integer travels with its name";
    // Literal and std::string both become Text, so they compare equal; text "3" and integer 3
    // differ in kind.
    EXPECT_EQ(Value("3"), Value(std::string("3")));
    EXPECT_NE(Value("3"), Value(3));
}
