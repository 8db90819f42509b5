/*
 * Switches the component's own object on, off, or to the opposite state.
 */
#include "ui/toolkit/UIObjectFunctions.h"

void UIObjectFunctions::SetActive(bool state) {
    gameObject()->SetActive(state);
}

void UIObjectFunctions::SwitchDisplayState() {
    gameObject()->SetActive(!gameObject()->activeInHierarchy());
}
