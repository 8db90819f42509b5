#pragma once
// The backgrounds on stage. Least form: it keeps the four slots each screen asked for; the
// background instances and their blurred twins come with the stage.
#include <vector>

#include "framework/KorvMono.h"
#include "stage/CharactersController.h"
#include "stage/SceneryParameters.h"

class BackgroundsController : public KorvMono {
public:
    static engine::Ref<BackgroundsController> _instance;
    // Made on first use on a new object "BackgroundsController".
    static BackgroundsController* Instance();

    // Set by the story engine before each load: backgrounds blur and zoom by what stands there.
    engine::Ref<CharactersController> charactersController;

    void LoadBackgrounds(std::vector<SceneryParameters> slots);

    std::vector<SceneryParameters> _parameters;
    int _loadCount = 0;

    void Awake() override;
    void OnDestroy() override;
};
