#pragma once
// The screen's orientation, as the platform reports it. Headless default: portrait. Size and
// safe rectangle stay with Device.
#include <string_view>

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

std::string_view ToString(ScreenOrientation orientation);

class Screen {
public:
    static ScreenOrientation orientation() { return _orientation; }
    static void SetOrientation(ScreenOrientation orientation) { _orientation = orientation; }
    static bool IsLandscape(ScreenOrientation o) {
        return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
    }
    static void ResetForTests() { _orientation = ScreenOrientation::Portrait; }

private:
    static ScreenOrientation _orientation;
};

}  // namespace engine
