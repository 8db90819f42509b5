#include "engine/Json.h"

#include <algorithm>
#include <limits>

#include "engine/JsonTokenizer.h"

namespace engine {

namespace {
// The deepest nesting of arrays and objects, strings skipped; stops once it passes `limit`.
int ScanDepth(std::string_view text, int limit) noexcept {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;  // the escaped character never ends the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) break;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}
}  // namespace

bool JsonDepthWithin(std::string_view text, int limit) noexcept {
    return ScanDepth(text, limit) <= limit;
}

int JsonDepth(std::string_view text) noexcept {
    return ScanDepth(text, std::numeric_limits<int>::max());
}

std::optional<Json> ParseJson(std::string_view text) noexcept {
    return ParseJson(text, MaxJsonDepth);
}

std::optional<Json> ParseJson(std::string_view text, int maxDepth) noexcept {
    const int limit = std::min(maxDepth, MaxJsonDepth);
    try {
        if (limit >= 1) {
            thread_local JsonTokenizer tokenizer;
            simdjson::dom::element root;
            // One level of slack: the tokenizer may refuse nesting that reaches its bound, and the
            // builder counts levels exactly. Past the slack the text is too deep whatever else it is.
            const auto error = tokenizer.Parse(text, root, static_cast<size_t>(limit) + 1);
            if (error == simdjson::SUCCESS) {
                Json value;
                if (!BuildJson(root, value, limit)) return std::nullopt;
                return value;
            }
            if (error == simdjson::DEPTH_ERROR) return std::nullopt;
        }
        // The reference parser decides what the tokenizer refuses: mostly text that is not JSON,
        // but also numbers beyond 64 bits (read as floating point) and a leading byte-order mark.
        if (!JsonDepthWithin(text, limit)) return std::nullopt;
        Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded()) return std::nullopt;
        return value;
    } catch (...) {  // only allocation failure is left
        return std::nullopt;
    }
}

std::string DumpJson(const Json& value, int indent) noexcept {
    try {
        return value.dump(indent, ' ', false, Json::error_handler_t::replace);
    } catch (...) {
        return {};
    }
}

}  // namespace engine
