#pragma once
// Where UI rectangles lie on the screen. Pixel rectangles have their origin at the screen's
// lower left; normalised rectangles are fractions of the root canvas (0..1). A rectangle
// without a RectTransform parent lies in the screen. Scale and rotation are not applied, as in
// RectTransform::rect.
#include "engine/Math.h"
#include "engine/Rect.h"

namespace engine {

class Canvas;
class RectTransform;

class RectTransformUtility {
public:
    static Rect PixelRect(const RectTransform& rect);
    // A canvas's area: its rectangle's, or the screen for a canvas without one (or none).
    static Rect CanvasPixelRect(const Canvas* canvas);
    // The area of the outermost canvas at or above the rectangle, the screen when none.
    static Rect RootCanvasPixelRect(const RectTransform& rect);

    // Moves and sizes the rectangle to cover `pixels`, keeping its anchors and pivot.
    static void SetPixelRect(RectTransform& rect, Rect pixels);

    // Normalised to the root canvas; a root canvas of zero size gives a zero rectangle.
    static Rect NormalizedRect(const RectTransform& rect);
    static void SetNormalizedSize(RectTransform& rect, Vector2 size);
    // Places the lower-left corner, keeping the size.
    static void SetNormalizedPosition(RectTransform& rect, Vector2 lowerLeft);
};

}  // namespace engine
