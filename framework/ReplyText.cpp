/*
 * Looks up one key of a reply; strings are returned directly because their JSON form would carry
 * quotes.
 */
#include "framework/ReplyText.h"

std::optional<std::string> ReplyText(const engine::Json& reply, std::string_view key) {
    if (!reply.is_object()) return std::nullopt;
    auto it = reply.find(key);
    if (it == reply.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number() || it->is_boolean()) return engine::DumpJson(*it);
    return std::nullopt;
}
