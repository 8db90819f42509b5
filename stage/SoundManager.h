#pragma once
// Plays sounds on given scene objects with fades (0.3 of volume a second), keyed by the
// templates under "Sounds/". Self-contained: it has no caller in the game, and no scene places it.
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"

class SoundManager : public engine::Behaviour {
public:
    static engine::Ref<SoundManager> Instance;
    static std::vector<engine::Ref<engine::GameObject>> playgingAudiosources;
    static std::vector<engine::Ref<engine::GameObject>> dyingAudiosources;

    static void PlaySound(engine::GameObject* GOSound, std::string file, float volume);
    static void StopSound(engine::GameObject* GOSound);
    static void LaunchSoundIfNeeded(const std::string& newSound, const std::string& oldSound,
                                    engine::GameObject* SoundGO, float volume);
    static void AjusterVolume(engine::GameObject* GOSound, float volume);

    static void ResetForTests();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine FadeIn(engine::Ref<engine::GameObject> go, std::string file, float volume);
    engine::Routine FadeOut(engine::Ref<engine::GameObject> go);
};
