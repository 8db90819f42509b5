#pragma once
// The root of a UI tree. Canvases draw in ascending sorting order; a nested canvas draws with
// its parent's unless it overrides the sorting.
#include "engine/Behaviour.h"

namespace engine {

class Canvas : public Behaviour {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;
    // Screen pixels per canvas unit.
    float scaleFactor = 1;
};

}  // namespace engine
