#pragma once
// Game fixture with a real data folder (settings file and credential store) and the save
// manager, the linkers and the session statics back to a fresh process.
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
        ResetStatics();
    }
    void TearDown() override {
        ResetStatics();
        engine::ProtectedStorage::SetDataFolder({});
        GameTest::TearDown();
    }
    static void ResetStatics() {
        SavesManager::ResetForTests();
        Energie::storyStep = {};
        Joueur::advertisingId.reset();
        UniqueId::id.clear();
        UniqueId::idHash.clear();
        UniqueId::idShort.clear();
        platform::SocialLoginSdk::ResetForTests();
        platform::GamesService::ResetForTests();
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
