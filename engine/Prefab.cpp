#include "engine/Prefab.h"

#include <map>

#include "engine/GameObject.h"

namespace engine {

namespace {
std::map<std::string, Prefab::Builder, std::less<>>& Registry() {
    static auto* registry = new std::map<std::string, Prefab::Builder, std::less<>>();
    return *registry;
}
}  // namespace

void Prefab::Register(std::string path, Builder builder) {
    Registry()[std::move(path)] = std::move(builder);
}

bool Prefab::Exists(std::string_view path) {
    return Registry().count(path) > 0;
}

GameObject* Prefab::Instantiate(std::string_view path, Transform* parent) {
    auto it = Registry().find(path);
    if (it == Registry().end() || !it->second) return nullptr;
    Builder builder = it->second;  // the builder may register templates itself
    return builder(parent);
}

void Prefab::Clear() {
    Registry().clear();
}

}  // namespace engine
