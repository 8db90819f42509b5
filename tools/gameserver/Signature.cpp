/*
 * Joins names and values into one text, appends the key and hashes the result. OfFields does this
 * for request fields and OfReply for a reply's top-level members, after ValueText has put their
 * values in text form; Sign stores OfReply's digest in the reply. Pairs are taken in the order
 * they come, so reordered fields give another digest.
 */
#include "tools/gameserver/Signature.h"

#include <cstdio>

#include "engine/Md5.h"

namespace gameserver {

namespace {
bool Skipped(std::string_view name) {
    return name == "chk" || name == "checksum";
}

std::string General15(double value) {
    if (value == 0) value = 0;  // no "-0"
    char buf[40];
    // Integers pass through here as doubles too: 1234567890123456789 becomes
    // "1.23456789012346E+18".
    int n = std::snprintf(buf, sizeof buf, "%.15G", value);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}
}  // namespace

std::string Signature::ValueText(const engine::Json& value) {
    switch (value.type()) {
        case engine::Json::value_t::string:
            return value.get<std::string>();
        case engine::Json::value_t::number_integer:
            return General15(static_cast<double>(value.get<int64_t>()));
        case engine::Json::value_t::number_unsigned:
            return General15(static_cast<double>(value.get<uint64_t>()));
        case engine::Json::value_t::number_float:
            return General15(value.get<double>());
        case engine::Json::value_t::boolean:
            return value.get<bool>() ? "True" : "False";
        case engine::Json::value_t::null:
            return "null";
        default:
            return {};
    }
}

std::string Signature::OfFields(const std::vector<Field>& fields, std::string_view key) {
    std::string text;
    for (const auto& [name, value] : fields) {
        if (Skipped(name)) continue;
        // Fields a=1, chk=x, b=2 with key K are hashed as "a=1&b=2&K".
        text.append(name).append("=").append(value).append("&");
    }
    text.append(key);
    return engine::Md5Hex(text);
}

std::string Signature::OfReply(const engine::Json& reply, std::string_view key) {
    std::string text;
    if (reply.is_object()) {
        for (auto it = reply.begin(); it != reply.end(); ++it) {
            if (Skipped(it.key())) continue;
            text.append(it.key()).append("=").append(ValueText(it.value())).append("&");
        }
    }
    text.append(key);
    return engine::Md5Hex(text);
}

void Signature::Sign(engine::Json& reply, std::string_view key) {
    if (!reply.is_object()) return;
    // Erased before it is set again, so that the new "chk" is a fresh last member instead of
    // taking the old one's place.
    reply.erase("chk");
    std::string digest = OfReply(reply, key);
    reply["chk"] = std::move(digest);
}

}  // namespace gameserver
