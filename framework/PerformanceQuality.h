#pragma once
// The graphics quality level, stored as its integer.
enum class PerformanceQuality {
    AUTO = 0,  // not measured yet
    LOW = 1,
    MEDIUM = 2,
    HIGH = 3,
};
