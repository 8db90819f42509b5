/*
 * Clears run-wide state by handing the job to engine::RunReset.
 */
#include "RunState.h"
#include "engine/RunReset.h"

namespace testsupport {

void ResetRunState() {
    engine::RunReset::ResetAll();
}

}  // namespace testsupport
