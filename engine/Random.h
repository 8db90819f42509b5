#pragma once
// The engine's random numbers: one generator for the main thread, seeded from the device at
// start; tests may seed it to replay a sequence.
#include <cstdint>

namespace engine {

class Random {
public:
    // Uniform in [min, max], both ends included (the ends may come in either order).
    static float Range(float min, float max);
    // Uniform in [min, max) for whole numbers; min when the range is empty.
    static int Range(int min, int max);
    static void InitState(uint32_t seed);
};

}  // namespace engine
