#include "EngineTest.h"

namespace testsupport {

void EngineTest::SetUp() {
    engine::Engine::Reset();
    engine::Application::Reset();
}

void EngineTest::TearDown() {
    engine::Engine::Reset();
    engine::Application::Reset();
}

}  // namespace testsupport
