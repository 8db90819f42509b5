#pragma once
// One stage slot as a story row hands it to the stage: a character, a background or a sound.
// A value type; copies are independent.
#include <cstdint>
#include <string>

struct SceneryParameters {
    int32_t id = 0;  // slot 1 to 4; 0 for the empty slot
    std::string name;
    float x = 0;
    float y = 0;
    std::string fadeExpression;
    std::string translateExpression;
    std::string zoomExpression;
    std::string sound;
    bool soundLoop = false;
    float soundVolume = 0;

    // The slot that places nothing: id 0, name "empty".
    static const SceneryParameters Empty;

    // The name without its zoom-mode words ("_zoom", "_dezoom", "_closeup", "_medium"), so
    // every mode of one image finds the same resource.
    std::string AssetName() const;

    friend bool operator==(const SceneryParameters&, const SceneryParameters&) = default;
};

inline const SceneryParameters SceneryParameters::Empty = [] {
    SceneryParameters empty;
    empty.name = "empty";
    return empty;
}();
