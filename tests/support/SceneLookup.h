#pragma once
// Finding what the scene builders placed, by name and path, as the builders name it: a fixture's
// base for the tests that drive the built scenes.
#include <string>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace testsupport {

struct SceneLookup {
    // An object of the built scenes, shown or hidden: the first of that name in the active
    // scene, else in the kept one, then the path below it. Null when either is missing.
    static engine::Transform* At(const std::string& root, const std::string& path = "") {
        for (engine::Scene* scene :
             {engine::SceneManager::GetActiveScene(), engine::SceneManager::KeptScene()})
            for (const auto& g : scene->objects())
                if (g->IsAlive() && g->name() == root)
                    return path.empty() ? g->transform() : g->transform()->Find(path);
        return nullptr;
    }
    // The component of that object; null when there is no such object or component.
    template <class T>
    static T* Get(const std::string& root, const std::string& path = "") {
        engine::Transform* t = At(root, path);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
};

}  // namespace testsupport
