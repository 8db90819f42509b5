#include "services/tracking/CompactJson.h"

#include <charconv>

namespace {
void AppendUnit(std::string& out, uint32_t unit) {
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xF];
}

// The next code point of `s` from `i`, moving `i` past it; U+FFFD for a malformed sequence.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&s](size_t at) { return static_cast<unsigned char>(s[at]); };
    const unsigned char lead = byte(i);
    size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return cp;
}

template <class T>
void AppendNumber(std::string& out, T value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, ec == std::errc() ? end : buffer);
}
}  // namespace

void CompactJson::AppendQuoted(std::string& out, std::string_view utf8) {
    out += '"';
    for (size_t i = 0; i < utf8.size();) {
        // Runs of characters written as they are go in at once.
        size_t run = i;
        while (run < utf8.size()) {
            const unsigned char r = static_cast<unsigned char>(utf8[run]);
            if (r < 32 || r > 126 || r == '"' || r == '\\') break;
            ++run;
        }
        if (run > i) {
            out.append(utf8.data() + i, run - i);
            i = run;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        switch (c) {
            case '\b':
                out += "\\b";
                ++i;
                continue;
            case '\f':
                out += "\\f";
                ++i;
                continue;
            case '\n':
                out += "\\n";
                ++i;
                continue;
            case '\r':
                out += "\\r";
                ++i;
                continue;
            case '\t':
                out += "\\t";
                ++i;
                continue;
            default:
                break;
        }
        if (c < 0x80) {
            AppendUnit(out, c);
            ++i;
            continue;
        }
        uint32_t cp = NextCodePoint(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            AppendUnit(out, 0xD800 + (cp >> 10));
            AppendUnit(out, 0xDC00 + (cp & 0x3FF));
        } else {
            AppendUnit(out, cp);
        }
    }
    out += '"';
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
    return Text(value.ToString());
}

std::string CompactJson::Write(const engine::ValueMap& map) {
    CompactJson json;
    json._out.reserve(16 + map.size() * 24);
    json.BeginObject();
    for (const auto& [key, value] : map) json.Key(key).Value(value);
    json.EndObject();
    return json.Take();
}
