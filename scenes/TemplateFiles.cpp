/*
 * Turns JSON content files into registered templates. The typed readers return a field only when
 * it exists with the right kind, so a bad field costs its default and not the whole template.
 * RegisterFolder defers all building to instantiation.
 */
#include "scenes/TemplateFiles.h"

#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"

namespace scenes::templates {

float Number(const engine::Json& d, const char* key, float fallback) {
    auto it = d.find(key);
    return it != d.end() && it->is_number() ? it->get<float>() : fallback;
}

bool Flag(const engine::Json& d, const char* key, bool fallback) {
    auto it = d.find(key);
    return it != d.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string Text(const engine::Json& d, const char* key, std::string fallback) {
    auto it = d.find(key);
    return it != d.end() && it->is_string() ? it->get<std::string>() : fallback;
}

engine::Vector2 Pair(const engine::Json& d, const char* key, engine::Vector2 fallback) {
    auto it = d.find(key);
    // The size is checked before indexing, and the pair is taken whole or not at all: [4, "5"]
    // gives the fallback, not x = 4.
    if (it != d.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
        return {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return fallback;
}

std::optional<engine::Json> ReadDescription(const std::string& path) {
    auto text = engine::Resources::LoadText(path);
    // A missing file and unparsable text both end as an empty optional, so one test covers them.
    auto description = text ? engine::ParseJson(text->text) : std::nullopt;
    if (!description || !description->is_object()) {
        engine::Debug::LogError("The template \"" + path + "\" is missing or not a JSON object");
        return std::nullopt;
    }
    return description;
}

void RegisterFolder(const std::string& folder, Builder build) {
    for (const std::string& name : engine::Resources::ListFolder(folder)) {
        std::string path = folder;
        path.append("/").append(name);
        // Captures copies, since the builder runs after this loop's strings are gone.
        engine::Prefab::Register(
            path, [path, name, build](engine::Transform* parent) { return build(path, name, parent); });
    }
}

}  // namespace scenes::templates
