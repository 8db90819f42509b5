#pragma once
// Event parameters as JSON, for tests that compare them with JSON literals: null, texts,
// integers and booleans as themselves, decimals as their exact text, enumeration values as
// their member name.
#include "engine/Json.h"
#include "engine/ValueMap.h"

namespace testsupport {

inline engine::Json ToJson(const engine::ValueMap& map) {
    engine::Json out = engine::Json::object();
    for (const auto& [key, value] : map) {
        using K = engine::Value::Kind;
        switch (value.kind()) {
            case K::Null:
                out[key] = nullptr;
                break;
            case K::Text:
                out[key] = *value.Text();
                break;
            case K::Integer:
                out[key] = *value.Integer();
                break;
            case K::Boolean:
                out[key] = *value.Boolean();
                break;
            case K::Decimal:
            case K::Enumeration:
                out[key] = value.ToString();
                break;
        }
    }
    return out;
}

}  // namespace testsupport
