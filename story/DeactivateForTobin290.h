#pragma once
// An inert scene component of the temporary events: nothing needs deactivating, and its start
// is the base component's alone.
#include "framework/KorvMono.h"

class DeactivateForTobin290 : public KorvMono {
public:
    static constexpr bool NeedsDeactivation = false;

    void Start() override;
};
