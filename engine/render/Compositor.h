#pragma once
// Draws the loaded scenes into a picture, as the screen would show them:
//   1. the main camera's background colour in its viewport (black outside it);
//   2. world-space sprite renderers through the main orthographic camera, by sorting layer
//      (SortingLayer's table), then sorting order, then hierarchy order; tint, material colour
//      and flips applied; a renderer whose world scale has a zero axis is skipped; a particle
//      system with a ParticleSystemRenderer draws its live particles as dots in the same order;
//   3. every active canvas in screen space, in canvas sorting order (a nested canvas draws
//      with its parent unless it overrides sorting): images (sprite, colour, fill amount,
//      preserve-aspect; a plain rectangle without a sprite texture), rich-text labels laid out
//      with Pango in the DejaVu Sans family, input-field texts, canvas-group alpha, UI scale
//      around the pivot, and scroll views clipped to their viewport.
// Nothing is drawn unless this is called: a headless frame never pays for pictures.
// The screen's layout (Device size) is scaled to the picture's size.
// The game may name objects that stand hidden although active (a screen that is not shown):
// HiddenTest, when set, skips such an object and everything below it.
#include <functional>
#include <memory>

#include "engine/Texture2D.h"

namespace engine {
class GameObject;
}

namespace engine::render {

class Compositor {
public:
    static constexpr const char* FontFamily = "DejaVu Sans";

    using HiddenTest = std::function<bool(const GameObject&)>;
    static void SetHiddenTest(HiddenTest test);

    // width or height 0: the screen's size. Opaque RGBA, rows from the bottom up.
    static std::shared_ptr<Texture2D> Render(int width = 0, int height = 0);
};

}  // namespace engine::render
