#pragma once
// Where the stage and the story report an asset they failed to load. The debug recorder, where a
// program links it, registers itself as the reporter at start-up; without one a report is
// dropped. A report never changes what the screen shows.
#include <cstdint>
#include <string>

enum class MissingAssetType : int32_t {
    CHARACTER = 0,
    BACKGROUND = 1,
    FOREGROUND = 2,
    SOUND = 3,
    TEXTURE = 4,
    SECRET_SCENE = 5,
    SPEAKING_CHARACTER = 6,
};

class MissingAssetReporter {
public:
    virtual void AddMissingAsset(std::string assetName, MissingAssetType type) = 0;

    // The one reporter of the process; nullptr for none.
    static void Register(MissingAssetReporter* reporter);
    static MissingAssetReporter* Registered();
    // Hands the report to the registered reporter, if any.
    static void Report(std::string assetName, MissingAssetType type);

protected:
    ~MissingAssetReporter() = default;
};
