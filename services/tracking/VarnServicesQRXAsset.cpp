#include "services/tracking/VarnServicesQRXAsset.h"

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
