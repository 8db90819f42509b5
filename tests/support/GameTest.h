#pragma once
// Fixture for game code: a fresh engine and build settings held in memory (no content folder).
#include <functional>
#include <memory>

#include "EngineTest.h"
#include "framework/ConfigSettingsAsset.h"

namespace testsupport {

class GameTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames until the condition holds: for work that waits on a loopback peer, whose
    // answer takes wall time. False when the limit passes first.
    bool StepUntil(const std::function<bool()>& condition, int limitMs = 5000);

    // The settings the next ConfigSettings holder is made with; edit before first use.
    std::shared_ptr<ConfigSettingsAsset> settings;
};

}  // namespace testsupport
