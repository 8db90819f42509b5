/*
 * Resets run-wide state both before and after each test body.
 */
#include "EngineTest.h"

#include "RunState.h"

namespace testsupport {

void EngineTest::SetUp() {
    ResetRunState();
}

void EngineTest::TearDown() {
    ResetRunState();
}

}  // namespace testsupport
