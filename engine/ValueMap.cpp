/*
 * Keeps entries in a plain vector, so insertion order is kept and each lookup is a linear scan by
 * key. Add and Set both keep keys unique, and the text forms are built from the value's kind.
 */
#include "engine/ValueMap.h"

#include <algorithm>

namespace engine {

std::string Value::ToString() const {
    // kind() is the variant's index cast to Kind, so the enumerators and the variant's
    // alternatives must stay in the same order.
    switch (kind()) {
        case Kind::Null:
            return {};
        case Kind::Text:
            return *Text();
        case Kind::Integer:
            return std::to_string(*Integer());
        case Kind::Boolean:
            return *Boolean() ? "True" : "False";
        case Kind::Decimal:
            return Decimal()->ToString();
        case Kind::Enumeration:
            return Enumeration()->name;
    }
    return {};
}

ValueMap::ValueMap(std::initializer_list<Entry> entries) {
    _entries.reserve(entries.size());
    for (const auto& [key, value] : entries) Add(key, value);
}

bool ValueMap::Add(std::string key, Value value) {
    if (Contains(key)) return false;
    _entries.emplace_back(std::move(key), std::move(value));
    return true;
}

void ValueMap::Set(std::string key, Value value) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.first == key; });
    if (it != _entries.end())
        it->second = std::move(value);
    else
        _entries.emplace_back(std::move(key), std::move(value));
}

const Value* ValueMap::Find(std::string_view key) const {
    // The pointer refers into the vector, so appending an entry may invalidate it.
    for (const auto& entry : _entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

std::string ValueMap::Describe() const {
    std::string text = "{";
    for (const auto& [key, value] : _entries) {
        // Anything beyond the opening brace means an entry was already written.
        if (text.size() > 1) text += ", ";
        text += key + ": ";
        // ToString gives an empty text for null, so null is spelled out here and differs from "".
        if (value.IsNull())
            text += "null";
        else if (value.Text())
            text += "\"" + *value.Text() + "\"";
        else
            text += value.ToString();
    }
    return text + "}";
}

}  // namespace engine
