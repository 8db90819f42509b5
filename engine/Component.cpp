#include "engine/Component.h"

#include "engine/GameObject.h"

namespace engine {

const std::vector<std::unique_ptr<Component>>* Component::SiblingComponents() const {
    return _gameObject ? &_gameObject->components() : nullptr;
}

std::vector<Component*> Component::ComponentsInChildren(bool includeInactive) const {
    if (!_gameObject) return {};
    return _gameObject->GetComponentsInChildren<Component>(includeInactive);
}

void Component::CopyTo(GameObject&) const {}

}  // namespace engine
