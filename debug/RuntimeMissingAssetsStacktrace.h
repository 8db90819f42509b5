#pragma once
// The list of assets the running game asked for and did not find, with where in the story it
// stood. Least form: records, one badge entry per record and the added event; the viewer that
// lists them comes with the debug tools.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "framework/NotificationsHandler.h"

enum class MissingAssetType : int32_t {
    CHARACTER = 0,
    BACKGROUND = 1,
    FOREGROUND = 2,
    SOUND = 3,
    TEXTURE = 4,
    SECRET_SCENE = 5,
    SPEAKING_CHARACTER = 6,
};

class RuntimeMissingAssetsStacktrace {
public:
    struct MissingAsset {
        std::string name;
        MissingAssetType type = MissingAssetType::CHARACTER;
        int32_t chapter = 0;
        int32_t scene = 0;
        int32_t phrase = 0;
    };

    // Made on first use; kept for the whole run.
    static std::shared_ptr<RuntimeMissingAssetsStacktrace> Instance();
    static void AddMissingAsset(std::string assetName, MissingAssetType type);

    engine::Event<const MissingAsset&> OnMissingAssetAddedEvent;
    std::vector<MissingAsset> _missingAssets;
    NotificationsHandler _notificationsHandler;

    static void ResetForTests();

private:
    static std::shared_ptr<RuntimeMissingAssetsStacktrace> _instance;
};
