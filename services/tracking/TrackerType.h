#pragma once
// Which analytics back end a tracker speaks to; the fan-out finds a tracker by it.
enum class TrackerType {
    NOT_DEFINED = 0,
    FACEBOOK = 1,
    GOOGLE_ANALYTICS_V4 = 2,
    ENGINE_ANALYTICS = 3,
    VARNOK_QRX = 4
};
