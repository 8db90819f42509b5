#pragma once
// The device's accelerometer in g along the screen's axes. Headless it reads what the front
// end or a test set, (0, 0, 0) by default.
#include "engine/Math.h"

namespace engine {

class Accelerometer {
public:
    static Vector3 acceleration() { return _acceleration; }
    static void SetAcceleration(Vector3 value) { _acceleration = value; }
    static void ResetForTests() { _acceleration = {}; }

private:
    static Vector3 _acceleration;
};

}  // namespace engine
