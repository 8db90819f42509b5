#pragma once
// One stage slot as a story row hands it to the stage: a character, a background or a sound.
// A value type; copies share only the zoom parameters object, as a reference would.
#include <cstdint>
#include <memory>
#include <string>

#include "stage/ZoomParameters.h"

struct SceneryParameters {
    int32_t id = 0;  // slot 1 to 4; 0 for the empty slot
    std::string name;
    float x = 0;
    float y = 0;
    std::string fadeExpression;
    std::string translateExpression;
    std::string zoomExpression;
    std::string soundName;
    bool soundLoop = false;
    float soundVolume = 0;
    // Made on the first read of GetZoomParameters.
    mutable std::shared_ptr<ZoomParameters> _zoomParameters;

    // The slot that places nothing: id 0, name "empty".
    static const SceneryParameters Empty;

    // The name without its zoom-mode words, so every mode of one image finds the same resource.
    std::string AssetName() const { return ZoomParameters::RemoveZoomParameterInName(name); }
    // The zoom mode of the current name: built on first read, then the kept object follows
    // later changes of `name`.
    ZoomParameters& GetZoomParameters() const;

    // The zoom object is derived from the name, so it takes no part in equality.
    friend bool operator==(const SceneryParameters& a, const SceneryParameters& b) {
        return a.id == b.id && a.name == b.name && a.x == b.x && a.y == b.y &&
               a.fadeExpression == b.fadeExpression && a.translateExpression == b.translateExpression &&
               a.zoomExpression == b.zoomExpression && a.soundName == b.soundName &&
               a.soundLoop == b.soundLoop && a.soundVolume == b.soundVolume;
    }
};

inline const SceneryParameters SceneryParameters::Empty = [] {
    SceneryParameters empty;
    empty.name = "empty";
    return empty;
}();
