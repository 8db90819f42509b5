#pragma once
// Marks an object for test builds only: outside them it deactivates itself at start.
#include "framework/KorvMono.h"

class DeactivateOnRelease : public KorvMono {
public:
    void Start() override;
};
