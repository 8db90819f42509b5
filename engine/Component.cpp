/*
 * Holds the non-template lookups behind the header's component templates, which need GameObject
 * complete, and hands out the class numbers that ComponentCast indexes its cache by.
 */
#include "engine/Component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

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

uint32_t Component::AssignClassIndex() const {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, uint32_t> indexes;
    const std::lock_guard lock(mutex);
    // Threads that both saw index 0 can arrive here for one class; the second finds the first's
    // entry and returns the same number.
    const auto [at, added] = indexes.try_emplace(std::type_index(typeid(*this)), 0);
    if (added) at->second = static_cast<uint32_t>(indexes.size());  // from 1: 0 reads "not given"
    _classIndex.store(at->second, std::memory_order_relaxed);
    return at->second;
}

}  // namespace engine
