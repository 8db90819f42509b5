/*
 * Runs a table of HTML colour texts through the parser, each starting from the same odd colour, so
 * that a refused text can be seen to leave its target untouched.
 */
#include <gtest/gtest.h>

#include "engine/ColorUtility.h"

using namespace engine;

TEST(ColorUtility, HtmlFormsAndNamesAndFailuresKeepTheColour) {
    struct Case {
        const char* text;
        bool ok;
        Color color;
    };
    const Color keep{0.1f, 0.2f, 0.3f, 0.4f};
    // Short forms double each digit: in #00f8 the alpha 8 becomes 88 in hex, 136 of 255.
    const Case cases[] = {
        {"#FF0000", true, {1, 0, 0, 1}},
        {"#400000", true, {64 / 255.0f, 0, 0, 1}},
        {"#ff000080", true, {1, 0, 0, 128 / 255.0f}},
        {"#0F0", true, {0, 1, 0, 1}},
        {"#00f8", true, {0, 0, 1, 136 / 255.0f}},
        {"red", true, {1, 0, 0, 1}},
        {"grey", true, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"", false, keep},
        {"#12345", false, keep},
        {"#GG0000", false, keep},
        {"FF0000", false, keep},
        {"reddish", false, keep},
    };
    for (const Case& c : cases) {
        Color color = keep;
        EXPECT_EQ(ColorUtility::TryParseHtmlString(c.text, color), c.ok) << c.text;
        EXPECT_NEAR(color.r, c.color.r, 1e-6) << c.text;
        EXPECT_NEAR(color.g, c.color.g, 1e-6) << c.text;
        EXPECT_NEAR(color.b, c.color.b, 1e-6) << c.text;
        EXPECT_NEAR(color.a, c.color.a, 1e-6) << c.text;
    }
    // 0.5 x 255 = 127.5 rounds up to 128, hex 80; the alpha is left out.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB({1, 0.5f, 0, 0.2f}), "FF8000");
}
