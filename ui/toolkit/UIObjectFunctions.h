#pragma once
// Object switches that scene buttons and events bind to.
#include "framework/KorvMono.h"

class UIObjectFunctions : public KorvMono {
public:
    void SetActive(bool state);
    // Shows the object when it is not visible (even if only its parent hides it), else hides it.
    void SwitchDisplayState();
};
