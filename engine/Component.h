#pragma once
// A component lives on one game object and dies with it.
#include <vector>

#include "engine/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

protected:
    Component() = default;

private:
    friend class GameObject;
    GameObject* _gameObject = nullptr;
};

}  // namespace engine
