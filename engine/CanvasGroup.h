#pragma once
// Alpha and pointer input of a whole UI subtree. Groups multiply down the tree; a group that
// ignores its parents starts over. A non-interactable group makes every control below it
// refuse input; one that does not block raycasts lets pointer hits pass through.
#include "engine/Behaviour.h"

namespace engine {

class GameObject;

class CanvasGroup : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Combined alpha of the enabled groups on the object and above it.
    static float GroupAlpha(const GameObject* go);
    // False when an enabled group on the object or above it is not interactable.
    static bool GroupsAllowInteraction(const GameObject* go);
};

}  // namespace engine
