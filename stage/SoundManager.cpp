/*
 * Fades sounds in and out on objects the caller supplies, as coroutines run by the live manager.
 * Two static lists steer the fades: LaunchSoundIfNeeded moves an object between them, and a
 * running FadeOut looks there each frame to learn that its object was launched again and must not
 * be stopped. The lists change even without a manager, but then nothing fades. PlaySound touches
 * neither list, so a caller who wants a running fade-out to give way must go through
 * LaunchSoundIfNeeded.
 */
#include "stage/SoundManager.h"

#include <algorithm>

#include "engine/AudioSource.h"
#include "engine/Prefab.h"
#include "engine/RunReset.h"
#include "engine/Time.h"
#include "framework/MissingAssetReporter.h"

engine::Ref<SoundManager> SoundManager::Instance;
std::vector<engine::Ref<engine::GameObject>> SoundManager::playgingAudiosources;
std::vector<engine::Ref<engine::GameObject>> SoundManager::dyingAudiosources;

namespace {
// A volume of 0.6 takes 0.6 / 0.3 = 2 s to build up or to die away.
constexpr float kFadePerSecond = 0.3f;
constexpr float kVolumeAfterStop = 0.4f;

using List = std::vector<engine::Ref<engine::GameObject>>;
bool Contains(const List& list, const engine::GameObject* go) {
    return go && std::any_of(list.begin(), list.end(), [go](const auto& r) { return r.get() == go; });
}
void Remove(List& list, const engine::GameObject* go) {
    // Entries whose object is gone go out too, so each removal also sheds dead references.
    std::erase_if(list, [go](const auto& r) { return !r || r.get() == go; });
}
}  // namespace

void SoundManager::Awake() {
    playgingAudiosources.clear();
    dyingAudiosources.clear();
    Instance = this;
}

void SoundManager::OnDestroy() {
    // A manager destroyed after a newer one has awoken must not clear the newer one's
    // registration.
    if (Instance.get() == this) Instance = nullptr;
}

void SoundManager::ResetForTests() {
    Instance = nullptr;
    playgingAudiosources.clear();
    dyingAudiosources.clear();
}

void SoundManager::PlaySound(engine::GameObject* GOSound, std::string file, float volume) {
    if (SoundManager* manager = Instance.get())
        manager->StartCoroutine(manager->FadeIn(GOSound, std::move(file), volume));
}

void SoundManager::StopSound(engine::GameObject* GOSound) {
    // Has to come before the fade starts: FadeOut takes an object in this list for a relaunched
    // one and would leave it playing.
    Remove(playgingAudiosources, GOSound);
    if (!Contains(dyingAudiosources, GOSound)) dyingAudiosources.emplace_back(GOSound);
    if (SoundManager* manager = Instance.get()) manager->StartCoroutine(manager->FadeOut(GOSound));
}

void SoundManager::LaunchSoundIfNeeded(const std::string& newSound, const std::string& oldSound,
                                       engine::GameObject* SoundGO, float volume) {
    if (!newSound.empty()) {
        // Both lists are settled before any fade or volume change, so a FadeOut still running on
        // this object ends its loop and skips the stop.
        if (!Contains(playgingAudiosources, SoundGO)) playgingAudiosources.emplace_back(SoundGO);
        Remove(dyingAudiosources, SoundGO);
        if (newSound != oldSound)
            PlaySound(SoundGO, newSound, volume);
        else
            AjusterVolume(SoundGO, volume);
        return;
    }
    Remove(playgingAudiosources, SoundGO);
    // An object already dying has its fade-out running; a second one would double the speed of the
    // fall.
    if (!Contains(dyingAudiosources, SoundGO)) {
        dyingAudiosources.emplace_back(SoundGO);
        StopSound(SoundGO);
    }
}

void SoundManager::AjusterVolume(engine::GameObject* GOSound, float volume) {
    if (!GOSound) return;
    if (auto* source = GOSound->GetComponent<engine::AudioSource>()) source->volume = volume;
}

// The reference and the string are taken by value because the coroutine outlives the call that
// started it.
engine::Routine SoundManager::FadeIn(engine::Ref<engine::GameObject> go, std::string file, float volume) {
    engine::AudioSource* source = go ? go->GetComponent<engine::AudioSource>() : nullptr;
    const std::string path = "Sounds/" + file;
    const engine::GameObject* found = engine::Prefab::Load(path);
    const engine::AudioSource* model =
        found ? found->GetComponentInChildren<engine::AudioSource>(true) : nullptr;
    // A template without an audio source has no clip to play either.
    if (!model || !model->clip) {
        MissingAssetReporter::Report(path, MissingAssetType::SOUND);
        co_return;
    }
    if (!source) co_return;
    source->clip = model->clip;
    source->volume = 0;
    source->Play();
    // The object can be destroyed during any wait, hence the test after each one before `source`
    // is used.
    while (go && source->volume < volume) {
        co_await engine::NextFrame{};
        if (!go) co_return;
        source->volume += engine::Time::deltaTime * kFadePerSecond;
    }
    if (!go) co_return;
    // The last step can overshoot, so the exact volume is written at the end; a target of 0 skips
    // the loop and lands here directly.
    source->volume = volume;
    co_await engine::NextFrame{};
}

engine::Routine SoundManager::FadeOut(engine::Ref<engine::GameObject> go) {
    engine::AudioSource* source = go ? go->GetComponent<engine::AudioSource>() : nullptr;
    if (!source) co_return;
    while (go && source->volume > 0 && !Contains(playgingAudiosources, go.get())) {
        co_await engine::NextFrame{};
        if (!go) co_return;
        source->volume = std::max(0.0f, source->volume - engine::Time::deltaTime * kFadePerSecond);
    }
    if (!go) co_return;
    const bool relaunched = Contains(playgingAudiosources, go.get());
    if (!relaunched) source->Stop();
    if (Contains(dyingAudiosources, go.get())) {
        Remove(dyingAudiosources, go.get());
        source->Stop();
    }
    // A sound launched again meanwhile keeps the volume it was given.
    if (!relaunched) source->volume = kVolumeAfterStop;
    co_await engine::NextFrame{};
}

namespace {
const engine::RunReset runReset("SoundManager", engine::ResetStage::Game, &SoundManager::ResetForTests);
}  // namespace
