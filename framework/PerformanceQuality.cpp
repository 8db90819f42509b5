/*
 * Maps a quality level to fixed text; AUTO and any integer outside the enum both end at the final
 * return.
 */
#include "framework/PerformanceQuality.h"

const char* QualityName(PerformanceQuality quality) {
    switch (quality) {
        case PerformanceQuality::LOW:
            return "LOW";
        case PerformanceQuality::MEDIUM:
            return "MEDIUM";
        case PerformanceQuality::HIGH:
            return "HIGH";
        case PerformanceQuality::AUTO:
            break;
    }
    return "AUTO";
}
