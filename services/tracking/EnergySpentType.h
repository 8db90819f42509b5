#pragma once
// The energy source reported with a story step.
enum class EnergySpentType { TUTORIAL = 0, DAILY = 1, IAP = 2 };
