#pragma once
// A map from text keys to loosely typed values that keeps the order in which keys were added:
// the parameters of an analytics event. A value is null, a text, a 32-bit integer, a boolean,
// an exact decimal or an enumeration value, which carries both its member name and its
// integer (back ends differ in which of the two they send).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Decimal.h"

namespace engine {

struct EnumValue {
    std::string name;
    int32_t value = 0;
    friend bool operator==(const EnumValue&, const EnumValue&) = default;
};

class Value {
public:
    enum class Kind { Null, Text, Integer, Boolean, Decimal, Enumeration };

    Value() = default;
    Value(std::nullptr_t) {}                                        // NOLINT
    Value(const char* text) : _v(std::string(text ? text : "")) {}  // NOLINT
    Value(std::string text) : _v(std::move(text)) {}                // NOLINT
    Value(std::string_view text) : _v(std::string(text)) {}         // NOLINT
    Value(int32_t number) : _v(number) {}                           // NOLINT
    Value(bool flag) : _v(flag) {}                                  // NOLINT
    Value(engine::Decimal number) : _v(number) {}                   // NOLINT
    Value(EnumValue member) : _v(std::move(member)) {}              // NOLINT
    // Other arithmetic types would convert silently to one of the above; say which one.
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, int32_t> &&
                                                !std::is_same_v<T, bool>>>
    Value(T) = delete;

    Kind kind() const { return static_cast<Kind>(_v.index()); }
    bool IsNull() const { return kind() == Kind::Null; }
    const std::string* Text() const { return std::get_if<std::string>(&_v); }
    std::string* Text() { return std::get_if<std::string>(&_v); }
    const int32_t* Integer() const { return std::get_if<int32_t>(&_v); }
    const bool* Boolean() const { return std::get_if<bool>(&_v); }
    const engine::Decimal* Decimal() const { return std::get_if<engine::Decimal>(&_v); }
    const EnumValue* Enumeration() const { return std::get_if<EnumValue>(&_v); }

    // The value's own text form: "" for null, the text, the integer in decimal, True or False,
    // the decimal's exact invariant text, the enumeration member's name.
    std::string ToString() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, std::string, int32_t, bool, engine::Decimal, EnumValue> _v;
};

class ValueMap {
public:
    using Entry = std::pair<std::string, Value>;

    ValueMap() = default;
    // Entries in order; a repeated key keeps its first value.
    ValueMap(std::initializer_list<Entry> entries);

    // Appends the key; false (and nothing changes) when it is already present.
    bool Add(std::string key, Value value);
    // Replaces the value of a present key in place, or appends the key.
    void Set(std::string key, Value value);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    const Value* Find(std::string_view key) const;

    void reserve(size_t n) { _entries.reserve(n); }
    // The entries, moved out; the map is left empty.
    std::vector<Entry> Release() && { return std::move(_entries); }
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

    // For people: {key: "text", count: 2, price: 3.49, flag: True, kind: NAME, none: null}.
    std::string Describe() const;

    friend bool operator==(const ValueMap&, const ValueMap&) = default;

private:
    std::vector<Entry> _entries;
};

}  // namespace engine
