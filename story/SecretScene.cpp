#include "story/SecretScene.h"

#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "player/SavesManager.h"
#include "server/GetWWWCrypt.h"
#include "server/ServerRequest.h"
#include "story/Chapter.h"
#include "story/Progression.h"

bool SecretScene::_serverChecked = false;
std::optional<std::set<std::string>> SecretScene::_imageGains;
std::optional<SecretScene::AppInfos> SecretScene::_allInfos;

namespace {
std::string SaveKey() {
    return SavesManager::Instance()->GetSaveId() + SecretScene::PLAYER_IMAGEGAIN;
}
}  // namespace

SecretScene::SecretScene(std::string name, bool gained, std::weak_ptr<::Chapter> chapter, bool notify)
    : _textureName(std::move(name)), _chapter(std::move(chapter)) {
    SetUnlockState(gained, notify);
}

SecretScene::SecretScene(std::string name, bool gained, int32_t viralId, bool notify)
    : _textureName(std::move(name)), _viralId(viralId) {
    SetUnlockState(gained, notify);
}

void SecretScene::SetUnlockState(bool gained, bool notify) {
    _unlocked = gained;
    if (!notify) return;
    OnStateChange.Invoke();
    _notificationsHandler->AddNotification(std::make_shared<Notification>(gained ? "Unlocked" : "Locked"));
}

std::string SecretScene::ToString() const {
    std::string out = "SecretScene: " + _textureName + " Unlocked: " + (_unlocked ? "True" : "False");
    if (auto chapter = _chapter.lock())
        return out + " Chapter: " + std::to_string(chapter->AbsoluteConfigId());
    return out + " ViralId: " + std::to_string(_viralId);
}

SecretScene::AppInfos SecretScene::GetAllSecretScenesAppInfos() {
    if (!_allInfos) {
        _allInfos.emplace();
        std::set<std::string> names;
        for (const auto& [name, chapter] : Progression::ReadStoryTable(ImageTableName, "name", "chapitre"))
            if (!name.empty() && names.insert(name).second) _allInfos->emplace_back(name, chapter);
    }
    int32_t last = Progression::MainStoryLastChapterId();
    AppInfos infos;
    for (const auto& entry : *_allInfos)
        if (entry.second <= last) infos.push_back(entry);
    return infos;
}

void SecretScene::ReadPlayerPrefs() {
    if (_imageGains || !HaveReceivedImageGains()) return;
    _imageGains.emplace();
    std::string list = engine::PlayerPrefs::GetString(SaveKey(), "");
    size_t from = 0;
    while (true) {
        size_t at = list.find(',', from);
        _imageGains->insert(list.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
}

bool SecretScene::HaveReceivedImageGains() {
    return engine::PlayerPrefs::HasKey(SaveKey());
}

bool SecretScene::HaveImageGain(const std::string& name) {
    return _imageGains && _imageGains->contains(name);
}

void SecretScene::UpdatePlayerStatsFromServer(Action action) {
    if (_serverChecked) {
        if (action) action();
        return;
    }
    _serverChecked = true;
    ServerRequest request = ServerRequest::ImageGainGet();
    GetWWWCrypt::GetInstance()->POST(
        request.url, request.fields,
        [action](const engine::Json&) {
            if (action) action();
        },
        nullptr, request.addPlayerId);
}

void SecretScene::CallbackFromServer(std::string value) {
    std::string key = SaveKey();
    if (value.empty() || value == "false")
        engine::PlayerPrefs::DeleteKey(key);
    else
        engine::PlayerPrefs::SetString(key, std::move(value));
    _imageGains.reset();
    ReadPlayerPrefs();
    _serverChecked = true;
}
