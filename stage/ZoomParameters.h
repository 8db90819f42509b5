#pragma once
// The zoom mode a character image carries in its name ("mira_smile_zoom"), with the scale,
// vertical offset and sorting-order offset of each mode.
#include <string>

class ZoomParameters {
public:
    enum class ZoomMode { NORMAL = 0, ZOOM = 1, DEZOOM = 2, CLOSE_UP_SHOT = 3, MEDIUM_SHOT = 4 };

    explicit ZoomParameters(std::string assetName);

    // Substring tests in order, the last match winning: "_zoom", "_dezoom", "_closeup",
    // "_medium". "_dezoom" does not hold "_zoom", so the two never meet.
    void SetAssetName(std::string assetName);

    ZoomMode Zoom() const { return _zoomMode; }
    float ZoomScaleValue() const { return ScaleOf(_zoomMode); }
    float ZoomYOffsetValue() const { return YOffsetOf(_zoomMode); }
    int SortingOrderOffset() const { return SortingOffsetOf(_zoomMode); }

    // Every occurrence of "_zoom", then "_dezoom", "_closeup" and "_medium".
    static std::string RemoveZoomParameterInName(const std::string& name);
    // "zoom", "dezoom", "closeup", "medium"; empty for NORMAL and any other value.
    static std::string GetSuffix(ZoomMode mode);

    // A value outside the enumeration reads 1.0, 0 and 0.
    static float ScaleOf(ZoomMode mode);
    static float YOffsetOf(ZoomMode mode);
    static int SortingOffsetOf(ZoomMode mode);

    std::string _assetName;
    ZoomMode _zoomMode = ZoomMode::NORMAL;
};
