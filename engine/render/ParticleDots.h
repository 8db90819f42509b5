#pragma once
// Draws a particle system's live particles as round dots of the renderer's size (in output
// pixels), each in its particle's colour.
#include <cairo.h>

#include "engine/ParticleSystem.h"

namespace engine::render {

// World to output pixels: x_out = centreX + (x - eyeX) * k, y_out = centreY - (y - eyeY) * k.
struct WorldToPixels {
    double centreX, centreY, eyeX, eyeY, k;
};

void DrawParticleDots(cairo_t* cr, const ParticleSystem& system, const ParticleSystemRenderer& renderer,
                      const WorldToPixels& map);

}  // namespace engine::render
