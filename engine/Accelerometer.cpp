/*
 * Holds the single reading shared by the static accessors and registers its zeroing with RunReset.
 */
#include "engine/Accelerometer.h"

#include "engine/RunReset.h"

namespace engine {

Vector3 Accelerometer::_acceleration{};

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::Accelerometer", engine::ResetStage::Engine,
                                &engine::Accelerometer::ResetForTests);
}  // namespace
