#include "stage/CharactersController.h"

#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/SpriteRenderer.h"
#include "framework/ConfigSettings.h"
#include "stage/StageCalls.h"

engine::Ref<CharactersController> CharactersController::_instance;

CharactersController* CharactersController::Instance() {
    if (!_instance) engine::GameObject::Create("CharactersController")->AddComponent<CharactersController>();
    return _instance.get();
}

void CharactersController::Awake() {
    KorvMono::Awake();
    _instance = this;
}

void CharactersController::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}

void CharactersController::LoadCharacters(std::vector<SceneryParameters> parameters,
                                          std::vector<int> charactersSpeakingIndexes) {
    StageCalls::Note("Characters");
    _parameters = std::move(parameters);
    _highlightedName.reset();
    _highlightedIndexes.clear();
    ++_loadCount;
    auto settings = ConfigSettings::Settings();
    bool highlight = !settings || settings->useHighlightCharacters;
    bool nobody = charactersSpeakingIndexes.size() == 1 && charactersSpeakingIndexes[0] == 0;
    if (highlight && !nobody) _highlightedIndexes = std::move(charactersSpeakingIndexes);
    ShowCharacters();
}

void CharactersController::LoadCharacters(std::vector<SceneryParameters> parameters,
                                          std::string characterSpeakingName) {
    StageCalls::Note("Characters");
    _parameters = std::move(parameters);
    _highlightedIndexes.clear();
    _highlightedName = std::move(characterSpeakingName);
    ++_loadCount;
    ShowCharacters();
}

namespace {
// The normal zoom mode's vertical offset.
constexpr float kNormalYOffset = -2.5f;
const engine::Color kNonSpeakingColor{0.7f, 0.7f, 0.7f, 1};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

bool CharactersController::IsSpeaking(const SceneryParameters& slot) const {
    if (_highlightedName) return Lower(*_highlightedName) == Lower(slot.name.substr(0, slot.name.find('_')));
    for (int index : _highlightedIndexes)
        if (index == slot.id) return true;
    return false;
}

void CharactersController::ShowCharacters() {
    std::map<int32_t, Shown> kept;
    const bool someoneSpeaks =
        !_highlightedIndexes.empty() || (_highlightedName && !_highlightedName->empty());
    for (const SceneryParameters& slot : _parameters) {
        if (slot.id == 0 || slot.name.empty() || slot.name == SceneryParameters::Empty.name) continue;
        std::string character = slot.name.substr(0, slot.name.find('_'));
        auto it = _shown.find(slot.id);
        if (it != _shown.end() && it->second.character == character && it->second.root) {
            kept[slot.id] = it->second;
            _shown.erase(it);
        } else {
            std::string path = "CH/" + character;
            engine::GameObject* go =
                engine::Prefab::Exists(path) ? engine::Prefab::Instantiate(path, transform()) : nullptr;
            if (!go) {
                engine::Debug::LogError(path + " doesn't exist");
                RuntimeMissingAssetsStacktrace::AddMissingAsset(path, MissingAssetType::CHARACTER);
                continue;
            }
            kept[slot.id] = {character, go};
        }
        engine::GameObject* root = kept[slot.id].root.get();
        root->transform()->localPosition = {slot.x, slot.y + kNormalYOffset, 0};
        // Exactly one layer shows: the one named by the asset name.
        std::string asset = slot.AssetName();
        bool found = false;
        for (engine::Transform* layer : root->transform()->children()) {
            bool show = layer->gameObject()->name() == asset;
            found = found || show;
            layer->gameObject()->SetActive(show);
        }
        if (!found) {
            engine::Debug::LogError("Layers not found on char " + root->name() + ": " + asset);
            RuntimeMissingAssetsStacktrace::AddMissingAsset(asset, MissingAssetType::CHARACTER);
        }
        const bool grey = someoneSpeaks && !IsSpeaking(slot);
        for (auto* r : root->GetComponentsInChildren<engine::SpriteRenderer>(true))
            r->color = grey ? kNonSpeakingColor : engine::Color::white();
    }
    for (auto& [id, old] : _shown)
        if (old.root) engine::Object::Destroy(old.root.get());
    _shown = std::move(kept);
}
