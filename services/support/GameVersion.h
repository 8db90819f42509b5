#pragma once
// The environment of the support-ticket site; its name is what the site is told.
#include <string>

enum class GameVersion { DEV, QC, PROD };

inline std::string GameVersionName(GameVersion version) {
    switch (version) {
        case GameVersion::DEV:
            return "DEV";
        case GameVersion::QC:
            return "QC";
        case GameVersion::PROD:
            return "PROD";
    }
    return "PROD";
}
