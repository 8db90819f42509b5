/*
 * Folds the enabled groups from an object up through its parents into one answer, nearest first.
 */
#include "engine/CanvasGroup.h"

#include "engine/GameObject.h"

namespace engine {

namespace {
template <class F>
void WalkGroups(const GameObject* go, F&& visit) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // The visitor runs first, so a group that ignores its parents still counts itself;
            // later groups on the same object are then skipped too.
            if (!visit(*g) || g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

// With a null object or no enabled group, the result stays 1.
float CanvasGroup::GroupAlpha(const GameObject* go) {
    float a = 1;
    WalkGroups(go, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject* go) {
    bool allowed = true;
    WalkGroups(go, [&](const CanvasGroup& g) {
        if (!g.interactable) allowed = false;
        return allowed;
    });
    return allowed;
}

}  // namespace engine
