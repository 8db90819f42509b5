/*
 * Turns the JSON files of a content folder into object trees, read afresh on each build.
 * Registration first gives Prefab the component names that files may use, then hands Build to the
 * folder registrar as the builder. Build reads one description and creates the root; Describe
 * fills a node in a fixed order: transform, sprite, children by recursion, then components. Pixel
 * density and sorting layer flow down the tree as parameters, so the builders share no state of
 * their own beyond the Prefab registry.
 */
#include "scenes/SpriteTemplates.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/SpriteRenderer.h"
#include "scenes/TemplateFiles.h"
#include "stage/CharacterInstance.h"
#include "stage/CharacterInstanceAnimation.h"
#include "stage/SpriteController.h"

namespace scenes {

namespace {
constexpr const char* kImageFolder = "Sprites/";

// Passed by value, so a node's overrides reach its own subtree and not its siblings. With 128 on
// the root and 64 on its first child, the second child still gets 128.
struct Inherited {
    float ppu = 100;
    std::string layer = "Default";
};

using templates::Number;
using templates::Text;

void AddSprite(engine::GameObject* go, const engine::Json& description, const Inherited& inherited,
               const std::string& templatePath) {
    auto sprite = description.find("sprite");
    if (sprite == description.end() || !sprite->is_string()) return;
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->sortingLayerName = inherited.layer;
    // Unlike the layer, the order is not inherited: a child without one gets 0 even under a parent
    // at 5. A fraction is cut, so 1.9 becomes 1.
    renderer->sortingOrder = static_cast<int>(Number(description, "order", 0));
    if (auto color = description.find("color"); color != description.end() && color->is_array()) {
        // Starts as opaque white so a short array works: [1, 0, 0] gives opaque red. An entry that
        // is not a number keeps its 1.
        float rgba[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < 4 && i < color->size(); ++i)
            if ((*color)[i].is_number()) rgba[i] = (*color)[i].get<float>();
        renderer->color = {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    std::string image = kImageFolder + sprite->get<std::string>();
    renderer->sprite = engine::Resources::LoadSprite(image, inherited.ppu);
    // An unreadable file was reported by Resources; a missing one is reported here.
    if (!renderer->sprite && !engine::Resources::ImageExists(image))
        engine::Debug::LogError("The template \"" + templatePath + "\" names the image \"" + image +
                                "\", which is missing");
}

void Describe(engine::GameObject* go, const engine::Json& description, Inherited inherited,
              const std::string& templatePath) {
    inherited.ppu = Number(description, "ppu", inherited.ppu);
    // A zero or negative density falls back to 100, not to the parent's value, and the children
    // then inherit that 100.
    if (!(inherited.ppu > 0)) inherited.ppu = 100;
    inherited.layer = Text(description, "layer", inherited.layer);
    engine::Transform* t = go->transform();
    t->localPosition = {Number(description, "x", 0), Number(description, "y", 0), 0};
    float scale = Number(description, "scale", 1);
    t->localScale = {scale, scale, 1};
    AddSprite(go, description, inherited, templatePath);
    if (auto children = description.find("children"); children != description.end() && children->is_array()) {
        for (const auto& child : *children) {
            if (!child.is_object()) continue;
            auto* c = engine::GameObject::Create(Text(child, "name", "Child"), t);
            // The child is finished, components included, before its "active" flag can switch it
            // off. The flag is read in this loop, so it has no effect on the root.
            Describe(c, child, inherited, templatePath);
            if (auto active = child.find("active"); active != child.end() && active->is_boolean() && !*active)
                c->SetActive(false);
        }
    }
    // Last, so their creation hooks see the whole subtree.
    if (auto components = description.find("components");
        components != description.end() && components->is_array()) {
        // Added in file order; an unknown name costs one error line and the rest are still added.
        for (const auto& name : *components) {
            if (!name.is_string()) continue;
            if (!engine::Prefab::AddComponent(go, name.get<std::string>()))
                engine::Debug::LogError("The template \"" + templatePath +
                                        "\" names the unknown component \"" + name.get<std::string>() + "\"");
        }
    }
}

void RegisterComponents() {
    engine::Prefab::RegisterComponent(
        "CharacterInstance", [](engine::GameObject* go) { return go->AddComponent<CharacterInstance>(); });
    engine::Prefab::RegisterComponent("CharacterInstanceAnimation", [](engine::GameObject* go) {
        return go->AddComponent<CharacterInstanceAnimation>();
    });
    engine::Prefab::RegisterComponent(
        "SpriteController", [](engine::GameObject* go) { return go->AddComponent<SpriteController>(); });
}

// An unreadable description returns null before any object is created, so no half-built root is
// left behind. The root's name comes from the caller; a "name" in the file's top level is not
// used.
engine::GameObject* Build(const std::string& path, const std::string& name, engine::Transform* parent) {
    auto description = templates::ReadDescription(path);
    if (!description) return nullptr;
    auto* go = engine::GameObject::Create(name, parent);
    Describe(go, *description, {}, path);
    return go;
}
}  // namespace

void RegisterSpriteTemplates(const std::string& folder) {
    RegisterComponents();
    templates::RegisterFolder(folder, Build);
}

}  // namespace scenes
