/*
 * Turns the editor-set version choices into the texts that identify the game to the analytics
 * service; UAT, like a value outside the enum, gives an empty sub-version.
 */
#include "services/tracking/VarnServicesQRXAsset.h"

#include "engine/Application.h"

std::string VarnServicesQRXAsset::GetSubVersion() const {
    switch (subVersion) {
        case SubVersion::BETA:
            return "Beta";
        case SubVersion::SOFT_LAUNCH:
            return "SoftLaunch";
        case SubVersion::WORLD_LAUNCH:
            return "WorldLaunch";
        case SubVersion::UAT:
            break;
    }
    return {};
}

std::string VarnServicesQRXAsset::GetBuildId() const {
    return gameVersion == GameVersion::DEV ? engine::Application::version : std::string("PROD");
}
