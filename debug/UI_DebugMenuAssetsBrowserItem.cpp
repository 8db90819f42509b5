/*
 * Previews the asset a browser row names. OpenFile tidies the list of opened rows, moves the
 * highlight to this row and then picks the preview by type. Images and sounds sit inside prefabs,
 * so a temporary instance is made, its sprite or clip is taken by shared pointer, and the instance
 * is destroyed. The audio source and the row list are static, so rows act on each other's
 * highlight and sound.
 */
#include "debug/UI_DebugMenuAssetsBrowserItem.h"

#include "debug/UI_DebugMenuCharacterExplorer.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/RunReset.h"
#include "engine/SpriteRenderer.h"
#include "framework/ConsoleLog.h"
#include "ui/screens/UI_ZoomImage.h"

engine::Ref<engine::AudioSource> UI_DebugMenuAssetsBrowserItem::_audioSource;
std::vector<engine::Ref<UI_DebugMenuAssetsBrowserItem>> UI_DebugMenuAssetsBrowserItem::_listItems;

void UI_DebugMenuAssetsBrowserItem::ResetForTests() {
    _audioSource = nullptr;
    _listItems.clear();
}

void UI_DebugMenuAssetsBrowserItem::SetFilename(std::string value) {
    _filename = std::move(value);
    if (_label) _label->text = _filename;
}

void UI_DebugMenuAssetsBrowserItem::Select() {
    if (_alphaTweener) _alphaTweener->PlayForward();
}

void UI_DebugMenuAssetsBrowserItem::Unselect() {
    if (_alphaTweener) _alphaTweener->PlayReverse();
}

void UI_DebugMenuAssetsBrowserItem::OpenFile() {
    if (_filename.empty()) return;
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Opening file", _filename));
    // Rows destroyed since the last opening go first, because the loops below call through the
    // handles that remain.
    std::erase_if(_listItems, [](const auto& item) { return !item; });
    bool listed = false;
    for (const auto& item : _listItems) listed = listed || item.get() == this;
    // Added once only, so reopening a row does not lengthen the list.
    if (!listed) _listItems.emplace_back(this);
    for (const auto& item : _listItems)
        if (item.get() != this) item->Unselect();
    Select();
    switch (_type) {
        case MissingAssetType::CHARACTER:
            if (UI_DebugMenuCharacterExplorer* explorer = UI_DebugMenuCharacterExplorer::_instance.get()) {
                SceneryParameters slot;
                slot.name = _filename;
                slot.x = 1;
                slot.y = 0;
                explorer->OpenExplorer({slot});
            }
            break;
        case MissingAssetType::BACKGROUND:
            PreviewImage("BG/" + _filename, false);
            break;
        // The picture of a secret scene is taken from the prefab's first child, that of a
        // background from its root.
        case MissingAssetType::SECRET_SCENE:
            PreviewImage("GAIN/" + _filename, true);
            break;
        case MissingAssetType::SOUND:
            PlaySound();
            break;
        default:
            break;
    }
}

void UI_DebugMenuAssetsBrowserItem::PreviewImage(const std::string& path, bool firstChild) {
    std::shared_ptr<engine::Sprite> sprite;
    if (engine::Prefab::Exists(path)) {
        engine::GameObject* go = engine::Prefab::Instantiate(path);
        engine::GameObject* holder = go;
        if (go && firstChild) {
            engine::Transform* child =
                go->transform()->childCount() > 0 ? go->transform()->GetChild(0) : nullptr;
            // Without a child there is no holder; the root's own sprite is not tried, and the
            // error below is logged.
            holder = child ? child->gameObject() : nullptr;
        }
        if (holder)
            if (auto* renderer = holder->GetComponent<engine::SpriteRenderer>()) sprite = renderer->sprite;
        if (go) engine::Object::Destroy(go);
    }
    if (!sprite) {
        engine::Debug::LogError(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Asset can't be found", path));
        return;
    }
    if (UI_ZoomImage* viewer = UI_ZoomImage::Instance()) {
        viewer->SetSprite(sprite);
        viewer->Show();
    }
}

void UI_DebugMenuAssetsBrowserItem::PlaySound() {
    // The source is added to the object of whichever row first plays a sound. Once it is destroyed
    // the handle reads empty, and the next row to play makes another.
    if (!_audioSource) _audioSource = gameObject()->AddComponent<engine::AudioSource>();
    engine::AudioSource* source = _audioSource.get();
    // Pressing the row of the loaded clip toggles it without touching the prefab. This relies on
    // the clip having the same name as the row's file.
    if (source->clip && source->clip->name == _filename) {
        if (source->isPlaying())
            source->Stop();
        else
            source->Play();
        return;
    }
    const std::string path = "Sounds/" + _filename;
    std::shared_ptr<engine::AudioClip> clip;
    if (engine::Prefab::Exists(path)) {
        engine::GameObject* go = engine::Prefab::Instantiate(path);
        if (go)
            if (auto* template_ = go->GetComponentInChildren<engine::AudioSource>()) clip = template_->clip;
        if (go) engine::Object::Destroy(go);
    }
    if (!clip) {
        engine::Debug::LogError(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Asset can't be found", path));
        return;
    }
    // Replaced only after a clip was found, so a failed lookup leaves the previous sound as it
    // was.
    source->clip = clip;
    source->Play();
}

namespace {
const engine::RunReset runReset("UI_DebugMenuAssetsBrowserItem", engine::ResetStage::Game,
                                &UI_DebugMenuAssetsBrowserItem::ResetForTests);
}  // namespace
