/*
 * Keeps the latest woken instance reachable and plays clips on its source; a missing clip or
 * source means silence.
 */
#include "ui/toolkit/UISoundManager.h"

engine::Ref<UISoundManager> UISoundManager::_instance;

void UISoundManager::Awake() {
    KorvMono::Awake();
    if (_instance && _instance.get() != this) engine::Object::Destroy(_instance.get());
    _instance = this;
}

void UISoundManager::PlayOneShot(std::shared_ptr<engine::AudioClip> clip) {
    if (clip && _uiAudioSource) _uiAudioSource->PlayOneShot(std::move(clip));
}
