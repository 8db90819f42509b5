/*
 * Compares Md5Hex with published digests, covering empty input, input longer than one block, and
 * input with a NUL inside.
 */
#include <gtest/gtest.h>

#include "engine/Md5.h"

namespace {

TEST(Md5, KnownVectors) {
    std::string eighty;
    for (int i = 0; i < 8; ++i) eighty += "1234567890";  // spans two 64-byte blocks
    const struct {
        // A std::string keeps its length, so the row with a NUL stays three bytes; a char pointer
        // would end after "a".
        std::string data;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {eighty, "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},  // hashes the length, not to the NUL
    };
    for (const auto& c : cases) EXPECT_EQ(engine::Md5Hex(c.data), c.hex) << c.data;
}

}  // namespace
