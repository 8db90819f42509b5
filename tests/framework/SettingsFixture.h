#pragma once
// Fixture of the settings, preferences, configuration and language tests: the GameTest engine
// and in-memory settings, an empty store, default device facts, a content folder of its own,
// and none of the run-wide state a previous test left behind.
#include <string>

#include "GameTest.h"
#include "TempDir.h"
#include "engine/Device.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "framework/Config.h"
#include "framework/KorvLocalization.h"
#include "framework/i18n.h"
#include "ui/toolkit/UI_Confirm.h"

namespace testsupport {

class SettingsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Resources::SetContentRoot(content.Path());
    }

    // The packaged game's own content folder.
    static std::string GameContent() { return std::string(QUENDAL_SOURCE_DIR) + "/content"; }

    TempDir content;
};

}  // namespace testsupport
