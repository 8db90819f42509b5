#include "stage/CameraShake.h"

#include "stage/StageCalls.h"
void CameraShake::Shake(float /*s*/) {
    StageCalls::Note("Shake");
    ++_shakeCount;
}
