#pragma once
// Empty placeholder kept in scenes.
#include "engine/Behaviour.h"

class TestCompression : public engine::Behaviour {
public:
    void Start() override {}
    void Update() override {}
};
