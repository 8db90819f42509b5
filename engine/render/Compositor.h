#pragma once
// Draws the loaded scenes into a picture, as the screen would show them:
//   1. the main camera's background colour in its viewport (black outside it);
//   2. world-space sprite renderers through the main orthographic camera, by sorting layer
//      (SortingLayer's table), then sorting order, then hierarchy order; tint, material colour
//      and flips applied; a renderer whose world scale has a zero axis is skipped; a particle
//      system with a ParticleSystemRenderer draws its live particles as dots in the same order;
//   3. every active canvas in screen space, in canvas sorting order (a nested canvas draws
//      with its parent unless it overrides sorting): images (sprite, colour, fill amount,
//      preserve-aspect; see PaintsPanel for an image with no picture), rich-text labels laid out
//      with Pango in the DejaVu Sans family, input-field texts, canvas-group alpha, UI scale
//      around the pivot, and scroll views clipped to their viewport.
//   4. what the device draws over the game's surface (a native web view), from the native layer.
// Nothing is drawn unless this is called: a headless frame never pays for pictures.
// The screen's layout (Device size) is scaled to the picture's size.
// The game may name objects that stand hidden although active (a screen that is not shown):
// HiddenTest, when set, skips such an object and everything below it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/Texture2D.h"

namespace engine {
class GameObject;
class Image;
class RichText;
}  // namespace engine

namespace engine::render {

class Compositor {
public:
    static constexpr const char* FontFamily = "DejaVu Sans";

    // An image with no sprite at all is a colour panel (a dim, a backing) when it was given a
    // colour: the rectangle is painted in it. One left in the default opaque white, or whose
    // sprite is a placeholder without a texture (art that failed to load), is missing its
    // picture: it draws nothing, and the missing art is logged once a run, so a screen never
    // shows an untextured white box.
    static bool PaintsPanel(const Image& image);
    // The image puts pixels on the picture: a drawable sprite or a colour panel.
    static bool Paints(const Image& image);

    // A label's text as drawn, wrapped at `width` (no wrap at 0): its pixel size, and whether a
    // line break falls inside a word because the word is wider than the width. An auto-sizing
    // label is measured at the size it is drawn at in a box `height` high (its fontSize at 0).
    struct TextExtent {
        int width = 0, height = 0;
        bool wordBroken = false;
    };
    static TextExtent MeasureText(const RichText& label, double width, double height = 0);
    // The size the label's text is drawn at in a box of that size.
    static float DrawnFontSize(const RichText& label, double width, double height);

    // A native view over the game: a rectangle in screen pixels (origin lower left) filled with
    // its background, its lines written top to bottom inside a margin, each wrapped to the width.
    struct NativeLine {
        std::string text;
        float size = 36;
        Color color{0, 0, 0, 1};
        bool bold = false;
    };
    struct NativeView {
        Rect rect;
        Color background{1, 1, 1, 1};
        std::vector<NativeLine> lines;
    };
    // The views the device shows now, asked at each picture (none when unset).
    using NativeLayer = std::function<std::vector<NativeView>()>;
    static void SetNativeLayer(NativeLayer layer);

    using HiddenTest = std::function<bool(const GameObject&)>;
    static void SetHiddenTest(HiddenTest test);

    // Forgets which missing art was told.
    static void ForgetToldArt();

    // width or height 0: the screen's size. Opaque RGBA, rows from the bottom up.
    static std::shared_ptr<Texture2D> Render(int width = 0, int height = 0);
};

}  // namespace engine::render
