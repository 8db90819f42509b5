#pragma once
// The game-server protocol's checksum as the server computes it: MD5 of "name=value&" for every
// field or top-level reply member except "chk" and "checksum", in order, followed by the
// request-signing constant. Reply values read as text: strings decoded, numbers in invariant
// general text of up to 15 significant digits, "True"/"False", "null", nested values as "".
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Json.h"

namespace gameserver {

class Signature {
public:
    using Field = std::pair<std::string, std::string>;

    static std::string ValueText(const engine::Json& value);
    static std::string OfFields(const std::vector<Field>& fields, std::string_view key);
    static std::string OfReply(const engine::Json& reply, std::string_view key);
    // Puts "chk" last, replacing one already there.
    static void Sign(engine::Json& reply, std::string_view key);
};

}  // namespace gameserver
