/*
 * Maps application names to story universes and back by scanning one fixed table. Several
 * applications can share a universe, so the reverse lookup returns a list. The array's size must
 * equal its number of rows, because a missing row would hold null pointers that the string
 * comparisons cannot take.
 */
#include "framework/KorvMono.h"

#include <array>
#include <utility>

#include "framework/ConfigSettings.h"

namespace {
// The maker's applications and the universe each belongs to.
constexpr std::array<std::pair<const char*, const char*>, 15> kAppToUniverse{{
    {"Quendal", "QuendalUniverse"},
    {"Ardenmoor", "ArdenmoorUniverse"},
    {"ArdenmoorNights", "ArdenmoorUniverse"},
    {"ArdenmoorRising", "ArdenmoorUniverse"},
    {"SaltAndEmber", "EmberUniverse"},
    {"EmberCourt", "EmberUniverse"},
    {"EmberVows", "EmberUniverse"},
    {"LanternHouse", "LanternUniverse"},
    {"LanternHouseWinter", "LanternUniverse"},
    {"LanternHouseSecrets", "LanternUniverse"},
    {"MistralAcademy", "MistralUniverse"},
    {"MistralAcademy2", "MistralUniverse"},
    {"MistralSummer", "MistralUniverse"},
    {"MistralGala", "MistralUniverse"},
    {"MistralReunion", "MistralUniverse"},
}};
}  // namespace

std::string KorvMono::GetUniverseName() {
    auto settings = ConfigSettings::Settings();
    // Without settings the result is "", the same as for an unknown application.
    return settings ? GetUniverseName(settings->appName) : std::string();
}

std::string KorvMono::GetUniverseName(const std::string& appName) {
    for (const auto& [app, universe] : kAppToUniverse)
        if (appName == app) return universe;
    return {};
}

// Names come in table order: "LanternUniverse" gives LanternHouse, LanternHouseWinter and
// LanternHouseSecrets. An unknown universe gives an empty list.
std::vector<std::string> KorvMono::GetAppNamesFromUniverse(const std::string& universeName) {
    std::vector<std::string> names;
    for (const auto& [app, universe] : kAppToUniverse)
        if (universeName == universe) names.emplace_back(app);
    return names;
}
