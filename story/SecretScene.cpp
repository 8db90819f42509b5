/*
 * Tracks which album images the player holds and supplies each image's picture and captions. An
 * image object has its own unlocked flag, while the set of gained names is static, a copy in
 * memory of the current save's stored list. A gain goes through SetUnlockState into both;
 * CallbackFromServer merges the server's names into the list and has the set read again. Functions
 * that load or write the set first call FollowProfileSwitch, which drops it when the active save
 * has changed. HaveImageGain looks at the set alone and loads nothing, so ReadPlayerPrefs has to
 * come first.
 */
#include "story/SecretScene.h"

#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/RunReset.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "framework/ExtensionMethods.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "player/SavesManager.h"
#include "server/GetWWWCrypt.h"
#include "server/ServerRequest.h"
#include "story/Chapter.h"
#include "story/Progression.h"
#include "story/Season.h"

bool SecretScene::_updatedFromServer = false;
// Unset differs from empty: ReadPlayerPrefs loads while it is unset, and leaves it unset when the
// device holds no list.
std::optional<std::set<std::string>> SecretScene::_imageGains;
std::optional<SecretScene::AppInfos> SecretScene::_allInfos;
std::optional<SecretScene::SpriteTable> SecretScene::_allSprites;
std::weak_ptr<SavesManager> SecretScene::_followedSaves;
std::string SecretScene::_followedSaveId;

namespace {
std::string SaveId() {
    return SavesManager::Instance()->GetSaveId();
}

std::string SaveKey() {
    return SavesManager::SaveKey(SaveId(), KorvPlayerPrefs::PLAYER_IMAGEGAIN);
}

// The save's list, else the list stored before save profiles existed; "" when neither.
std::string StoredList() {
    return SavesManager::GetSaveString(SaveId(), KorvPlayerPrefs::PLAYER_IMAGEGAIN, "", true);
}

bool HasStoredList() {
    return MyPlayerPrefs::HasKey(SaveKey()) || MyPlayerPrefs::HasKey(KorvPlayerPrefs::PLAYER_IMAGEGAIN);
}

std::string WithX(std::string text, const std::string& x) {
    ExtensionMethods::Replace(text, "{X}", x);
    return text;
}

// The chapter as the texts name it: the first chapter of the story is the tutorial, which has
// no number (its relative id is 0), as the chapter's own popups say.
std::string ChapterNumber(const Chapter* chapter) {
    if (chapter && chapter->AbsoluteConfigId() == 1) return i18n::Translate("TUTORIAL");
    return std::to_string(chapter ? chapter->RelativeSeasonId() : 0);
}

std::shared_ptr<engine::Sprite> ChildSprite(const engine::GameObject* go, size_t index) {
    const auto& children = go->transform()->children();
    if (index >= children.size()) return nullptr;
    auto* renderer = children[index]->gameObject()->GetComponent<engine::SpriteRenderer>();
    return renderer ? renderer->sprite : nullptr;
}
}  // namespace

// With notify the event fires inside the constructor, before anyone can have subscribed to this
// object; the badge is what remains for later readers.
SecretScene::SecretScene(std::string name, bool gained, std::weak_ptr<::Chapter> chapter, bool notify)
    : _textureName(std::move(name)), _chapter(std::move(chapter)) {
    SetUnlockState(gained, notify);
}

SecretScene::SecretScene(std::string name, bool gained, int32_t viralId, bool notify)
    : _textureName(std::move(name)), _viralId(viralId) {
    SetUnlockState(gained, notify);
}

// A gain is recorded with or without notify, and after the event, so a listener that asks
// HaveImageGain does not find a new name there yet. Locking again changes this object alone: the
// name stays in the set and in the stored list.
void SecretScene::SetUnlockState(bool gained, bool notify) {
    _unlocked = gained;
    if (notify) {
        OnStateChange.Invoke();
        _notificationsHandler->AddNotification(
            std::make_shared<Notification>(gained ? "Unlocked" : "Locked"));
    }
    if (gained) SaveSecretSceneToPlayerPrefs(_textureName);
}

void SecretScene::Play() {
    _notificationsHandler->ClearNotifications();
}

std::shared_ptr<engine::Sprite> SecretScene::Sprite() const {
    const SpriteTable& sprites = GetAllSprites();
    auto it = sprites.find(_textureName);
    if (it == sprites.end()) return nullptr;
    return _unlocked ? it->second.mainSprite : it->second.offSprite;
}

std::string SecretScene::HowToGetTitleText() const {
    if (_viralId >= 0) return WithX(i18n::Translate("IMAGE_INEDITE_X_AMIS"), std::to_string(_viralId));
    auto chapter = _chapter.lock();
    std::string text = WithX(i18n::Translate(_unlocked ? "OBTENUE_CHAPITRE_X" : "CACHEE_CHAPITRE_X"),
                             ChapterNumber(chapter.get()));
    auto season = chapter ? chapter->Season() : nullptr;
    // Season 1 goes unmentioned; for season 2 the translated word and the number follow in
    // brackets.
    if (season && season->Id() >= 2)
        text += " (" + i18n::Translate("SAISON") + " " + std::to_string(season->Id()) + ")";
    return text;
}

std::string SecretScene::HowToGetMainText() const {
    if (_viralId >= 0) return i18n::Translate(_unlocked ? "AMIS_INVITE_DESC_OK" : "AMIS_INVITE_DESC");
    if (_unlocked) return {};
    auto chapter = _chapter.lock();
    return WithX(i18n::Translate("CACHEE_CHAPITRE_X_DESC"), ChapterNumber(chapter.get()));
}

std::string SecretScene::ToString() const {
    std::string out = "SecretScene: " + _textureName + " Unlocked: " + (_unlocked ? "True" : "False");
    if (auto chapter = _chapter.lock())
        return out + " Chapter: " + std::to_string(chapter->AbsoluteConfigId());
    return out + " ViralId: " + std::to_string(_viralId);
}

const SecretScene::SpriteTable& SecretScene::GetAllSprites() {
    if (_allSprites) return *_allSprites;
    // Created before the loop, so the folder is listed once even when it holds nothing. A template
    // that fails to load gets no entry, and Sprite() returns null for its name.
    _allSprites.emplace();
    for (const std::string& name : engine::Resources::ListFolder(SpriteFolder)) {
        const engine::GameObject* go = engine::Prefab::Load(SpriteFolder + name);
        if (!go) continue;
        (*_allSprites)[name] = SecretSceneSprite{ChildSprite(go, 0), ChildSprite(go, 1)};
    }
    return *_allSprites;
}

SecretScene::AppInfos SecretScene::GetAllSecretScenesAppInfos() {
    if (!_allInfos) {
        _allInfos.emplace();
        std::set<std::string> names;
        // The first row of a name wins: with (a, 3) then (a, 7), a stays at chapter 3. Rows
        // without a name are dropped.
        for (const auto& [name, chapter] : Progression::ReadStoryTable(ImageTableName, "name", "chapitre"))
            if (!name.empty() && names.insert(name).second) _allInfos->emplace_back(name, chapter);
    }
    // The cut is made on a copy at each call. With a last chapter of 24, an image of chapter 25 is
    // left out now and appears once the last chapter reaches 25.
    int32_t last = Progression::MainStoryLastChapterId();
    AppInfos infos;
    for (const auto& entry : *_allInfos)
        if (entry.second <= last) infos.push_back(entry);
    return infos;
}

void SecretScene::ReadPlayerPrefs() {
    FollowProfileSwitch();
    // A loaded set is kept, so code that changes the stored list alone has to reset the set first,
    // as CallbackFromServer does.
    if (_imageGains || !HasStoredList()) return;
    _imageGains.emplace();
    for (auto& name : engine::Split(StoredList(), ',')) _imageGains->insert(std::move(name));
}

bool SecretScene::HaveReceivedImageGains() {
    return MyPlayerPrefs::HasKey(SaveKey());
}

bool SecretScene::HaveImageGain(const std::string& name) {
    return _imageGains && _imageGains->contains(name);
}

void SecretScene::SaveSecretSceneToPlayerPrefs(const std::string& name) {
    FollowProfileSwitch();
    if (_imageGains && _imageGains->contains(name)) return;
    if (!_imageGains) _imageGains.emplace();
    _imageGains->insert(name);
    // Until the save has its own key this reads the older list, so the first gain copies it over:
    // an old "a,b" and a gain of c store "a,b,c" under the save.
    std::string list = StoredList();
    MyPlayerPrefs::SetString(SaveKey(), list.empty() ? name : list + "," + name);
}

void SecretScene::UpdatePlayerStatsFromServer(Action action) {
    FollowProfileSwitch();
    if (_updatedFromServer) {
        if (action) action();
        return;
    }
    // Raised before the request goes out, so a second call during the wait sends nothing and runs
    // its action at once, without the server's list. The callback below does not read the reply;
    // it just runs the action.
    _updatedFromServer = true;
    ServerRequest request = ServerRequest::ImageGainGet();
    GetWWWCrypt::GetInstance()->POST(
        request.url, request.fields,
        [action](const engine::Json&) {
            if (action) action();
        },
        nullptr, request.addPlayerId);
}

void SecretScene::CallbackFromServer(std::string value) {
    FollowProfileSwitch();
    _updatedFromServer = true;
    // A short or empty answer (a server that lost track, a request that raced a gain) never
    // takes away what the device holds.
    if (value.empty() || value == "false") return;
    // Stored names come first, so they keep their order and the server's repeats fall out: stored
    // "a,b" and an answer of "b,c" give "a,b,c".
    std::vector<std::string> names = engine::Split(StoredList(), ',');
    for (auto& name : engine::Split(value, ',')) names.push_back(std::move(name));
    std::set<std::string> seen;
    std::string list;
    for (const auto& name : names)
        if (!name.empty() && seen.insert(name).second) list += (list.empty() ? "" : ",") + name;
    if (list.empty()) return;
    MyPlayerPrefs::SetString(SaveKey(), list);
    // Without the reset ReadPlayerPrefs would keep the old set, and the names just merged would be
    // missing from it.
    _imageGains.reset();
    ReadPlayerPrefs();
}

void SecretScene::FollowProfileSwitch() {
    std::shared_ptr<SavesManager> saves = SavesManager::Instance();
    // The weak pointer no longer matches once the manager has been replaced, and the new one gets
    // the handler; on later calls the same manager is recognised and no second handler is added.
    if (_followedSaves.lock() != saves) {
        _followedSaves = saves;
        _followedSaveId = saves->GetSaveId();
        saves->onSwitchActiveProfile += engine::Delegate<void()>(&SecretScene::OnSwitchActiveProfile);
    }
    // Some paths (a start-up reload, a merge of saves) change the save without the event.
    if (saves->GetSaveId() != _followedSaveId) OnSwitchActiveProfile();
}

void SecretScene::OnSwitchActiveProfile() {
    // The event also comes when the same save is set again; that changes nothing here.
    std::string id = SavesManager::Instance()->GetSaveId();
    if (id == _followedSaveId) return;
    // Stored before ReadPlayerPrefs, which calls FollowProfileSwitch: with the old id still here
    // the two would call each other without end.
    _followedSaveId = id;
    _imageGains.reset();
    // The server's answer was about the previous save; the new one is asked for its own.
    _updatedFromServer = false;
    ReadPlayerPrefs();
}

void SecretScene::ResetForTests() {
    _updatedFromServer = false;
    _imageGains.reset();
    _allInfos.reset();
    _allSprites.reset();
    _followedSaves.reset();
    _followedSaveId.clear();
}

namespace {
const engine::RunReset runReset("SecretScene", engine::ResetStage::Game, &SecretScene::ResetForTests);
}  // namespace
