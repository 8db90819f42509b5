#pragma once
// A component lives on one game object and dies with it.
#include <memory>
#include <vector>

#include "engine/Object.h"

namespace engine {

class GameObject;
class Transform;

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
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        for (Component* c : ComponentsInChildren(includeInactive))
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : ComponentsInChildren(includeInactive))
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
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

}  // namespace engine
