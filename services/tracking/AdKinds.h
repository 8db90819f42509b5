#pragma once
// The kinds of advertisement reported to analytics; TrackingService::AdPurpose and
// TrackingService::AdFormat name them. Trackers send the member names as text.
#include <string>

enum class TrackingAdPurpose { Display = 0, Rewarded = 1 };
enum class TrackingAdFormat { Static = 0, Video = 1, Banner = 2, Offerwall = 3, MRAID = 4, Playable_Ads = 5 };

inline const char* Name(TrackingAdPurpose purpose) {
    switch (purpose) {
        case TrackingAdPurpose::Display:
            return "Display";
        case TrackingAdPurpose::Rewarded:
            return "Rewarded";
    }
    return "";
}

inline const char* Name(TrackingAdFormat format) {
    switch (format) {
        case TrackingAdFormat::Static:
            return "Static";
        case TrackingAdFormat::Video:
            return "Video";
        case TrackingAdFormat::Banner:
            return "Banner";
        case TrackingAdFormat::Offerwall:
            return "Offerwall";
        case TrackingAdFormat::MRAID:
            return "MRAID";
        case TrackingAdFormat::Playable_Ads:
            return "Playable_Ads";
    }
    return "";
}

// The "adsType" parameter: purpose, "_", format (Rewarded_Video).
inline std::string AdsType(TrackingAdPurpose purpose, TrackingAdFormat format) {
    return std::string(Name(purpose)) + "_" + Name(format);
}
