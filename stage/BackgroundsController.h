#pragma once
// The backgrounds on stage. Least form: it keeps the four slots each screen asked for and shows
// each named background from its template "BG/" + asset name at its slot (depth 10 - slot),
// with its blurred twin "BG_flou/" + asset name over it while characters stand on stage. A slot
// keeps its objects while it names the same background. Fades, zooms, moves and the clamp to
// the camera come with the stage.
#include <map>
#include <string>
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

    struct Shown {
        std::string name;
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::GameObject> normal;
        engine::Ref<engine::GameObject> blurred;
    };
    std::map<int32_t, Shown> _shown;  // by slot

    void Awake() override;
    void OnDestroy() override;
};
