/*
 * Holds a small tagged value type and its JSON writer and reader, plus the lengths of repeat
 * units. The writer recurses through WriteValue, WriteObject and WriteArray into one output
 * string. The reader is lenient: it hunts for the next quote or value start, ignores the
 * punctuation between and skips what it can't read instead of rejecting the text. Nested objects
 * and arrays each get their own Reader, limited to the span between their brackets. Whatever is
 * read is copied into the result, which doesn't depend on the source text.
 */
#include "services/notifications/NotificationUtils.h"

#include <charconv>
#include <cmath>

#include "engine/Text.h"

namespace NotificationUtils {

int RepeatSeconds(CalendarUnit unit) {
    switch (unit) {
        case CalendarUnit::SECOND:
            return 1;
        case CalendarUnit::MINUTE:
            return 60;
        case CalendarUnit::HOUR:
            return 3600;
        case CalendarUnit::DAY:
            return 86400;
        case CalendarUnit::WEEK:
            return 604800;
        case CalendarUnit::MONTH:
            return 18144000;
        case CalendarUnit::YEAR:
            return 217728000;
        // Units without a case of their own give 0 seconds.
        default:
            return 0;
    }
}

Value Value::Of(std::string text) {
    Value v;
    v.kind = Kind::Text;
    v.text = std::move(text);
    return v;
}
// Needed for string literals: without this overload a const char* would pick the bool one, because
// a built-in conversion beats the one to std::string.
Value Value::Of(const char* text) {
    return Of(std::string(text));
}
Value Value::Of(int32_t integer) {
    Value v;
    v.kind = Kind::Int;
    v.integer = integer;
    return v;
}
Value Value::Of(double number) {
    Value v;
    v.kind = Kind::Double;
    v.number = number;
    return v;
}
Value Value::Of(bool boolean) {
    Value v;
    v.kind = Kind::Bool;
    v.boolean = boolean;
    return v;
}
Value Value::Object(std::vector<Member> members) {
    Value v;
    v.kind = Kind::Object;
    v.object = std::move(members);
    return v;
}
Value Value::Array(std::vector<Value> values) {
    Value v;
    v.kind = Kind::Array;
    v.array = std::move(values);
    return v;
}

bool operator==(const Value& a, const Value& b) {
    // Kinds must match before contents count, so the integer 1 and the double 1.0 differ.
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case Value::Kind::None:
            return true;
        case Value::Kind::Text:
            return a.text == b.text;
        case Value::Kind::Int:
            return a.integer == b.integer;
        case Value::Kind::Double:
            // A NaN is unequal even to itself, and so is any object or array that holds one.
            return a.number == b.number;
        case Value::Kind::Bool:
            return a.boolean == b.boolean;
        case Value::Kind::Object:
            // Members compare in order: the same keys in another order make a different object.
            return a.object == b.object;
        case Value::Kind::Array:
            return a.array == b.array;
    }
    return false;
}

namespace {
void WriteText(std::string& out, std::string_view text) {
    engine::AppendJsonString(out, text, engine::JsonEscape::Controls);
}

// Declared early because objects and arrays call it and it calls them.
void WriteValue(std::string& out, const Value& v);

void WriteObject(std::string& out, const Dictionary& members) {
    out += '{';
    bool first = true;
    // Members are written in their stored order, and repeated keys are all written.
    for (const Member& m : members) {
        if (!first) out += ',';
        first = false;
        WriteText(out, m.key);
        out += ':';
        WriteValue(out, m.value);
    }
    out += '}';
}

void WriteArray(std::string& out, const std::vector<Value>& values) {
    out += '[';
    bool first = true;
    for (const Value& v : values) {
        if (!first) out += ',';
        first = false;
        WriteValue(out, v);
    }
    out += ']';
}

void WriteValue(std::string& out, const Value& v) {
    switch (v.kind) {
        case Value::Kind::None:
            out += "null";
            break;
        case Value::Kind::Text:
            WriteText(out, v.text);
            break;
        case Value::Kind::Int:
            out += std::to_string(v.integer);
            break;
        case Value::Kind::Double: {
            if (!std::isfinite(v.number)) {
                out += "null";  // no JSON form
                break;
            }
            char buffer[32];
            // Gives the shortest text that reads back as the same number: 2.5 becomes "2.5" and
            // 2.0 becomes "2". The longest such text for a double fits in the buffer.
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v.number);
            out.append(buffer, ec == std::errc() ? end : buffer);
            break;
        }
        case Value::Kind::Bool:
            out += v.boolean ? "true" : "false";
            break;
        case Value::Kind::Object:
            WriteObject(out, v.object);
            break;
        case Value::Kind::Array:
            WriteArray(out, v.array);
            break;
    }
}

using engine::AppendUtf8;

// Reads within [p, end) of the text; every read moves p past what it read.
class Reader {
public:
    // The range is half-open, and positions count from the start of the whole text, also for
    // nested readers.
    Reader(std::string_view text, size_t p, size_t end) : _s(text), _p(p), _end(end) {}

    Dictionary Members() {
        Dictionary members;
        for (;;) {
            // Everything up to the next quote is skipped, commas and spaces included.
            size_t quote = _s.find('"', _p);
            if (quote == std::string_view::npos || quote >= _end) break;
            _p = quote;
            auto key = String();
            // A key that never ends leaves nothing readable after it, so the members found so far
            // are returned.
            if (!key) break;
            std::optional<Value> value;
            // Steps over the colon and spaces to the value.
            if (SkipToValue()) value = ReadValue();
            // Tested only after the value has been read; otherwise a string value would be taken
            // for the next key.
            if (key->empty()) continue;
            // An unreadable value keeps its key, with the same default Value that null gives.
            // Repeated keys are all kept: {"a":1,"a":2} yields two members.
            members.push_back({std::move(*key), value ? std::move(*value) : Value{}});
        }
        return members;
    }

    std::vector<Value> Values() {
        std::vector<Value> values;
        while (SkipToValue()) {
            // Unreadable elements are dropped, so later ones move up: [1,nul,2] yields 1 and 2.
            // The loop ends because ReadValue moves past at least one character each time.
            if (auto value = ReadValue()) values.push_back(std::move(*value));
        }
        return values;
    }

private:
    static bool StartsValue(char c) {
        return c == '{' || c == '[' || c == '"' || (c >= '0' && c <= '9') || c == '-' || c == 'n' ||
               c == 'f' || c == 't';
    }
    bool SkipToValue() {
        while (_p < _end && !StartsValue(_s[_p])) ++_p;
        return _p < _end;
    }

    // None when unreadable.
    std::optional<Value> ReadValue() {
        // Callers reach this through SkipToValue, so _p is inside the range and on a character
        // that starts a value.
        const char c = _s[_p];
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            size_t match = Matching(_p, c, close);
            if (match == std::string_view::npos) {
                // Without a closing bracket the rest can't be split reliably, so the outer loops
                // are made to stop too.
                _p = _end;
                return std::nullopt;
            }
            Reader inner(_s, _p + 1, match);
            // The outer reader resumes after the bracket, however much the inner one manages to
            // read. For "[1,2]" at 0 the match is 4, the inner range is 1 to 4 and reading goes on
            // at 5.
            _p = match + 1;
            return c == '{' ? Value::Object(inner.Members()) : Value::Array(inner.Values());
        }
        if (c == '"') {
            auto text = String();
            if (!text) return std::nullopt;
            return Value::Of(std::move(*text));
        }
        if (c == 'n' || c == 'f' || c == 't') {
            size_t start = _p;
            while (_p < _end && _s[_p] >= 'a' && _s[_p] <= 'z') ++_p;
            // The whole run of letters is compared, so "nullx" is unreadable and not a null with a
            // tail.
            std::string_view word = _s.substr(start, _p - start);
            if (word == "true") return Value::Of(true);
            if (word == "false") return Value::Of(false);
            if (word == "null") return Value{};
            return std::nullopt;
        }
        size_t start = _p;
        while (_p < _end && ((_s[_p] >= '0' && _s[_p] <= '9') || _s[_p] == '.' || _s[_p] == '-')) ++_p;
        std::string_view run = _s.substr(start, _p - start);
        // The dot alone decides the kind: "3.0" becomes a double, "3" an integer.
        if (run.find('.') != std::string_view::npos) {
            double number = 0;
            auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), number);
            if (ec != std::errc() || end != run.data() + run.size()) return std::nullopt;
            return Value::Of(number);
        }
        int32_t integer = 0;
        auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), integer);
        // The whole run must parse and fit 32 bits: "1-2" stops early and "2147483648" overflows,
        // so both are unreadable.
        if (ec != std::errc() || end != run.data() + run.size()) return std::nullopt;
        return Value::Of(integer);
    }

    // The closing character of the value opening at `open`, counting only those outside strings.
    size_t Matching(size_t open, char opening, char closing) const {
        // Only the one bracket pair is counted. In {"a":{"b":1}} the depth goes 1, 2, 1, 0, and
        // the last brace is returned.
        int depth = 0;
        bool inString = false;
        for (size_t i = open; i < _end; ++i) {
            const char c = _s[i];
            if (inString) {
                // The escaped character is skipped as well, so \" doesn't end the string.
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                inString = true;
            } else if (c == opening) {
                ++depth;
            } else if (c == closing && --depth == 0) {
                return i;
            }
        }
        return std::string_view::npos;
    }

    // A string opening at _p, escapes decoded; none when it never ends.
    std::optional<std::string> String() {
        std::string out;
        // Scanning uses its own index; _p moves only when the closing quote is found or through
        // Fail.
        size_t i = _p + 1;
        while (i < _end) {
            const char c = _s[i];
            if (c == '"') {
                _p = i + 1;
                return out;
            }
            if (c != '\\') {
                out += c;
                ++i;
                continue;
            }
            if (i + 1 >= _end) break;
            const char e = _s[i + 1];
            i += 2;
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    uint32_t code = 0;
                    if (i + 4 > _end) {
                        // Too few characters are left for four digits; the loop then ends and the
                        // string fails.
                        i = _end;
                        break;
                    }
                    auto [end, ec] = std::from_chars(_s.data() + i, _s.data() + i + 4, code, 16);
                    // All four characters must be hexadecimal, or the entire string is given up.
                    if (ec != std::errc() || end != _s.data() + i + 4) return Fail();
                    i += 4;
                    // A surrogate pair makes one character.
                    if (code >= 0xD800 && code < 0xDC00 && i + 6 <= _end && _s[i] == '\\' &&
                        _s[i + 1] == 'u') {
                        uint32_t low = 0;
                        auto [lowEnd, lowEc] = std::from_chars(_s.data() + i + 2, _s.data() + i + 6, low, 16);
                        // If the second escape isn't a low surrogate, i stays put and that escape
                        // is decoded by itself in the next pass.
                        if (lowEc == std::errc() && lowEnd == _s.data() + i + 6 && low >= 0xDC00 &&
                            low < 0xE000) {
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                            i += 6;
                        }
                    }
                    AppendUtf8(out, code);
                    break;
                }
                default:
                    // Unknown escapes lose the backslash and keep the letter.
                    out += e;  // \" \\ \/
            }
        }
        return Fail();
    }
    std::optional<std::string> Fail() {
        // Jumping to the end makes the loops in Members and Values finish instead of rescanning
        // the broken string.
        _p = _end;
        return std::nullopt;
    }

    // A view, not a copy: the text must outlive the reader.
    std::string_view _s;
    size_t _p;
    size_t _end;
};
}  // namespace

std::optional<std::string> DictionaryToJson(const std::optional<Dictionary>& dictionary) {
    // None stays none, distinct from an empty dictionary, which gives "{}".
    if (!dictionary) return std::nullopt;
    std::string out;
    WriteObject(out, *dictionary);
    return out;
}

std::string ArrayToJson(const std::vector<Value>& list) {
    std::string out;
    WriteArray(out, list);
    return out;
}

std::optional<Dictionary> JSONtoDictionary(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string& s = *text;
    // The size test comes first because front() and back() need a non-empty string. Nothing is
    // trimmed, so a leading space gives an empty dictionary; none is returned only for a none
    // input.
    if (s.size() < 2 || s.front() != '{' || s.back() != '}') return Dictionary{};
    // The outer braces are left out of the range: {"a":1} has 7 characters, so 1 to 6 is read.
    return Reader(s, 1, s.size() - 1).Members();
}

}  // namespace NotificationUtils
