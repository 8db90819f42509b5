#include "engine/Json.h"

namespace engine {

std::optional<Json> ParseJson(std::string_view text) noexcept {
    try {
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
