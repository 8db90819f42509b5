/*
 * Moves an object's renderers to a sorting layer: the descendants keep their order within the
 * layer, and the object's own renderer also gets a new one.
 */
#include "stage/LayerSorting.h"

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"

namespace {
// A sprite or particle renderer: the first the object carries. False without one.
bool SetLayer(engine::GameObject* go, const std::string& name, const int* order) {
    if (auto* sprite = go->GetComponent<engine::SpriteRenderer>()) {
        sprite->sortingLayerName = name;
        // A null order means the renderer keeps the one it has; the recursive walk relies on this
        // to preserve the stacking among the children.
        if (order) sprite->sortingOrder = *order;
        return true;
    }
    if (auto* particles = go->GetComponent<engine::ParticleSystemRenderer>()) {
        particles->sortingLayerName = name;
        if (order) particles->sortingOrder = *order;
        return true;
    }
    return false;
}
}  // namespace

void LayerSorting::ChangeLayer(engine::GameObject* go, const std::string& name, int depth) {
    if (!go) return;
    // The walk starts at the children and never touches the root, so the root is set separately
    // below.
    ChangeLayersRecursively(go->transform(), name);
    SetLayer(go, name, &depth);
}

void LayerSorting::ChangeLayersRecursively(engine::Transform* trans, const std::string& name) {
    if (!trans) return;
    for (engine::Transform* child : trans->children()) {
        SetLayer(child->gameObject(), name, nullptr);
        ChangeLayersRecursively(child, name);
    }
}
