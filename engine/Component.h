#pragma once
// A component lives on one game object and dies with it.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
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

    // A small number naming this object's class, the same for every object of the class: given
    // at the class's first lookup, so it depends on the order classes are met, never on where
    // the program was loaded.
    uint32_t ClassIndex() const {
        const uint32_t index = _classIndex.load(std::memory_order_relaxed);
        return index ? index : AssignClassIndex();
    }

protected:
    Component() = default;

private:
    // The owner's component list (destroyed entries included), or null without an owner.
    const std::vector<std::unique_ptr<Component>>* SiblingComponents() const;
    // The live components of the owner and its subtree, depth-first, as GameObject walks them.
    std::vector<Component*> ComponentsInChildren(bool includeInactive) const;

    uint32_t AssignClassIndex() const;

    friend class GameObject;
    GameObject* _gameObject = nullptr;
    mutable std::atomic<uint32_t> _classIndex{0};  // 0 until the first lookup
};

// A dynamic_cast that misses compares class names as text, once per base class of the object,
// and lookups mostly miss. Whether a component is a T depends only on its own class, so for the
// kinds T derives from Component the answer is kept per class index: one entry per class, none
// shared, so no layout of the program makes two classes evict each other. Entries are written
// once with the same value by any thread that computes them.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T> && requires(Component * p) { static_cast<T*>(p); }) {
        if (!c) return nullptr;
        constexpr int8_t kUnknown = 0, kIsT = 1, kNotT = -1;
        static std::array<std::atomic<int8_t>, 1024> known{};
        const uint32_t index = c->ClassIndex();
        if (index >= known.size()) return dynamic_cast<T*>(c);  // more classes than any build has
        int8_t answer = known[index].load(std::memory_order_relaxed);
        if (answer == kUnknown) {
            answer = dynamic_cast<T*>(c) ? kIsT : kNotT;
            known[index].store(answer, std::memory_order_relaxed);
        }
        return answer == kIsT ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);  // an interface beside Component
    }
}

}  // namespace engine
