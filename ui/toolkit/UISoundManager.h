#pragma once
// The player of interface sounds (show and hide sounds of screens). The newest instance wins:
// a new one removes the previous instance's component when it wakes.
#include <memory>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "framework/KorvMono.h"

class UISoundManager : public KorvMono {
public:
    static engine::Ref<UISoundManager> _instance;
    engine::Ref<engine::AudioSource> _uiAudioSource;

    static UISoundManager* Instance() { return _instance.get(); }
    // Plays the clip once on the interface audio source, when both exist.
    void PlayOneShot(std::shared_ptr<engine::AudioClip> clip);

    void Awake() override;
};
