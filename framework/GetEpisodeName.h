#pragma once
// The application title label: the display name, marked in test builds.
#include "engine/Behaviour.h"

class GetEpisodeName : public engine::Behaviour {
public:
    void Start() override;
};
