#pragma once
// Run-wide state: the statics that outlive scenes, and so one test, inside a test process.
// Every fixture calls ResetRunState at its start and its end, so each test meets the state of a
// fresh process whatever ran before it. Each static registers its own reset beside it
// (engine/RunReset.h), so the list holds whatever the program links.
namespace testsupport {

void ResetRunState();

}  // namespace testsupport
