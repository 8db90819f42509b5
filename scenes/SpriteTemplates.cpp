#include "scenes/SpriteTemplates.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"

namespace scenes {

namespace {
void AddSprite(engine::GameObject* go, const engine::Json& description) {
    auto sprite = description.find("sprite");
    if (sprite == description.end() || !sprite->is_string()) return;
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = std::make_shared<engine::Sprite>(engine::Sprite{sprite->get<std::string>(), {}});
}

engine::GameObject* Build(const std::string& path, const std::string& name, engine::Transform* parent) {
    auto text = engine::Resources::LoadText(path);
    auto description = text ? engine::ParseJson(text->text) : std::nullopt;
    if (!description || !description->is_object()) {
        engine::Debug::LogError("The template \"" + path + "\" is missing or not a JSON object");
        return nullptr;
    }
    auto* go = engine::GameObject::Create(name, parent);
    AddSprite(go, *description);
    if (auto children = description->find("children");
        children != description->end() && children->is_array()) {
        for (const auto& child : *children) {
            if (!child.is_object()) continue;
            std::string childName = child.contains("name") && child["name"].is_string()
                                        ? child["name"].get<std::string>()
                                        : std::string("Child");
            AddSprite(engine::GameObject::Create(childName, go->transform()), child);
        }
    }
    return go;
}
}  // namespace

void RegisterSpriteTemplates(const std::string& folder) {
    for (const std::string& name : engine::Resources::ListFolder(folder)) {
        std::string path = folder + "/" + name;
        engine::Prefab::Register(
            path, [path, name](engine::Transform* parent) { return Build(path, name, parent); });
    }
}

}  // namespace scenes
