#pragma once
// A component lives on one game object and dies with it.
#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace engine {

class GameObject;
class Transform;
class Component;

// `dynamic_cast<T*>(c)`, for the component lookups every frame makes.
template <class T>
T* ComponentCast(Component* c);

class Component : public Object {
public:
    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;

    // Defined here, over non-template lookups, so every unit that calls them sees the
    // definition: GameObject.h cannot be included here (it needs Component complete).
    template <class T>
    T* GetComponent() const {
        if (const auto* all = SiblingComponents())
            for (auto& c : *all)
                if (c->IsAlive())
                    if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        for (Component* c : ComponentsInChildren(includeInactive))
            if (auto* t = ComponentCast<T>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : ComponentsInChildren(includeInactive))
            if (auto* t = ComponentCast<T>(c)) out.push_back(t);
        return out;
    }

    // Adds to `target` (the copy of this component's object that GameObject::Instantiate is
    // making) a new component with this one's settings. Kinds that do not override it are left
    // off the copy: a copy carries what can be copied, never a half-copied state.
    virtual void CopyTo(GameObject& target) const;

protected:
    Component() = default;

private:
    // The owner's component list (destroyed entries included), or null without an owner.
    const std::vector<std::unique_ptr<Component>>* SiblingComponents() const;
    // The live components of the owner and its subtree, depth-first, as GameObject walks them.
    std::vector<Component*> ComponentsInChildren(bool includeInactive) const;

    friend class GameObject;
    GameObject* _gameObject = nullptr;
};

// A dynamic_cast that misses compares class names as text, once per base class of the object,
// and lookups mostly miss. Whether a component is a T depends only on its own class, so for the
// kinds T derives from Component each thread remembers the answer for the classes it met last:
// two per set, so two classes of one object that fall in the same set do not evict each other
// at every lookup.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T> && requires(Component * p) { static_cast<T*>(p); }) {
        if (!c) return nullptr;
        struct Known {
            const std::type_info* type = nullptr;
            bool isT = false;
        };
        thread_local std::array<std::array<Known, 2>, 16> known;
        const std::type_info* type = &typeid(*c);
        auto& set = known[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 60];
        if (set[0].type != type) {
            // The last class met stays first; the one before it moves second.
            if (set[1].type == type)
                std::swap(set[0], set[1]);
            else
                set = {Known{type, dynamic_cast<T*>(c) != nullptr}, set[0]};
        }
        return set[0].isT ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);  // an interface beside Component
    }
}

}  // namespace engine
