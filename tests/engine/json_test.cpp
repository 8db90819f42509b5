#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "TempDir.h"
#include "engine/Json.h"
#include "engine/JsonFile.h"

namespace {

// A file of the data folder: missing, unreadable (a folder in its place), no JSON, and a document.
TEST(Json, AFileReadsAsWhatItHolds) {
    using Result = engine::AtomicFile::ReadResult;
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "folder.json");
    const struct {
        const char* name;
        const char* contents;  // null: not written
        Result result;
        const char* text;
        bool document;
    } cases[] = {
        {"missing.json", nullptr, Result::Missing, "", false},
        {"folder.json", nullptr, Result::Failed, "", false},
        {"cut.json", "[\"a\",", Result::Ok, "[\"a\",", false},
        {"whole.json", "[\"a\"]", Result::Ok, "[\"a\"]", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.contents) dir.Write(c.name, c.contents);
        const engine::JsonFileRead read = engine::ReadJsonFile(dir / c.name);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.text, c.text);
        ASSERT_EQ(read.document.has_value(), c.document);
        if (c.document) {
            EXPECT_EQ(engine::DumpJson(*read.document), c.text);
        }
    }
}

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

namespace {
// The reference reading: nlohmann's own parser behind the depth bound.
std::optional<engine::Json> Reference(std::string_view text, int maxDepth = engine::MaxJsonDepth) {
    if (!engine::JsonDepthWithin(text, maxDepth)) return std::nullopt;
    engine::Json value = engine::Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// Same types (signed and unsigned integers apart), values and member order, all the way down.
bool Same(const engine::Json& a, const engine::Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (x.key() != y.key() || !Same(x.value(), y.value())) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Same(a[i], b[i])) return false;
        return true;
    }
    return a == b && engine::DumpJson(a) == engine::DumpJson(b);
}

void ExpectReadAsReference(std::string_view text, int maxDepth = engine::MaxJsonDepth) {
    const auto parsed = engine::ParseJson(text, maxDepth);
    const auto reference = Reference(text, maxDepth);
    ASSERT_EQ(parsed.has_value(), reference.has_value()) << text.substr(0, 200);
    if (parsed) {
        EXPECT_TRUE(Same(*parsed, *reference)) << engine::DumpJson(*parsed) << "\n" << text.substr(0, 200);
    }
}

std::string Nested(int depth, const std::string& innermost) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += i % 2 ? "{\"k\":" : "[";
    text += innermost;
    for (int i = depth - 1; i >= 0; --i) text += i % 2 ? "}" : "]";
    return text;
}
}  // namespace

TEST(Json, ReadsEveryTextAsTheReferenceParserDoes) {
    std::string wide = "{";
    for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i % 25) + "\":" + std::to_string(i) + ",";
    wide += "\"last\":[]}";
    const std::string texts[] = {
        // Repeated names keep their first place and take their last value, in small and large objects.
        R"({"b":1,"a":2,"b":{"c":3},"a":[4]})",
        wide,
        // Numbers: signed and unsigned integers, past 64 bits (floating point), out of range.
        "[0,1,-1,9223372036854775807,9223372036854775808,18446744073709551615,-9223372036854775808]",
        "18446744073709551616",
        "-9223372036854775809",
        "[123456789012345678901234567890,1.5,-2.5e-3,1E+2,0.1]",
        "1e400",
        "[1e-400,-1e-400,-0.0]",
        "[01]",
        "[1.]",
        "-",
        // Strings: escapes, pairs of surrogates, lone ones, control characters, invalid UTF-8.
        R"(["\u00e9\ud83d\ude00\n\"\\\/","\u0000"])",
        R"("\ud800")",
        R"("\udc00")",
        "\"a\x01\"",
        "\"\xc3\"",
        "\"\xed\xa0\x80\"",
        // A leading byte-order mark, white space, trailing text.
        "\xEF\xBB\xBF{\"a\":1}",
        " \t\r\n true \n",
        "{\"a\":1} {}",
        "{\"a\" 1}",
        "[1 2]",
        "[,]",
        "nul",
    };
    for (const std::string& text : texts) ExpectReadAsReference(text);

    // An object of many members inside another: the inner one's name table is made while the
    // outer one's is in use (the fixture is the settings text that showed it).
    std::string nested = "{";
    for (int i = 0; i < 12; ++i) nested += "\"a" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    nested += "\"inner\":{";
    for (int i = 0; i < 12; ++i) nested += "\"b" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    nested += "\"b0\":\"again\"},\"a0\":\"again\",\"z\":true}";
    ExpectReadAsReference(nested);
    ExpectReadAsReference(testsupport::TempDir::ReadFile(
        std::string(QUENDAL_SOURCE_DIR) + "/tests/engine/fixtures/json_large_object_in_large_object.json"));

    // Every prefix of a document: all refused but the whole.
    const std::string doc =
        R"({"id":12,"t":"x\"y","a":[true,null,-1.5e3,{"k":"\u00e9"}],"u":18446744073709551615})";
    for (size_t n = 0; n <= doc.size(); ++n) ExpectReadAsReference(doc.substr(0, n));

    // A negative zero written as an integer reads as zero (unsigned where the reference says signed).
    EXPECT_EQ(engine::DumpJson(*engine::ParseJson("[-0]")), "[0]");
}

TEST(Json, NestingIsBoundedExactlyAndDeepTextIsRefusedNotACrash) {
    using engine::MaxJsonDepth;
    for (const char* innermost : {"1", "[]", "{}", "\"]]]\""}) {
        SCOPED_TRACE(innermost);
        for (int depth : {MaxJsonDepth - 1, MaxJsonDepth, MaxJsonDepth + 1, MaxJsonDepth + 2})
            ExpectReadAsReference(Nested(depth, innermost));
        const int levels = MaxJsonDepth - (innermost[0] == '[' || innermost[0] == '{' ? 1 : 0);
        EXPECT_TRUE(engine::ParseJson(Nested(levels, innermost)).has_value());
        EXPECT_FALSE(engine::ParseJson(Nested(levels + 1, innermost)).has_value());
        for (int limit : {1, 2, 3})
            for (int depth = 0; depth <= 4; ++depth) ExpectReadAsReference(Nested(depth, innermost), limit);
    }
    EXPECT_FALSE(engine::ParseJson(std::string(200000, '[') + std::string(200000, ']')).has_value());
    EXPECT_FALSE(engine::ParseJson(std::string(200000, '[')).has_value());
    EXPECT_FALSE(engine::ParseJson("[123456789012345678901234567890," + Nested(200, "1") + "]").has_value());
}
