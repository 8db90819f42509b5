#pragma once
// Object templates registered by resource path (the packaged game's prefabs). Instantiate
// builds a fresh copy in the active scene (or under a parent); it wakes like any new object.
// Load reads the template itself: built once, inactive, where no frame or lookup sees it, and
// kept until the template is registered again or cleared. Read it, never change or keep it.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Component;
class GameObject;
class Transform;

class Prefab {
public:
    // The builder creates the object (GameObject::Create) and returns it, or null on failure.
    using Builder = std::function<GameObject*(Transform* parent)>;

    static void Register(std::string path, Builder builder);
    static bool Exists(std::string_view path);
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
    // The template for reading (its components' sprites, its children), or null when none is
    // registered or its builder fails. Its behaviours never wake.
    static const GameObject* Load(std::string_view path);
    static void Clear();

    // Components a template names on a node ("components": ["SpriteController"]): the adder
    // attaches one to the object, so its creation hooks run then, inside Instantiate when the
    // copy is active. Names stay registered across Clear.
    using ComponentAdder = std::function<Component*(GameObject* go)>;
    static void RegisterComponent(std::string name, ComponentAdder adder);
    // The added component, or null for a name nobody registered.
    static Component* AddComponent(GameObject* go, std::string_view name);
};

}  // namespace engine
