#pragma once
// Switches its object off a given number of seconds after it is asked; each call counts alone.
#include "engine/Routine.h"
#include "framework/KorvMono.h"

class Desactivate : public KorvMono {
public:
    void DesactivateAfter(int sec);

private:
    engine::Routine DesactivateRoutine(int sec);
};
