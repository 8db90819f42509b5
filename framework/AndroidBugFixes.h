#pragma once
// Empty placeholder kept in scenes.
#include "engine/Behaviour.h"

class AndroidBugFixes : public engine::Behaviour {
public:
    void Awake() override {}
};
