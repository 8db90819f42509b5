#include "stage/CharactersController.h"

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
}

void CharactersController::LoadCharacters(std::vector<SceneryParameters> parameters,
                                          std::string characterSpeakingName) {
    StageCalls::Note("Characters");
    _parameters = std::move(parameters);
    _highlightedIndexes.clear();
    _highlightedName = std::move(characterSpeakingName);
    ++_loadCount;
}
