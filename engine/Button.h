#pragma once
// A push button: Press() is a tap on it, which raises onClick when the button takes input.
#include "engine/Delegate.h"
#include "engine/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    Event<> onClick;

    // False (and nothing raised) when the button does not take input.
    bool Press() {
        if (!IsInteractable()) return false;
        onClick.Invoke();
        return true;
    }
};

}  // namespace engine
