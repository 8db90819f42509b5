#pragma once
// Test button that checks the reporting of unhandled errors: the error is logged and the game
// goes on.
#include "engine/Behaviour.h"

class ThrowMeAnException : public engine::Behaviour {
public:
    void CrashForMe();
};
