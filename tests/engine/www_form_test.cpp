/*
 * Checks how form text is percent-encoded and how added fields are joined into one body, with =
 * inside a pair and & between pairs.
 */
#include <gtest/gtest.h>

#include "engine/WWWForm.h"

namespace {

TEST(WWWForm, EscapeKeepsOnlyUnreservedCharacters) {
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},  // never '+', which some decoders keep literally
        {"a+b", "a%2Bb"},
        {"&=?#/%", "%26%3D%3F%23%2F%25"},
        {"é✓", "%C3%A9%E2%9C%93"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::WWWForm::Escape(c.text), c.escaped) << c.text;
    // The explicit length keeps the text beyond its NUL; a plain literal would stop after "a" and
    // never reach %00.
    EXPECT_EQ(engine::WWWForm::Escape(std::string("a\0b", 3)), "a%00b");
}

TEST(WWWForm, EncodedJoinsFieldsInInsertionOrder) {
    engine::WWWForm form;
    EXPECT_EQ(form.Encoded(), "");
    form.AddField("z", "1");
    form.AddField("a b", "x=y");
    form.AddField("z", 7);  // repeated names are kept, not replaced
    EXPECT_EQ(form.Encoded(), "z=1&a%20b=x%3Dy&z=7");
}

}  // namespace
