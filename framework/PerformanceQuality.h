#pragma once
// The graphics quality level, stored as its integer.
enum class PerformanceQuality {
    AUTO = 0,  // not measured yet
    LOW = 1,
    MEDIUM = 2,
    HIGH = 3,
};

// The level's name as settings and logs show it: "AUTO", "LOW", "MEDIUM" or "HIGH".
const char* QualityName(PerformanceQuality quality);
