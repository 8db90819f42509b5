/*
 * Checks the text helpers on raw bytes: trimming, splitting, ASCII letter case and classes, UTF-16
 * lengths, UTF-8 decoding and encoding, and JSON strings. Most tests walk a local table and print
 * the failing text. One rule links the Unicode tests: a byte that belongs to no well-formed UTF-8
 * sequence counts alone as one U+FFFD, so lengths, decoding and JSON output agree on broken input.
 */
#include <gtest/gtest.h>

#include "engine/Text.h"

using namespace engine;

TEST(Text, TrimTakesAsciiWhiteSpaceOnlyOrTheGivenSet) {
    struct Case {
        std::string_view text;
        std::string_view trimmed;
        std::string_view httpTrimmed;  // with " \t\r\n"
    };
    // The default set also takes \v and \f, the narrower one does not. In the second row those two
    // therefore stop the narrower trim from both ends and remain.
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
    // An empty set removes nothing; it does not fall back to the default.
    EXPECT_EQ(Trim("xy", ""), "xy");
}

TEST(Text, SplitKeepsEmptyParts) {
    using Parts = std::vector<std::string>;
    // The number of parts is the number of separators plus one, so empty text still gives one
    // empty part.
    EXPECT_EQ(Split("", '|'), Parts{""});
    EXPECT_EQ(Split("in", '|'), Parts{"in"});
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    EXPECT_EQ(Split("in||1", '|'), (Parts{"in", "", "1"}));
    EXPECT_EQ(Split("|", '|'), (Parts{"", ""}));
}

TEST(Text, LetterCaseIsAsciiOnly) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool equal;
    };
    // Upper and lower case differ by 0x20 in ASCII, as in 0x41 and 0x61. So do 0x5B and 0x7B, and
    // the last bytes 0x89 and 0xA9 of the accented pair, so a comparison that merely ignored that
    // bit would wrongly match them.
    const Case cases[] = {
        {"", "", true},         {"Content-Type", "content-type", true},
        {"TRUE", "true", true}, {"true", "true ", false},
        {"[", "{", false},                                        // one bit apart, not letters
        {"@", "`", false},      {"\xC3\x89", "\xC3\xA9", false},  // É and é: only ASCII letters fold
    };
    for (const auto& c : cases) EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(ToLowerAscii("Mira AZ az @[ \xC3\x89t\xC3\xA9"), "mira az az @[ \xC3\x89t\xC3\xA9");
    EXPECT_TRUE(StartsWithIgnoreCase("HTTPS://a", "https://"));
    EXPECT_TRUE(StartsWithIgnoreCase("open://x", ""));
    EXPECT_FALSE(StartsWithIgnoreCase("http:/", "http://"));  // shorter than the prefix
    EXPECT_FALSE(StartsWithIgnoreCase("\xC3\x89t\xC3\xA9", "\xC3\xA9"));
    // The t between the two accented letters is raised while their bytes stay as they are, so the
    // function passes over non-ASCII bytes without stopping.
    EXPECT_EQ(ToUpperAscii("Mira az {} \xC3\xA9t\xC3\xA9"), "MIRA AZ {} \xC3\xA9T\xC3\xA9");
}

TEST(Text, CharacterClassesAreAsciiOnly) {
    std::string letters, digits, hex;
    // The counter is an int because a signed char could never reach 128 and the loop would not
    // end. The cast visits each char value once, negative ones included.
    for (int c = -128; c < 128; ++c) {
        const char ch = static_cast<char>(c);
        if (IsAsciiLetter(ch)) letters += ch;
        if (IsAsciiDigit(ch)) digits += ch;
        if (IsAsciiHexDigit(ch)) hex += ch;
        EXPECT_EQ(IsAsciiLetterOrDigit(ch), IsAsciiLetter(ch) || IsAsciiDigit(ch)) << c;
    }
    EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(digits, "0123456789");
    EXPECT_EQ(hex, "0123456789ABCDEFabcdef");
}

TEST(Text, Utf16LengthsAndPrefixesAgree) {
    struct Case {
        std::string_view text;
        size_t units;
    };
    // A literal is split after a hex escape when a hex digit follows, since "\xFFa" would be read
    // as one longer escape. Characters past U+FFFF take two units, and markup is counted like
    // other text.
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
        // Asking for the full length must give back all the bytes, broken ones included, so the
        // two functions have to count alike.
        EXPECT_EQ(Utf16PrefixBytes(c.text, c.units), c.text.size()) << c.text;
    }

    // bytes is the longest prefix that fits in the given units. For "a" plus an emoji, 2 units
    // leave one after the "a", too few for the pair, so the result is 1; 3 units take 1 + 4 = 5
    // bytes.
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

TEST(Text, DecodingTakesOnlyWholeShortestFormsOfRealCharacters) {
    struct Case {
        std::string_view text;
        char32_t code;
        size_t bytes;
    };
    // The last row is a properly encoded U+FFFD. It is valid with 3 bytes, so a caller must look
    // at valid, not at the code, to tell it from broken input.
    const Case cases[] = {
        {"A", 'A', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"\xEF\xBF\xBD", 0xFFFD, 3},
    };
    for (const auto& c : cases) {
        const Utf8Character ch = DecodeUtf8(c.text, 0);
        EXPECT_TRUE(ch.valid) << c.text;
        EXPECT_EQ(ch.code, c.code) << c.text;
        EXPECT_EQ(ch.bytes, c.bytes) << c.text;
    }
    // Each reads its first byte alone, as U+FFFD.
    const std::string_view broken[] = {
        "\x80",              // a stray continuation byte
        "\xC0\x80",          // overlong forms
        "\xC1\xBF",          //
        "\xE0\x80\xAF",      //
        "\xF0\x8F\xBF\xBF",  //
        "\xED\xA0\x80",      // a surrogate
        "\xED\xBF\xBF",      //
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xF5\x80\x80\x80",  //
        "\xFF",              //
        "\xE2\x82",          // cut short
        "\xE2(\xA1",         // a continuation missing
    };
    // Just one byte is consumed, so decoding can resume at the next one. In the last row the "("
    // is therefore not swallowed with the broken lead byte.
    for (std::string_view text : broken) {
        const Utf8Character ch = DecodeUtf8(text, 0);
        EXPECT_FALSE(ch.valid) << text;
        EXPECT_EQ(ch.code, 0xFFFDu) << text;
        EXPECT_EQ(ch.bytes, 1u) << text;
    }
    // The second argument is a byte offset, not a character index.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9", 1).code, 0xE9u);

    std::string out;
    for (char32_t code : {char32_t{'A'}, char32_t{0xE9}, char32_t{0x20AC}, char32_t{0x1F600}})
        AppendUtf8(out, code);
    EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    out.clear();
    // Surrogates and values past U+10FFFF have no UTF-8 form. Each is written as U+FFFD, which
    // keeps the output well formed.
    for (char32_t code : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) AppendUtf8(out, code);
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Text, JsonStringsEscapeControlsOrEveryUnitAndRepairBrokenBytes) {
    // controls is the expected output that leaves non-ASCII text as UTF-8, units the one that is
    // pure ASCII. Both escape quotes and backslashes and leave the slash alone.
    struct Case {
        std::string_view text;
        std::string_view controls;
        std::string_view units;
    };
    // The modes differ on \b and \f, which get short escapes only in the units form, and on 0x7F,
    // which the controls form leaves raw. The emoji U+1F600 becomes a pair: less 0x10000 it is
    // 0xF600, whose upper bits 0x3D give d83d and lower ten bits 0x200 give de00. The row with a
    // zero byte passes its length, as the text would otherwise end there.
    const Case cases[] = {
        {"", R"("")", R"("")"},
        {"plain text ~", R"("plain text ~")", R"("plain text ~")"},
        {"q\"b\\s/", R"("q\"b\\s/")", R"("q\"b\\s/")"},
        {"\n\r\t\b\f", R"("\n\r\t\u0008\u000c")", R"("\n\r\t\b\f")"},
        {std::string_view("\x00\x01\x1F\x7F", 4), "\"\\u0000\\u0001\\u001f\x7F\"",
         R"("\u0000\u0001\u001f\u007f")"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\"", R"("caf\u00e9 \u20ac")"},
        {"\xF0\x9F\x98\x80!", "\"\xF0\x9F\x98\x80!\"", R"("\ud83d\ude00!")"},
        // Overlong, surrogate, out-of-range and cut sequences: one U+FFFD for each byte.
        {"a\xC0\x80z", "\"a\xEF\xBF\xBD\xEF\xBF\xBDz\"", R"("a\ufffd\ufffdz")"},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", R"("\ufffd\ufffd\ufffd")"},
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"",
         R"("\ufffd\ufffd\ufffd\ufffd")"},
        {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", R"("\ufffd\ufffd")"},
    };
    for (const auto& c : cases) {
        // Starts non-empty to show that the function appends and keeps what the string already
        // held.
        std::string controls = "[";
        AppendJsonString(controls, c.text, JsonEscape::Controls);
        EXPECT_EQ(controls, "[" + std::string(c.controls)) << c.text;
        std::string units;
        AppendJsonString(units, c.text, JsonEscape::Utf16Units);
        EXPECT_EQ(units, c.units) << c.text;
    }
}
