#include <gtest/gtest.h>

#include "engine/Json.h"

namespace {

TEST(Json, RoundTripKeepsDocumentOrder) {
    const std::string text = R"({"zeta":1,"alpha":{"y":[3,1,2],"b":null},"mid":"é"})";
    const auto parsed = engine::ParseJson(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->begin().key(), "zeta");
    EXPECT_EQ(engine::DumpJson(*parsed), text);
}

TEST(Json, AnythingButOneDocumentIsNullopt) {
    for (const char* text : {"", "   ", "{", R"({"a":})", "[1,2]x", "nul", R"({"a":1,})", "\"\xff\""})
        EXPECT_FALSE(engine::ParseJson(text).has_value()) << text;
    EXPECT_TRUE(engine::ParseJson(" [1] ").has_value());
}

TEST(Json, DumpReplacesInvalidUtf8InsteadOfThrowing) {
    const engine::Json value = {{"name", "a\xff-b"}};
    EXPECT_EQ(engine::DumpJson(value), "{\"name\":\"a\xEF\xBF\xBD-b\"}");
}

}  // namespace
