/*
 * Keeps the characters on stage in step with the slots of the current screen and sets which of
 * them is highlighted. A load matches slots to characters by key: a matched character is kept and
 * reloaded, an unmatched slot gets a new one, and a character no slot names is destroyed. The two
 * temporary lists gather the kept and the created ones and then become the new _dict. Highlighting
 * walks _dict, so it has to follow the load, as the overloads with a speaker do.
 */
#include "stage/CharactersController.h"

#include <algorithm>

#include "engine/Log.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/ExtensionMethods.h"
#include "framework/MissingAssetReporter.h"
#include "framework/TextCase.h"
#include "stage/StageCalls.h"

engine::Ref<CharactersController> CharactersController::_instance;

namespace {
constexpr const char* kPhone = "telephone";
constexpr const char* kPlayer = "$firstname";

bool HighlightOn() {
    // Without settings the highlight is on.
    auto settings = ConfigSettings::Settings();
    return !settings || settings->useHighlightCharacters;
}

CharactersController::CharacterMap::const_iterator Find(const CharactersController::CharacterMap& map,
                                                        const std::string& key) {
    // The map is a plain sequence of pairs that would accept a key twice, so the loader tests with
    // Holds before it adds one.
    return std::find_if(map.begin(), map.end(), [&](const auto& entry) { return entry.first == key; });
}

bool Holds(const CharactersController::CharacterMap& map, const std::string& key) {
    return Find(map, key) != map.end();
}

void SetState(CharacterInstance* character, CharacterSpeakingState state) {
    if (CharacterInstanceDisplay* display = character ? character->DisplayComponent() : nullptr)
        display->SetSpeakingState(state);
}
}  // namespace

CharactersController* CharactersController::Instance() {
    // The returned pointer is not used: Awake fills _instance, so it has to have run by the time
    // AddComponent returns.
    if (!_instance) CreateInstance();
    return _instance.get();
}

CharactersController* CharactersController::CreateInstance() {
    return engine::GameObject::Create("CharactersController")->AddComponent<CharactersController>();
}

void CharactersController::Awake() {
    KorvMono::Awake();
    // The first controller to wake keeps the place; a second one neither replaces it nor, in
    // OnDestroy, clears it.
    if (!_instance) _instance = this;
    _dict.clear();
    _dictTempExisting.clear();
    _dictTempCreated.clear();
}

void CharactersController::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}

std::string CharactersController::GetCharacterName(const std::string& fullname) {
    // Without a "_" the search gives npos and substr returns the whole name, so "maren" stays
    // "maren".
    return fullname.substr(0, fullname.find('_'));
}

std::string CharactersController::GetKey(const SceneryParameters& slot) {
    // "Maren_smile" in slot 2 gives "maren_2". The expression and the zoom parameter are left out,
    // so a change of either keeps the character, while the same name under another id is a
    // different one.
    return ToLowerText(GetCharacterName(ZoomParameters::RemoveZoomParameterInName(slot.name)) + "_" +
                       std::to_string(slot.id));
}

void CharactersController::LoadCharacters(std::vector<SceneryParameters> parameters) {
    StageCalls::Note("Characters");
    ++_loadCount;
    _dictTempExisting.clear();
    _dictTempCreated.clear();
    for (SceneryParameters& slot : parameters) {
        // An empty slot claims no key, so a character that stood there is destroyed below unless
        // another slot names its key.
        if (slot.name == SceneryParameters::Empty.name) continue;
        const std::string key = GetKey(slot);
        // An entry whose instance is already gone does not match, and the slot gets a new
        // character instead.
        if (auto it = Find(_dict, key); it != _dict.end() && it->second) {
            if (Holds(_dictTempExisting, key)) continue;  // a row naming one slot twice
            CharacterInstance* kept = it->second.get();
            _dictTempExisting.emplace_back(key, kept);
            // The slot has to be stored before Load, which shows what the stored slot says.
            kept->SetSceneryParameters(slot);
            kept->Load();
        } else if (!Holds(_dictTempCreated, key)) {
            // A missing template gives null and no entry, so the next load that names the slot
            // tries again.
            if (CharacterInstance* created = CharacterInstance::Create(key, slot, transform())) {
                _dictTempCreated.emplace_back(key, created);
                created->Load();
            }
        }
    }
    // With maren_1 and ana_2 on stage and slots for maren_1 and leo_3, maren is kept, leo is
    // created and ana is destroyed here. This has to come before _dict is replaced, because the
    // new list no longer holds ana.
    for (auto& [key, character] : _dict) {
        if (Holds(_dictTempExisting, key) || !character) continue;
        if (ConsoleLog::EnableVerboseLogs())
            engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Destroying char",
                                                     character->gameObject()->name()));
        character->Destroy();
    }
    _dict = _dictTempExisting;
    _dict.insert(_dict.end(), _dictTempCreated.begin(), _dictTempCreated.end());
}

void CharactersController::LoadCharacters(std::vector<SceneryParameters> parameters,
                                          std::string characterSpeakingName) {
    LoadCharacters(std::move(parameters));
    HighlightCharacter(std::move(characterSpeakingName));
}

void CharactersController::LoadCharacters(std::vector<SceneryParameters> parameters,
                                          std::vector<int> charactersSpeakingIndexes) {
    LoadCharacters(std::move(parameters));
    HighlightCharacters(std::move(charactersSpeakingIndexes));
}

void CharactersController::HighlightCharacter(std::string characterSpeakingName) {
    if (!HighlightOn()) return;
    std::string speaker = characterSpeakingName.empty() ? characterSpeakingName
                                                        : ExtractCharacterSpeakingName(characterSpeakingName);
    int count = 0;
    for (auto& [key, character] : _dict) {
        if (!character) continue;
        const std::string asset = character->GetSceneryParameters().AssetName();
        CharacterSpeakingState state = CharacterSpeakingState::IDLE;
        // Tested before the name, so a phone stays IDLE even when it is the speaker, and it is not
        // counted. An empty speaker makes everyone IDLE.
        if (asset.find(kPhone) != std::string::npos || speaker.empty()) {
            state = CharacterSpeakingState::IDLE;
        } else if (GetCharacterName(asset) == speaker) {
            // The character's name part must equal the speaker: containing it would light every
            // character whose name holds a shorter one (a speaker "ana" beside "diana" or
            // "anaelle"). A speaker that matches nobody this way is reported below.
            state = CharacterSpeakingState::SPEAKING;
            ++count;
        } else if (_dict.size() > 1 && speaker != kPlayer) {
            // With maren and leo on stage and leo speaking, maren turns grey. A lone character is
            // not greyed, nor is anyone while the speaker is "$firstname"; they keep IDLE.
            state = CharacterSpeakingState::NOT_SPEAKING;
        }
        SetState(character.get(), state);
    }
    if (count != 0 || speaker.empty() || speaker == kPlayer) return;
    // The speaker matched nobody, so the loop above may have marked everyone as a listener; this
    // puts them back to neutral and restarts their transitions.
    for (auto& [key, character] : _dict) SetState(character.get(), CharacterSpeakingState::IDLE);
    // A phone is never counted above, so a count of 0 with only a phone on stage does not point to
    // a missing character and is not reported.
    const bool lonePhone =
        _dict.size() == 1 && _dict.front().second &&
        _dict.front().second->GetSceneryParameters().AssetName().find(kPhone) != std::string::npos;
    if (!lonePhone)
        MissingAssetReporter::Report(speaker + " count: " + std::to_string(count),
                                     MissingAssetType::SPEAKING_CHARACTER);
}

void CharactersController::HighlightCharacters(std::vector<int> characterSpeakingIndexes) {
    if (!HighlightOn()) return;
    // A list of just 0 leaves the states as they are, whereas an empty list goes on and marks
    // everyone NOT_SPEAKING.
    if (characterSpeakingIndexes.size() == 1 && characterSpeakingIndexes[0] == 0) return;
    for (auto& [key, character] : _dict) {
        if (!character) continue;
        const int id = character->GetSceneryParameters().id;
        // The numbers are slot ids, not positions: 2 lights the character of slot 2 even when it
        // comes first in _dict. Unlike the highlight by name, this one also greys a lone character
        // that is not listed.
        const bool speaks = std::find(characterSpeakingIndexes.begin(), characterSpeakingIndexes.end(), id) !=
                            characterSpeakingIndexes.end();
        SetState(character.get(),
                 speaks ? CharacterSpeakingState::SPEAKING : CharacterSpeakingState::NOT_SPEAKING);
    }
}

CharacterInstance* CharactersController::GetInstance(const std::string& nameChar) const {
    // Takes the full lower-case key, such as "maren_2"; the bare name finds nothing. An entry
    // whose instance is gone gives null, just as an unknown key does.
    auto it = Find(_dict, nameChar);
    return it == _dict.end() ? nullptr : it->second.get();
}

std::vector<CharacterInstance*> CharactersController::ListCharactersInstances() const {
    std::vector<CharacterInstance*> out;
    for (const auto& [key, character] : _dict)
        if (character) out.push_back(character.get());
    return out;
}

bool CharactersController::HasCharactersOnScreen() const {
    for (const auto& [key, character] : _dict)
        if (character && character->IsOnScreen()) return true;
    return false;
}

bool CharactersController::HasCharactersZoomedOnScreen() const {
    for (const auto& [key, character] : _dict) {
        // A zoomed character that stands off screen does not count.
        if (!character || !character->IsOnScreen()) continue;
        auto mode = character->GetSceneryParameters().GetZoomParameters().Zoom();
        if (mode == ZoomParameters::ZoomMode::ZOOM || mode == ZoomParameters::ZoomMode::CLOSE_UP_SHOT)
            return true;
    }
    return false;
}

std::string CharactersController::ExtractCharacterSpeakingName(const std::string& rawInput) {
    std::string result = rawInput;
    static const std::pair<const char*, const char*> kReplacements[] = {
        {"é", "e"}, {"è", "e"}, {"à", "a"}, {"À", "A"}, {"É", "E"}, {"È", "E"}, {"Ç", "C"},
    };
    for (const auto& [from, to] : kReplacements) ExtensionMethods::Replace(result, from, to);
    // "Maren-off" becomes "maren". The dash is tested first, so "Old man-off" gives "old man",
    // while "Old man" without a dash becomes "unknown : old man", a text meant for the report
    // rather than for a match.
    if (size_t dash = result.find('-'); dash != std::string::npos)
        result = result.substr(0, dash);
    else if (result.find(' ') != std::string::npos)
        result = "unknown : " + rawInput;
    // Needed after the replacements above, because the "unknown" branch puts the raw text back
    // with its accents.
    result = ExtensionMethods::RemoveDiacritics(result);
    return ToLowerText(result);
}
