/*
 * Defines the shared call list and registers its clearing for Game resets.
 */
#include "stage/StageCalls.h"

#include "engine/RunReset.h"

std::vector<std::string> StageCalls::_calls;

namespace {
const engine::RunReset runReset("StageCalls", engine::ResetStage::Game, &StageCalls::ResetForTests);
}  // namespace
