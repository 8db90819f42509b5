#pragma once
// A scene object: name, active flag, a Transform and components. Its scene owns it.
// Destroying it destroys its children and components; everyone else holds engine::Ref.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Scene;

namespace detail {
// Whether T has its own Update (LateUpdate), not Behaviour's empty one. When the name is not
// reachable from here (overloaded, or an override that is not public) it is assumed to.
template <class T>
constexpr bool HasOwnUpdate() {
    if constexpr (!std::is_base_of_v<Behaviour, T>)
        return false;
    else if constexpr (requires { &T::Update; })
        return !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
    else
        return true;
}
template <class T>
constexpr bool HasOwnLateUpdate() {
    if constexpr (!std::is_base_of_v<Behaviour, T>)
        return false;
    else if constexpr (requires { &T::LateUpdate; })
        return !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
    else
        return true;
}
}  // namespace detail

class GameObject : public Object {
public:
    // A new object in the active scene (or in the parent's scene), active, at the origin.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    ~GameObject() override;
    // A copy of `original` and its subtree under `parent` (null: a root of the active scene, or
    // of the parent's scene): names, tags, active flags, local positions, scales and rotations,
    // and every component that knows how to copy itself (Component::CopyTo). Built switched off
    // and then given the original's active flag, so its behaviours wake with their settings.
    static GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

    Transform* transform() const { return _transform; }
    Scene* scene() const { return _scene; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return IsAlive() && _activeInHierarchy; }
    void SetActive(bool value);

    std::string tag;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned), detail::HasOwnUpdate<T>(), detail::HasOwnLateUpdate<T>());
        return raw;
    }

    // The object's T, added when it has none.
    template <class T>
    T* GetOrAddComponent() {
        if (T* found = GetComponent<T>()) return found;
        return AddComponent<T>();
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (c->IsAlive())
                if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (c->IsAlive())
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first, this object first; inactive objects only when asked.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(this, includeInactive, out);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = _transform; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }

    // Lookups over the loaded scenes (kept scene included), active objects only.
    static GameObject* Find(std::string_view name);
    template <class T>
    static T* FindObjectOfType() {
        T* found = nullptr;
        ForEachLoaded([&](GameObject* go) {
            if (found || !go->activeInHierarchy()) return;
            found = go->GetComponent<T>();
        });
        return found;
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        ForEachLoaded([&](GameObject* go) {
            if (!includeInactive && !go->activeInHierarchy()) return;
            for (auto* c : go->GetComponents<T>()) out.push_back(c);
        });
        return out;
    }

    // Moves a root object (and its subtree) to the scene that survives scene loads.
    static void DontDestroyOnLoad(GameObject* go);

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

private:
    friend class Object;
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    friend class Engine;

    GameObject() = default;
    void Attach(std::unique_ptr<Component> component, bool hasUpdate, bool hasLateUpdate);
    // Recomputes the cached activeInHierarchy of this object and, where it changed, its subtree.
    void RefreshActiveInHierarchy();
    void Wake(Behaviour* b);
    void ActivationChanged(bool nowActive);
    static void ForEachLoaded(const std::function<void(GameObject*)>& fn);
    void DestroyNow();  // hooks, cut refs (children first), recursively
    void DestroyComponentNow(Component* c);
    void CollectSubtree(std::vector<GameObject*>& out);  // this object, then its descendants
    static void CopyTree(const GameObject& original, GameObject& copy, const GameObject* root);

    template <class T>
    static void CollectInChildren(const GameObject* go, bool includeInactive, std::vector<T*>& out) {
        if (!go->IsAlive()) return;
        if (!includeInactive && !go->activeInHierarchy()) return;
        for (auto& c : go->_components)
            if (c->IsAlive())
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        for (Transform* child : go->_transform->children())
            CollectInChildren<T>(child->gameObject(), includeInactive, out);
    }

    Transform* _transform = nullptr;
    Scene* _scene = nullptr;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;  // cached: this and every ancestor active; kept on change
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace engine
