#pragma once
// The energy source reported with a story step.
enum class EnergySpentType { TUTORIAL = 0, DAILY = 1, IAP = 2 };

inline const char* Name(EnergySpentType type) {
    switch (type) {
        case EnergySpentType::TUTORIAL:
            return "TUTORIAL";
        case EnergySpentType::DAILY:
            return "DAILY";
        case EnergySpentType::IAP:
            return "IAP";
    }
    return "";
}
