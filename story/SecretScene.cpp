#include "story/SecretScene.h"

#include "engine/PlayerPrefs.h"
#include "player/SavesManager.h"

bool SecretScene::_serverChecked = false;

void SecretScene::CallbackFromServer(std::string value) {
    std::string key = SavesManager::Instance()->GetSaveId() + PLAYER_IMAGEGAIN;
    if (value.empty() || value == "false")
        engine::PlayerPrefs::DeleteKey(key);
    else
        engine::PlayerPrefs::SetString(key, std::move(value));
    _serverChecked = true;
}
