/*
 * Compares the slots of a new screen with the backgrounds already standing, then reloads, creates
 * or destroys so that the two agree. GetKey gives each slot its identity, and LoadBackgrounds
 * sorts the slots by it into one temporary map of kept backgrounds and one of new ones. Whatever
 * the old map holds beyond the kept ones is destroyed, and the two temporary maps joined become
 * the new _dict that the lookups read.
 */
#include "stage/BackgroundsController.h"

#include <algorithm>

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "framework/TextCase.h"
#include "stage/StageCalls.h"

engine::Ref<BackgroundsController> BackgroundsController::_instance;

namespace {
using Map = BackgroundsController::BackgroundMap;

Map::const_iterator Find(const Map& map, const std::string& key) {
    return std::find_if(map.begin(), map.end(), [&](const auto& entry) { return entry.first == key; });
}

bool Holds(const Map& map, const std::string& key) {
    return Find(map, key) != map.end();
}
}  // namespace

BackgroundsController* BackgroundsController::Instance() {
    if (!_instance) CreateInstance();
    return _instance.get();
}

// Does not store the result itself: Awake fills _instance when it is unset, and Instance() relies
// on that.
BackgroundsController* BackgroundsController::CreateInstance() {
    return engine::GameObject::Create("BackgroundsController")->AddComponent<BackgroundsController>();
}

void BackgroundsController::Awake() {
    KorvMono::Awake();
    if (!_instance) _instance = this;
    _dict.clear();
    _dictTempExisting.clear();
    _dictTempCreated.clear();
}

// A second controller must not clear the singleton when it goes, hence the identity test.
void BackgroundsController::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}

std::string BackgroundsController::GetKey(const SceneryParameters& slot) {
    return ToLowerText(slot.AssetName() + "?" + std::to_string(slot.id));
}

void BackgroundsController::LoadBackgrounds(std::vector<SceneryParameters> parameters) {
    StageCalls::Note("Backgrounds");
    ++_loadCount;
    _parameters = parameters;
    _dictTempExisting.clear();
    _dictTempCreated.clear();
    for (SceneryParameters& slot : parameters) {
        // A skipped slot enters neither temporary map, so a background that stood there is
        // destroyed below.
        if (slot.name == SceneryParameters::Empty.name) continue;
        const std::string key = GetKey(slot);
        if (Holds(_dictTempExisting, key) || Holds(_dictTempCreated, key)) continue;  // one slot named twice
        // A key whose background is already gone counts as absent, so a fresh one is made under
        // the same key.
        if (auto it = Find(_dict, key); it != _dict.end() && it->second) {
            BackgroundInstance* kept = it->second.get();
            _dictTempExisting.emplace_back(key, kept);
            // The new parameters must be stored before Load, which takes no arguments.
            kept->SetSceneryParameters(slot);
            kept->Load();
        } else {
            BackgroundInstance* created = BackgroundInstance::Create(key, slot, transform());
            created->SetController(this);
            _dictTempCreated.emplace_back(key, created);
            created->Load();
        }
    }
    // _dict still describes the previous screen here. A key that was just created again can only
    // have a dead entry in it, which the null test skips.
    for (auto& [key, background] : _dict) {
        if (Holds(_dictTempExisting, key) || !background) continue;
        if (ConsoleLog::EnableVerboseLogs())
            engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Destroying background",
                                                     background->gameObject()->name()));
        background->Destroy();
    }
    // Kept backgrounds come before new ones, whatever the slot order: with B standing, a screen
    // naming C then B gives B, C.
    _dict = _dictTempExisting;
    _dict.insert(_dict.end(), _dictTempCreated.begin(), _dictTempCreated.end());
}

// The match is exact, so the key must be in the lower-case form GetKey makes; an unknown key gives
// null.
BackgroundInstance* BackgroundsController::GetInstance(const std::string& nameChar) const {
    auto it = Find(_dict, nameChar);
    return it == _dict.end() ? nullptr : it->second.get();
}

std::vector<BackgroundInstance*> BackgroundsController::ListCharactersInstances() const {
    std::vector<BackgroundInstance*> list;
    for (const auto& [key, background] : _dict)
        if (background) list.push_back(background.get());
    return list;
}
