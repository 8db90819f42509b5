/*
 * Brings the running sounds in line with the slots of a new screen. LoadSounds sorts each slot
 * into a kept or a created sound, fades out what the old map holds beyond the kept ones, then
 * builds the new map from both groups. The old map must stay untouched until that sweep, as it is
 * the only record of what has to go.
 */
#include "stage/SoundsController.h"

#include <set>

#include "engine/AudioSource.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "framework/ConsoleLog.h"
#include "stage/StageCalls.h"

engine::Ref<SoundsController> SoundsController::_instance;

SoundsController* SoundsController::Instance() {
    // Awake sets `_instance` while the component is added, which the return below relies on.
    if (!_instance) engine::GameObject::Create("SoundsController")->AddComponent<SoundsController>();
    return _instance.get();
}

void SoundsController::Awake() {
    KorvMono::Awake();
    _instance = this;
    _dict.clear();
    _dictTempExisting.clear();
    _dictTempCreated.clear();
}

void SoundsController::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvMono::OnDestroy();
}

SoundInstance* SoundsController::GetInstance(const std::string& nameInst) const {
    auto it = _dict.find(nameInst);
    return it == _dict.end() ? nullptr : it->second.get();
}

void SoundsController::LoadSounds(std::vector<SceneryParameters> slots) {
    StageCalls::Note("Sounds");
    ++_loadCount;
    _parameters = std::move(slots);
    _dictTempExisting.clear();
    _dictTempCreated.clear();
    const bool paused = engine::AudioListener::pause;
    if (!_parameters->empty() && !paused) {
        std::set<std::string> handled;
        for (const SceneryParameters& slot : *_parameters) {
            std::string key(engine::Trim(slot.soundName));
            // The first slot of a name wins: "rain" and " rain " trim to one key, and the second
            // is skipped.
            if (!handled.insert(key).second) continue;
            if (slot.soundLoop) {
                // Only a looping slot can take over a running sound; a one-shot gets a new
                // instance, and its namesake in `_dict` is faded out below.
                auto running = _dict.find(key);
                if (running != _dict.end() && running->second) {
                    SoundInstance* sound = running->second.get();
                    _dictTempExisting[key] = sound;
                    sound->SetSceneryParameters(slot);
                    sound->Play(slot.soundVolume, slot.soundLoop);
                    continue;
                }
            }
            if (SoundInstance* sound = SoundInstance::Create(key, slot, transform())) {
                _dictTempCreated[key] = sound;
                sound->SetSceneryParameters(slot);
                sound->Play(slot.soundVolume, slot.soundLoop);
            }
        }
    }
    // With a and b running and looping slots a and c, a is kept, b is destroyed and c is already
    // created.
    for (auto& [key, sound] : _dict) {
        if (!sound) continue;
        if (_dictTempExisting.contains(key) && !paused) continue;
        if (ConsoleLog::EnableVerboseLogs())
            engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Destroying sound",
                                                     sound->gameObject()->name()));
        sound->Destroy();
    }
    _dict = _dictTempExisting;
    // No key is in both maps, since `handled` lets each through once, so the insert drops nothing.
    _dict.insert(_dictTempCreated.begin(), _dictTempCreated.end());
}
