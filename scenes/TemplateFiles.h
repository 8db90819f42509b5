#pragma once
// What the object templates described by content files share: reading a description's fields
// with a fallback for what is missing or of another kind, reading a description file, and
// registering one template per file of a content folder.
#include <optional>
#include <string>

#include "engine/Json.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace scenes::templates {

float Number(const engine::Json& d, const char* key, float fallback);
bool Flag(const engine::Json& d, const char* key, bool fallback);
std::string Text(const engine::Json& d, const char* key, std::string fallback);
// A [x, y] pair of numbers.
engine::Vector2 Pair(const engine::Json& d, const char* key, engine::Vector2 fallback);

// The description in the file at `path`: a JSON object; none, with one error line, when the file
// is missing or holds something else.
std::optional<engine::Json> ReadDescription(const std::string& path);

using Builder = engine::GameObject* (*)(const std::string& path, const std::string& name,
                                        engine::Transform* parent);
// One template "<folder>/<file name>" per file of the folder (no trailing '/'), built by `build`
// when instantiated; nothing for a missing folder.
void RegisterFolder(const std::string& folder, Builder build);

}  // namespace scenes::templates
