#pragma once
// The sounds of the current screen, applied as a keyed difference against what plays: a
// sound named again in a looping slot (1 or 3) goes on without a break at its new volume;
// every other sound fades out and new ones fade in. Nothing plays while the engine's audio is
// paused: such a row fades every sound out. Keys are the trimmed sound names, as the
// templates are found.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/KorvMono.h"
#include "stage/SceneryParameters.h"
#include "stage/SoundInstance.h"

class SoundsController : public KorvMono {
public:
    static engine::Ref<SoundsController> _instance;
    // Made on first use on a new object "SoundsController".
    static SoundsController* Instance();

    std::map<std::string, engine::Ref<SoundInstance>> _dict;
    std::map<std::string, engine::Ref<SoundInstance>> _dictTempExisting;
    std::map<std::string, engine::Ref<SoundInstance>> _dictTempCreated;
    // The list last given to LoadSounds; none before the first call (the timed choice appends
    // its heartbeat to it and loads it again).
    std::optional<std::vector<SceneryParameters>> _parameters;
    int _loadCount = 0;

    const std::optional<std::vector<SceneryParameters>>& CurrentParameters() const { return _parameters; }
    SoundInstance* GetInstance(const std::string& nameInst) const;
    void LoadSounds(std::vector<SceneryParameters> slots);

    void Awake() override;
    void OnDestroy() override;
};
