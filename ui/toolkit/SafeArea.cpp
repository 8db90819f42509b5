/*
 * Turns pixel rectangles into anchors that are fractions of the canvas, taken from the device's
 * safe area or, in ApplySimulator, from a preset. The watching state is static and shared: Awake
 * lists each instance and the first one records a baseline, which Update compares with the live
 * screen. Phones are checked for orientation and safe area, other platforms for screen size. The
 * change handlers store the new values before they notify or refit, so one change is handled once.
 */
#include "ui/toolkit/SafeArea.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransformUtility.h"
#include "engine/RunReset.h"

engine::Event<> SafeArea::onOrientationChange;
engine::Event<> SafeArea::onResolutionChange;
std::vector<engine::Ref<SafeArea>> SafeArea::_helpers;
bool SafeArea::_screenChangeVarsInitialized = false;
engine::ScreenOrientation SafeArea::_lastOrientation = engine::ScreenOrientation::Portrait;
engine::Vector2 SafeArea::_lastResolution;
engine::Rect SafeArea::_lastSafeArea;
bool SafeArea::IsLandscape = false;

namespace {
std::string Format(engine::Vector2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v.x, v.y);
    return buf;
}

engine::Vector2 ScreenSize() {
    return {static_cast<float>(engine::Device::Width()), static_cast<float>(engine::Device::Height())};
}

bool IsMobile() {
    return engine::Application::platform == engine::RuntimePlatform::Android ||
           engine::Application::platform == engine::RuntimePlatform::IPhonePlayer;
}
}  // namespace

SafeAreaDevicesInfos SafeAreaDevicesInfos::GetDevice(SimulatedDeviceSafeArea deviceType) {
    switch (deviceType) {
        case SimulatedDeviceSafeArea::IPHONE_X:
            return {deviceType, {0, 0, 1125, 2436}, {40, 120, 1025, 2200}};
        case SimulatedDeviceSafeArea::IPHONE_XR:
            return {deviceType, {0, 0, 828, 1792}, {42, 88, 786, 1616}};
        default: {
            engine::Vector2 s = ScreenSize();
            engine::Rect screen{0, 0, s.x, s.y};
            return {deviceType, screen, screen};
        }
    }
}

engine::Rect SafeAreaDevicesInfos::GetRectForScreenEditor(engine::Vector2 screenSize,
                                                          engine::ScreenOrientation screenOrientation) const {
    bool landscape = engine::Screen::IsLandscape(screenOrientation);
    // The presets are portrait, so width and height trade places in landscape: the IPHONE_X screen
    // counts as 2436 wide and 1125 high.
    float deviceWidth = landscape ? deviceScreenRect.height : deviceScreenRect.width;
    float deviceHeight = landscape ? deviceScreenRect.width : deviceScreenRect.height;
    // The preset is in portrait pixels: turning it mirrors against the device's own screen.
    const engine::Rect& safe = safeAreaScreenRect;
    engine::Rect r = safe;
    // For IPHONE_X, LandscapeRight gives x 2436 - (120 + 2200) = 116 and y 1125 - (40 + 1025) =
    // 60, while LandscapeLeft gives 120 and 40. Both are 2200 wide and 1025 high. Other
    // orientations keep the portrait rectangle.
    if (screenOrientation == engine::ScreenOrientation::LandscapeRight)
        r = {deviceScreenRect.height - (safe.y + safe.height), deviceScreenRect.width - (safe.x + safe.width),
             safe.height, safe.width};
    else if (screenOrientation == engine::ScreenOrientation::LandscapeLeft)
        r = {safe.y, safe.x, safe.height, safe.width};
    // Each axis is scaled and guarded against division by zero on its own. On a 1218 by 562.5
    // canvas the IPHONE_X LandscapeLeft rectangle 120, 40, 2200, 1025 is halved to 60, 20, 1100,
    // 512.5.
    if (deviceWidth != 0) {
        r.x *= screenSize.x / deviceWidth;
        r.width *= screenSize.x / deviceWidth;
    }
    if (deviceHeight != 0) {
        r.y *= screenSize.y / deviceHeight;
        r.height *= screenSize.y / deviceHeight;
    }
    return r;
}

void SafeArea::FindParts() {
    // Only empty references are looked up, so ones assigned beforehand are kept and repeated calls
    // cost little.
    if (!_canvas) _canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    if (!_rectTransform) _rectTransform = GetComponent<engine::RectTransform>();
}

void SafeArea::Awake() {
    if (std::find(_helpers.begin(), _helpers.end(), engine::Ref<SafeArea>(this)) == _helpers.end())
        _helpers.emplace_back(this);
    FindParts();
    // Only the first instance of a run reads the baseline. If later ones overwrote it, a change
    // that Update had not yet seen would be lost.
    if (!_screenChangeVarsInitialized) {
        _lastOrientation = engine::Screen::orientation();
        _lastResolution = ScreenSize();
        _lastSafeArea = engine::Device::SafeArea();
        _screenChangeVarsInitialized = true;
    }
}

void SafeArea::Start() {
    ApplySafeArea();
}

void SafeArea::OnDestroy() {
    // Dead entries are dropped too: one left at the front would match no instance, and Update
    // would then watch nothing. When the front instance goes, the next in the list takes over the
    // watching.
    std::erase_if(_helpers, [this](const engine::Ref<SafeArea>& h) { return !h || h.get() == this; });
}

bool SafeArea::SetAnchors(engine::Vector2 min, engine::Vector2 max, engine::Vector2& outMin,
                          engine::Vector2& outMax) {
    engine::Rect canvas = engine::RectTransformUtility::CanvasPixelRect(_canvas.get());
    // A canvas without area (a screen not laid out yet) has no anchors to give.
    if (canvas.width == 0 || canvas.height == 0) return false;
    // On a 1000 by 2000 canvas, corners (0, 100) and (1000, 1900) become anchors (0, 0.05) and (1,
    // 0.95).
    outMin = {min.x / canvas.width, min.y / canvas.height};
    outMax = {max.x / canvas.width, max.y / canvas.height};
    _rectTransform->anchorMin = outMin;
    _rectTransform->anchorMax = outMax;
    return true;
}

void SafeArea::ApplySafeArea() {
    if (!_rectTransform) return;
    engine::Rect safe = engine::Device::SafeArea();
    engine::Vector2 min{safe.x, safe.y};
    engine::Vector2 max{safe.x + safe.width, safe.y + safe.height};
    engine::Vector2 anchorMin, anchorMax;
    // On failure the anchors are unchanged and the two output values were not filled in, so there
    // is nothing to log.
    if (!SetAnchors(min, max, anchorMin, anchorMax)) return;
    engine::Debug::Log("ApplySafeArea:\n Screen.orientation: " +
                       std::string(engine::ToString(engine::Screen::orientation())) +
                       "\n Screen.safeArea.position: " + Format(min) +
                       "\n Screen.safeArea.size: " + Format({safe.width, safe.height}) +
                       "\n Screen.width / height: (" + std::to_string(engine::Device::Width()) + ", " +
                       std::to_string(engine::Device::Height()) + ")" + "\n anchorMin: " + Format(anchorMin) +
                       "\n anchorMax: " + Format(anchorMax));
}

void SafeArea::ApplySimulator() {
    // Looks the parts up itself, so a preview does not depend on Awake having run.
    FindParts();
    if (!_rectTransform) return;
    engine::Rect canvas = engine::RectTransformUtility::CanvasPixelRect(_canvas.get());
    _currentSimulatedDeviceInfos = SafeAreaDevicesInfos::GetDevice(_simulatorEditor);
    engine::Rect r = _currentSimulatedDeviceInfos.GetRectForScreenEditor({canvas.width, canvas.height},
                                                                         _simulatedOrientation);
    engine::Vector2 anchorMin, anchorMax;
    SetAnchors({r.x, r.y}, {r.x + r.width, r.y + r.height}, anchorMin, anchorMax);
}

void SafeArea::Update() {
    // Only the front instance watches; the others are refitted through SafeAreaChanged.
    if (_helpers.empty() || _helpers.front().get() != this) return;
    if (IsMobile()) {
        // When both change in one frame, orientation listeners are called before the fitters are
        // refitted.
        if (engine::Screen::orientation() != _lastOrientation) OrientationChanged();
        if (!(engine::Device::SafeArea() == _lastSafeArea)) SafeAreaChanged();
    } else {
        engine::Vector2 size = ScreenSize();
        if (size.x != _lastResolution.x || size.y != _lastResolution.y) ResolutionChanged();
    }
}

void SafeArea::OrientationChanged() {
    _lastOrientation = engine::Screen::orientation();
    // The size is recorded here as well, so a ResolutionChanged call for the same turn finds
    // nothing new.
    _lastResolution = ScreenSize();
    IsLandscape = engine::Screen::IsLandscape(_lastOrientation);
    onOrientationChange.Invoke();
}

void SafeArea::SafeAreaChanged() {
    engine::Rect safe = engine::Device::SafeArea();
    // Repeats the test in Update because this method is public and can be called directly.
    if (safe == _lastSafeArea) return;
    _lastSafeArea = safe;
    // A copy: a refit may create or destroy fitters.
    auto helpers = _helpers;
    // A fitter destroyed by an earlier refit in this loop is still in the copy, hence the test on
    // each entry.
    for (auto& h : helpers)
        if (h) h->ApplySafeArea();
}

void SafeArea::ResolutionChanged() {
    engine::Vector2 size = ScreenSize();
    if (size.x == _lastResolution.x && size.y == _lastResolution.y) return;
    _lastResolution = size;
    // The comparison is strict, so a square screen counts as not landscape. Set before the event
    // so that listeners read the new value.
    IsLandscape = size.x > size.y;
    onResolutionChange.Invoke();
}

engine::Vector2 SafeArea::GetCanvasSize() {
    // The answer is the front fitter's own sizeDelta, or a default vector when there is no such
    // fitter or it has no rectangle.
    if (_helpers.empty() || !_helpers.front() || !_helpers.front()->_rectTransform) return {};
    return _helpers.front()->_rectTransform->sizeDelta;
}

engine::Vector2 SafeArea::GetSafeAreaSize() {
    // Unlike GetCanvasSize, this passes over dead entries and those without a rectangle until one
    // can answer.
    for (auto& h : _helpers)
        if (h && h->_rectTransform) return h->_rectTransform->sizeDelta;
    return GetCanvasSize();
}

void SafeArea::ResetForTests() {
    onOrientationChange.Clear();
    onResolutionChange.Clear();
    _helpers.clear();
    // Makes the next Awake read the baseline from the screen again.
    _screenChangeVarsInitialized = false;
    _lastOrientation = engine::ScreenOrientation::Portrait;
    _lastResolution = {};
    _lastSafeArea = {};
    IsLandscape = false;
}

namespace {
const engine::RunReset runReset("SafeArea", engine::ResetStage::Game, &SafeArea::ResetForTests);
}  // namespace
