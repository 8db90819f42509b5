#pragma once
// Run-wide state: the statics that outlive scenes, and so one test, inside a test process.
// Every fixture calls ResetRunState at its start and its end, so each test meets the state of a
// fresh process whatever ran before it. The engine's state is reset here; each layer above adds
// the reset of its own statics with AddRunStateReset (the game's list is in RunState.cpp).
namespace testsupport {

void ResetRunState();

// Called by ResetRunState after the engine's own resets, in the order added.
void AddRunStateReset(void (*reset)());

}  // namespace testsupport
