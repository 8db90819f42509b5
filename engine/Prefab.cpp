/*
 * Maps paths to builder functions and names to component adders. Instantiate runs the builder on
 * each call, while Load runs it once under the template root and hands out that same object until
 * it is destroyed or its path registered again. Both maps are made on first use, so registration
 * works from static initialisers in other files.
 */
#include "engine/Prefab.h"

#include <map>

#include "engine/GameObject.h"
#include "engine/RunReset.h"
#include "engine/Scene.h"

namespace engine {

namespace {
struct Entry {
    Prefab::Builder builder;
    Ref<GameObject> loaded;  // absent until read, and again once the scenes are reset
};
std::map<std::string, Entry, std::less<>>& Registry() {
    static auto* registry = new std::map<std::string, Entry, std::less<>>();
    return *registry;
}
std::map<std::string, Prefab::ComponentAdder, std::less<>>& Components() {
    static auto* components = new std::map<std::string, Prefab::ComponentAdder, std::less<>>();
    return *components;
}
}  // namespace

void Prefab::Register(std::string path, Builder builder) {
    Entry& entry = Registry()[std::move(path)];
    // The old template came from the old builder; destroying it makes the next Load build with the
    // new one.
    if (GameObject* old = entry.loaded.get()) Object::Destroy(old);
    entry.loaded.reset();
    entry.builder = std::move(builder);
}

bool Prefab::Exists(std::string_view path) {
    return Registry().count(path) > 0;
}

GameObject* Prefab::Instantiate(std::string_view path, Transform* parent) {
    auto it = Registry().find(path);
    if (it == Registry().end() || !it->second.builder) return nullptr;
    Builder builder = it->second.builder;  // the builder may register templates itself
    return builder(parent);
}

const GameObject* Prefab::Load(std::string_view path) {
    auto it = Registry().find(path);
    if (it == Registry().end() || !it->second.builder) return nullptr;
    // A destroyed template reads as null through its Ref, so Load builds it again.
    if (GameObject* loaded = it->second.loaded.get()) return loaded;
    Builder builder = it->second.builder;
    Transform* root = SceneManager::TemplateRoot();
    GameObject* built = builder(root);
    if (!built) return nullptr;
    // A builder that ignored its parent still yields a template, kept out of the frame.
    if (built->transform()->root() != root) built->transform()->SetParent(root);
    it = Registry().find(path);  // the builder may have registered templates
    // If the path was removed meanwhile, the object is still returned but not remembered.
    if (it != Registry().end()) it->second.loaded = built;
    return built;
}

// Destroys the templates before dropping the entries that point to them; the component adders stay
// registered.
void Prefab::Clear() {
    for (auto& [path, entry] : Registry())
        if (GameObject* loaded = entry.loaded.get()) Object::Destroy(loaded);
    Registry().clear();
}

void Prefab::RegisterComponent(std::string name, ComponentAdder adder) {
    Components()[std::move(name)] = std::move(adder);
}

Component* Prefab::AddComponent(GameObject* go, std::string_view name) {
    auto it = Components().find(name);
    if (!go || it == Components().end() || !it->second) return nullptr;
    return it->second(go);
}

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::Prefab", engine::ResetStage::Engine, &engine::Prefab::Clear);
}  // namespace
