#include <gtest/gtest.h>

#include "engine/Text.h"

using namespace engine;

TEST(Text, TrimTakesAsciiWhiteSpaceOnlyOrTheGivenSet) {
    struct Case {
        std::string_view text;
        std::string_view trimmed;
        std::string_view httpTrimmed;  // with " \t\r\n"
    };
    const Case cases[] = {
        {"", "", ""},
        {" \t\n\v\f\r", "", "\v\f"},
        {"  Ilse \r\n", "Ilse", "Ilse"},
        {"a b", "a b", "a b"},
        {"\vvalue\f", "value", "\vvalue\f"},
        // A no-break space is text, and so is any byte of a UTF-8 sequence.
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
        {"\xE2\x80\x85", "\xE2\x80\x85", "\xE2\x80\x85"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trim(c.text), c.trimmed) << c.text;
        EXPECT_EQ(Trim(c.text, " \t\r\n"), c.httpTrimmed) << c.text;
    }
    EXPECT_EQ(Trim("xy", ""), "xy");
}

TEST(Text, SplitKeepsEmptyParts) {
    using Parts = std::vector<std::string>;
    EXPECT_EQ(Split("", '|'), Parts{""});
    EXPECT_EQ(Split("in", '|'), Parts{"in"});
    EXPECT_EQ(Split("in||1", '|'), (Parts{"in", "", "1"}));
    EXPECT_EQ(Split("|", '|'), (Parts{"", ""}));
}

TEST(Text, LetterCaseIsAsciiOnly) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},         {"Content-Type", "content-type", true},
        {"TRUE", "true", true}, {"true", "true ", false},
        {"[", "{", false},                                        // one bit apart, not letters
        {"@", "`", false},      {"\xC3\x89", "\xC3\xA9", false},  // É and é: only ASCII letters fold
    };
    for (const auto& c : cases) EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(ToLowerAscii("Mira AZ az @[ \xC3\x89t\xC3\xA9"), "mira az az @[ \xC3\x89t\xC3\xA9");
}

TEST(Text, Utf16LengthsAndPrefixesAgree) {
    struct Case {
        std::string_view text;
        size_t units;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9t\xC3\xA9", 3},
        {"\xE2\x82\xAC", 1},
        {"\xF0\x9F\x98\x80", 2},
        {"<b>a</b>", 8},
        {"\xFF"
         "a",
         2},
        {"\x80", 1},      // a stray continuation byte is one replacement character
        {"\xE2\x82", 2},  // and so is each byte of a cut sequence
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16Length(c.text), c.units) << c.text;
        EXPECT_EQ(Utf16PrefixBytes(c.text, c.units), c.text.size()) << c.text;
    }

    struct Prefix {
        std::string_view text;
        size_t units;
        size_t bytes;
    };
    const Prefix prefixes[] = {
        {"abc", 2, 2},
        {"a\xF0\x9F\x98\x80", 2, 1},  // the emoji's two units do not fit: never half of it
        {"a\xF0\x9F\x98\x80", 3, 5},
        {"\xC3\xA9\xC3\xA9", 1, 2},
        {"\xE2\x82"
         "ab",
         1, 1},
        {"abc", 0, 0},
    };
    for (const auto& p : prefixes) EXPECT_EQ(Utf16PrefixBytes(p.text, p.units), p.bytes) << p.text;
}
