#include "engine/Json.h"

#include <algorithm>

namespace engine {

bool JsonDepthWithin(std::string_view text, int limit) noexcept {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character never ends the string
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

std::optional<Json> ParseJson(std::string_view text) noexcept {
    if (!JsonDepthWithin(text)) return std::nullopt;
    try {
        Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded()) return std::nullopt;
        return value;
    } catch (...) {  // only allocation failure is left
        return std::nullopt;
    }
}

std::optional<Json> ParseJson(std::string_view text, int maxDepth) noexcept {
    if (JsonDepth(text) > maxDepth) return std::nullopt;
    return ParseJson(text);
}

int JsonDepth(std::string_view text) noexcept {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::string DumpJson(const Json& value, int indent) noexcept {
    try {
        return value.dump(indent, ' ', false, Json::error_handler_t::replace);
    } catch (...) {
        return {};
    }
}

}  // namespace engine
