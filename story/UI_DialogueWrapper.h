#pragma once
// A second layout of the dialogue box with the same setters and no typewriter; its operations
// are bound to a layout's controls.
#include "story/UI_DialogueBoxes.h"

class UI_DialogueWrapper : public UI_DialogueBoxes {
public:
    // Clears the choices only; a countdown goes on.
    void SetChoicesClear();
};
