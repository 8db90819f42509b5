#include "engine/Random.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}
}  // namespace

float Random::Range(float min, float max) {
    if (min > max) std::swap(min, max);
    if (min == max) return min;
    // uniform_real_distribution leaves out its upper end; the next float up brings it in.
    std::uniform_real_distribution<float> d(min, std::nextafter(max, max + 1));
    return std::min(d(Generator()), max);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Generator());
}

void Random::InitState(uint32_t seed) {
    Generator().seed(seed);
}

}  // namespace engine
