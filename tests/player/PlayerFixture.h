#pragma once
// Game fixture with a real data folder (settings file and credential store).
#include <sys/stat.h>

#include <string>

#include "GameTest.h"
#include "TempDir.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProtectedStorage.h"
#include "framework/MyPlayerPrefs.h"
#include "platform/gamesservice/GamesService.h"
#include "platform/social/SocialLoginSdk.h"
#include "player/Energie.h"
#include "player/FBLinker.h"
#include "player/Joueur.h"
#include "player/SavesManager.h"
#include "player/UniqueId.h"

namespace testsupport {

class PlayerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::PlayerPrefs::SetDataFolder(data.Path());
        engine::ProtectedStorage::SetDataFolder(data.Path());
    }
    // As a new process would start: both stores read from disk again, no manager yet.
    void NewProcess() {
        engine::PlayerPrefs::ReloadForTests();
        engine::ProtectedStorage::SetDataFolder(data.Path());
        SavesManager::ResetForTests();
    }
    std::string SettingsFile() const { return TempDir::ReadFile(data / engine::PlayerPrefs::FileName); }
    std::string CredentialFile() const {
        return TempDir::ReadFile(data / engine::ProtectedStorage::FileName);
    }
    unsigned CredentialFileMode() const {
        struct stat st {};
        if (stat((data / engine::ProtectedStorage::FileName).c_str(), &st) != 0) return 0;
        return st.st_mode & 0777;
    }

    TempDir data;
};

}  // namespace testsupport
