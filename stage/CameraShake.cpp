#include "stage/CameraShake.h"

void CameraShake::Shake(float s) {
    ++_shakeCount;
}
