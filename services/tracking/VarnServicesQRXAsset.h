#pragma once
// Editor-set identity of the game at the publisher's analytics service.
#include <string>

#include "framework/PlatformDependentKey.h"

class VarnServicesQRXAsset {
public:
    enum class GameVersion { DEV = 0, FULL = 1 };
    enum class SubVersion { BETA = 0, SOFT_LAUNCH = 1, WORLD_LAUNCH = 2, UAT = 3 };

    PlatformDependentKey _appIds;
    GameVersion gameVersion = GameVersion::DEV;
    SubVersion subVersion = SubVersion::BETA;
    PlatformDependentKey gameSKU;

    const std::string& AppId() const { return _appIds.Key(); }
    // "Full" or "Dev".
    std::string GetGameVersion() const { return gameVersion == GameVersion::FULL ? "Full" : "Dev"; }
    // "Beta", "SoftLaunch", "WorldLaunch"; "" for UAT.
    std::string GetSubVersion() const;
    const std::string& GetGameSku() const { return gameSKU.Key(); }
    // "PROD" unless DEV; for DEV the application's version text.
    std::string GetBuildId() const;
};
