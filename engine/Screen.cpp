/*
 * Holds the current orientation, names orientations as text and registers the reset to portrait.
 */
#include "engine/Screen.h"

#include "engine/RunReset.h"

namespace engine {

ScreenOrientation Screen::_orientation = ScreenOrientation::Portrait;

std::string_view ToString(ScreenOrientation orientation) {
    switch (orientation) {
        case ScreenOrientation::Portrait:
            return "Portrait";
        case ScreenOrientation::PortraitUpsideDown:
            return "PortraitUpsideDown";
        case ScreenOrientation::LandscapeLeft:
            return "LandscapeLeft";
        case ScreenOrientation::LandscapeRight:
            return "LandscapeRight";
        case ScreenOrientation::AutoRotation:
            return "AutoRotation";
    }
    // Reached only by a value that matches no enumerator. Leaving out a default case lets
    // compilers warn when a new enumerator has no name here.
    return "Unknown";
}

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::Screen", engine::ResetStage::Engine, &engine::Screen::ResetForTests);
}  // namespace
