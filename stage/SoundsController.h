#pragma once
// The sounds of the current screen. Least form: it keeps the list each screen asked for, which
// stays the current list (the timed choice appends its heartbeat to it and loads it again);
// playing and dropping the sound instances comes with the stage.
#include <optional>
#include <vector>

#include "framework/KorvMono.h"
#include "stage/SceneryParameters.h"

class SoundsController : public KorvMono {
public:
    static engine::Ref<SoundsController> _instance;
    // Made on first use on a new object "SoundsController".
    static SoundsController* Instance();

    void LoadSounds(std::vector<SceneryParameters> slots);

    // The list last given to LoadSounds; none before the first call.
    std::optional<std::vector<SceneryParameters>> _parameters;
    int _loadCount = 0;

    void Awake() override;
    void OnDestroy() override;
};
