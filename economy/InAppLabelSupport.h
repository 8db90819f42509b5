#pragma once
// What the shop row labels share: their retry waits and their checks of tiers and numbers.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "economy/Banque.h"
#include "engine/Log.h"

namespace inapplabels {

constexpr float WaitFactor = 1.5f;
constexpr const char* ResetName = "ResetMaxTry";

inline bool InTiers(int32_t palier) {
    return palier >= 0 && palier < static_cast<int32_t>(std::tuple_size_v<decltype(Banque::PaliersNumbers)>);
}

inline void LogOutOfRange(bool& logged, const char* who, int32_t palier) {
    if (logged) return;
    logged = true;
    engine::Debug::LogError(std::string(who) + ": palier " + std::to_string(palier) + " is not a tier");
}

// A float that fits an int, or nothing (infinite, NaN, too large).
inline std::optional<int> ToInt(float value) {
    if (!std::isfinite(value) || value < static_cast<float>(std::numeric_limits<int>::min()) ||
        value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace inapplabels
