#pragma once
// Fixture for game code: a fresh engine and build settings held in memory (no content folder).
#include <memory>

#include "EngineTest.h"
#include "framework/ConfigSettingsAsset.h"

namespace testsupport {

class GameTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The settings the next ConfigSettings holder is made with; edit before first use.
    std::shared_ptr<ConfigSettingsAsset> settings;
};

}  // namespace testsupport
