/*
 * Builds JSON text by appending to one string, with two flags deciding where commas go. Key writes
 * its own comma and sets _afterKey; the value that follows clears that flag in BeforeValue instead
 * of writing a comma. The calls must therefore alternate key and value inside an object, and
 * nothing here checks that they do.
 */
#include "services/tracking/CompactJson.h"

#include <charconv>

#include "engine/Text.h"

namespace {
template <class T>
void AppendNumber(std::string& out, T value) {
    // 64 characters hold any int64_t (at most 20) and the shortest text of any double (at most
    // 24). On an error nothing is appended.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? end : buffer);
}
}  // namespace

void CompactJson::AppendQuoted(std::string& out, std::string_view utf8) {
    engine::AppendJsonString(out, utf8, engine::JsonEscape::Utf16Units);
}

void CompactJson::BeforeValue() {
    if (_afterKey) {
        _afterKey = false;
        return;
    }
    if (!_first) _out += ',';
    _first = false;
}

CompactJson& CompactJson::BeginObject() {
    BeforeValue();
    _out += '{';
    _first = true;
    return *this;
}

CompactJson& CompactJson::EndObject() {
    _out += '}';
    // The closed object counts as a written item of whatever encloses it, so one flag serves all
    // depths: in {"a":{},"b":1} the inner brace leaves _first false and "b" gets its comma.
    _first = false;
    return *this;
}

CompactJson& CompactJson::Key(std::string_view key) {
    if (!_first) _out += ',';
    _first = false;
    AppendQuoted(_out, key);
    _out += ':';
    _afterKey = true;
    return *this;
}

CompactJson& CompactJson::Text(std::string_view utf8) {
    BeforeValue();
    AppendQuoted(_out, utf8);
    return *this;
}

CompactJson& CompactJson::Integer(int64_t value) {
    BeforeValue();
    AppendNumber(_out, value);
    return *this;
}

CompactJson& CompactJson::Single(float value) {
    BeforeValue();
    // Stays a float on purpose: 0.1f gives 0.1, while widened to double it would give
    // 0.10000000149011612.
    AppendNumber(_out, value);
    return *this;
}

CompactJson& CompactJson::Double(double value) {
    BeforeValue();
    AppendNumber(_out, value);
    return *this;
}

CompactJson& CompactJson::Boolean(bool value) {
    BeforeValue();
    _out += value ? "true" : "false";
    return *this;
}

CompactJson& CompactJson::Null() {
    BeforeValue();
    _out += "null";
    return *this;
}

CompactJson& CompactJson::Value(const engine::Value& value) {
    switch (value.kind()) {
        case engine::Value::Kind::Null:
            return Null();
        case engine::Value::Kind::Text:
            return Text(*value.Text());
        case engine::Value::Kind::Integer:
            return Integer(*value.Integer());
        case engine::Value::Kind::Boolean:
            return Boolean(*value.Boolean());
        case engine::Value::Kind::Decimal:
            return Double(value.Decimal()->ToDouble());
        case engine::Value::Kind::Enumeration:
            return Text(value.Enumeration()->name);
    }
    // Reached by a kind that has no case above; it goes out as quoted text.
    return Text(value.ToString());
}

std::string CompactJson::Write(const engine::ValueMap& map) {
    CompactJson json;
    // A starting size only, 88 bytes for three entries; longer output makes the string grow.
    json._out.reserve(16 + map.size() * 24);
    json.BeginObject();
    for (const auto& [key, value] : map) json.Key(key).Value(value);
    json.EndObject();
    return json.Take();
}
