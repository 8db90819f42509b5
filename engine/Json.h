#pragma once
// JSON for the engine: nlohmann's ordered JSON, which keeps keys in document order (reply
// checksums are computed over the text as it was written). Neither function throws.
// Read objects with find/contains/value: operator[] on a const object with a missing key is
// undefined behaviour.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects a document may have. Copying, comparing and writing a
// value recurse once per level, so a deeper one could exhaust the stack; nothing the game reads
// comes near it.
inline constexpr int MaxJsonDepth = 128;

// Whether the arrays and objects of `text` nest at most `limit` deep (strings are skipped, so
// brackets inside them do not count). Says nothing of whether the text is valid JSON.
bool JsonDepthWithin(std::string_view text, int limit = MaxJsonDepth) noexcept;

// nullopt for anything that is not exactly one JSON document, and for one nested deeper than
// MaxJsonDepth.
std::optional<Json> ParseJson(std::string_view text) noexcept;
// The same, and nullopt too when arrays and objects nest deeper than `maxDepth`: copying or
// writing out a value recurses once per level, so text from outside is bounded before it is
// read at all.
std::optional<Json> ParseJson(std::string_view text, int maxDepth) noexcept;
// The deepest nesting of arrays and objects in JSON text, strings skipped; read without recursion.
int JsonDepth(std::string_view text) noexcept;

// Compact when indent < 0. Invalid UTF-8 in strings is written as U+FFFD instead of throwing.
std::string DumpJson(const Json& value, int indent = -1) noexcept;

}  // namespace engine
