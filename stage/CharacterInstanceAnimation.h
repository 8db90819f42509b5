#pragma once
// A character's own animation: nothing to do yet on its first frame or after.
#include "framework/KorvMono.h"

class CharacterInstanceAnimation : public KorvMono {
public:
    void Start() override {}
    void Update() override {}
};
