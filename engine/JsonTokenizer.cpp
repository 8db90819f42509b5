#include "engine/JsonTokenizer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace engine {

simdjson::error_code JsonTokenizer::Parse(std::string_view text, simdjson::dom::element& root,
                                          size_t maxDepth, std::string_view open, std::string_view close) {
    const size_t length = open.size() + text.size() + close.size();
    const size_t needed = length + simdjson::SIMDJSON_PADDING;
    if (needed > _capacity) {
        const size_t capacity = std::max(needed, _capacity + _capacity / 2);
        _text = std::make_unique_for_overwrite<char[]>(capacity);
        _capacity = capacity;
    }
    char* at = _text.get();
    size_t filled = 0;
    for (std::string_view part : {open, text, close}) {
        if (part.empty()) continue;  // an empty view may have no data at all
        std::memcpy(at + filled, part.data(), part.size());
        filled += part.size();
    }
    std::memset(at + length, 0, simdjson::SIMDJSON_PADDING);
    if (_parser.max_depth() != maxDepth) {
        if (auto error = _parser.allocate(std::max(_parser.capacity(), length), maxDepth)) return error;
    }
    return _parser.parse(at, length, /*realloc_if_needed=*/false).get(root);
}

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Objects up to this many members find a repeated name by comparing with the members before;
// larger ones through a hash table of member indices, so reading stays linear.
constexpr size_t kScannedMembers = 8;
constexpr uint32_t kFree = UINT32_MAX;

class Builder {
public:
    explicit Builder(int maxDepth) : _maxDepth(maxDepth) {}

    // `depth` is the level a container at this place opens (the root's is 1).
    bool Build(element value, Json& out, int depth) {
        switch (value.type()) {
            case element_type::ARRAY: {
                if (depth > _maxDepth) return false;
                simdjson::dom::array array = value.get_array().value_unsafe();
                out = Json::array();
                auto& items = out.get_ref<Json::array_t&>();
                items.reserve(array.size());
                for (element item : array) {
                    items.emplace_back();
                    if (!Build(item, items.back(), depth + 1)) return false;
                }
                return true;
            }
            case element_type::OBJECT:
                return depth <= _maxDepth && BuildObject(value.get_object().value_unsafe(), out, depth);
            case element_type::STRING:
                out = Json::string_t(value.get_string().value_unsafe());
                return true;
            case element_type::INT64: {
                const int64_t v = value.get_int64().value_unsafe();
                if (v >= 0)
                    out = static_cast<Json::number_unsigned_t>(v);
                else
                    out = static_cast<Json::number_integer_t>(v);
                return true;
            }
            case element_type::UINT64:
                out = static_cast<Json::number_unsigned_t>(value.get_uint64().value_unsafe());
                return true;
            case element_type::DOUBLE:
                out = static_cast<Json::number_float_t>(value.get_double().value_unsafe());
                return true;
            case element_type::BOOL:
                out = value.get_bool().value_unsafe();
                return true;
            case element_type::NULL_VALUE:
                out = nullptr;
                return true;
        }
        return false;
    }

private:
    bool BuildObject(simdjson::dom::object object, Json& out, int depth) {
        out = Json::object();
        auto& members = out.get_ref<Json::object_t&>();
        const size_t count = object.size();  // a hint: the count saturates on huge objects
        members.reserve(count);
        if (count <= kScannedMembers) {
            for (auto field : object) {
                Json* slot = nullptr;
                for (auto& member : members)
                    if (SameName(member.first, field.key)) {
                        slot = &member.second;
                        break;
                    }
                if (!slot) slot = &Append(members, field.key);
                if (!Build(field.value, *slot, depth + 1)) return false;
            }
            return true;
        }
        std::vector<Entry>& table = Table(depth, count);
        for (auto field : object) {
            if ((members.size() + 1) * 2 > table.size()) Rehash(table, members);
            const size_t mask = table.size() - 1;
            const size_t hash = std::hash<std::string_view>{}(field.key);
            const uint32_t tag = Tag(hash);
            size_t at = hash & mask;
            Json* slot = nullptr;
            for (; table[at].index != kFree; at = (at + 1) & mask)
                if (table[at].tag == tag && SameName(members.begin()[table[at].index].first, field.key)) {
                    slot = &members.begin()[table[at].index].second;
                    break;
                }
            if (!slot) {
                table[at] = {static_cast<uint32_t>(members.size()), tag};
                slot = &Append(members, field.key);
            }
            if (!Build(field.value, *slot, depth + 1)) return false;
        }
        return true;
    }

    // Most names differ in length or first letter: tell those apart without calling memcmp.
    static bool SameName(const std::string& a, std::string_view b) {
        return a.size() == b.size() && (b.empty() || (a[0] == b[0] && a == b));
    }

    static Json& Append(Json::object_t& members, std::string_view key) {
        members.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
        return members.back().second;
    }

    // A member's index with bits of its name's hash: names that only share a slot (many share
    // a length and a first letter, "PHRASE_1_1_7" and "PHRASE_1_1_8") are told apart without
    // comparing their text.
    struct Entry {
        uint32_t index = kFree;
        uint32_t tag = 0;
    };
    static uint32_t Tag(size_t hash) { return static_cast<uint32_t>(hash >> 32); }

    // The table of the object open at `depth`, emptied and sized for `count` members.
    std::vector<Entry>& Table(int depth, size_t count) {
        if (_tables.size() <= static_cast<size_t>(depth)) _tables.resize(static_cast<size_t>(depth) + 1);
        std::vector<Entry>& table = _tables[static_cast<size_t>(depth)];
        size_t size = 16;
        while (size < count * 2) size *= 2;
        table.assign(size, Entry{});
        return table;
    }

    static void Rehash(std::vector<Entry>& table, const Json::object_t& members) {
        table.assign(table.size() * 2, Entry{});
        const size_t mask = table.size() - 1;
        for (size_t i = 0; i < members.size(); ++i) {
            const size_t hash =
                std::hash<std::string_view>{}(members.begin()[static_cast<std::ptrdiff_t>(i)].first);
            size_t at = hash & mask;
            while (table[at].index != kFree) at = (at + 1) & mask;
            table[at] = {static_cast<uint32_t>(i), Tag(hash)};
        }
    }

    const int _maxDepth;
    // One table per depth. A deque: an object nested deeper adds its table while the outer
    // object's is still in use, and growing a deque at its end keeps the others in place.
    std::deque<std::vector<Entry>> _tables;
};

}  // namespace

bool BuildJson(simdjson::dom::element value, Json& out, int maxDepth) {
    Builder builder(maxDepth);
    return builder.Build(value, out, 1);
}

}  // namespace engine
