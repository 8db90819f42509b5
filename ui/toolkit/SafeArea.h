#pragma once
// Fits its rectangle to the screen's safe area (the part free of notches and rounded corners)
// through its anchors in the nearest canvas. Every live instance is listed; the first one
// watches the screen each frame and refits them all when the safe area changes. The last-seen
// screen values are read once per run and outlive scenes.
#include <vector>

#include "engine/Canvas.h"
#include "engine/Delegate.h"
#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "framework/KorvMono.h"

enum class SimulatedDeviceSafeArea { NONE = 0, IPHONE_X = 1, IPHONE_XR = 2 };

// A device preset of the editor preview: its screen and safe area in portrait pixels.
struct SafeAreaDevicesInfos {
    SimulatedDeviceSafeArea modelType = SimulatedDeviceSafeArea::NONE;
    engine::Rect deviceScreenRect;
    engine::Rect safeAreaScreenRect;

    // NONE and unknown values give the current screen, all of it safe.
    static SafeAreaDevicesInfos GetDevice(SimulatedDeviceSafeArea deviceType);
    // The safe rectangle turned to the orientation and scaled to a screen of that size; a
    // preset of zero size gives it unscaled.
    engine::Rect GetRectForScreenEditor(engine::Vector2 screenSize,
                                        engine::ScreenOrientation screenOrientation) const;
};

class SafeArea : public KorvMono {
public:
    static engine::Event<> onOrientationChange;
    static engine::Event<> onResolutionChange;
    static std::vector<engine::Ref<SafeArea>> _helpers;
    static bool _screenChangeVarsInitialized;
    static engine::ScreenOrientation _lastOrientation;
    static engine::Vector2 _lastResolution;
    static engine::Rect _lastSafeArea;
    static bool IsLandscape;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::RectTransform> _rectTransform;
    SimulatedDeviceSafeArea _simulatorEditor = SimulatedDeviceSafeArea::NONE;
    engine::ScreenOrientation _simulatedOrientation = engine::ScreenOrientation::LandscapeLeft;
    SafeAreaDevicesInfos _currentSimulatedDeviceInfos;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ApplySafeArea();
    void ApplySimulator();

    static void OrientationChanged();
    static void SafeAreaChanged();
    static void ResolutionChanged();
    static engine::Vector2 GetCanvasSize();
    static engine::Vector2 GetSafeAreaSize();

private:
    void FindParts();
    // Anchors of a pixel rectangle in the canvas; false when the canvas has no area.
    bool SetAnchors(engine::Vector2 min, engine::Vector2 max, engine::Vector2& outMin,
                    engine::Vector2& outMax);
};
