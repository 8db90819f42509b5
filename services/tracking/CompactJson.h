#pragma once
// The compact JSON text the publisher's service receives: no white space, pairs in insertion
// order, texts escaped per UTF-16 unit (quote, backslash and \b \f \n \r \t by name; any other
// unit below 32 or above 126 as \u and four lower-case hex digits), numbers in their shortest
// round-trip text with "." as the decimal point, enumeration values by name.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ValueMap.h"

class CompactJson {
public:
    CompactJson& BeginObject();
    CompactJson& EndObject();
    CompactJson& Key(std::string_view key);
    CompactJson& Text(std::string_view utf8);
    CompactJson& Integer(int64_t value);
    CompactJson& Single(float value);
    CompactJson& Double(double value);
    CompactJson& Boolean(bool value);
    CompactJson& Null();
    CompactJson& Value(const engine::Value& value);

    const std::string& str() const { return _out; }
    std::string Take() { return std::move(_out); }

    // "{}" for an empty map.
    static std::string Write(const engine::ValueMap& map);
    // Appends `utf8` quoted and escaped; a malformed byte becomes U+FFFD.
    static void AppendQuoted(std::string& out, std::string_view utf8);

private:
    void BeforeValue();
    std::string _out;
    bool _first = true;
    bool _afterKey = false;
};
