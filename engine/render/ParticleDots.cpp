/*
 * Draws each particle as a filled disc, placed by the system's world scale and origin, then by the
 * camera map.
 */
#include "engine/render/ParticleDots.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"

namespace engine::render {

void DrawParticleDots(cairo_t* cr, const ParticleSystem& system, const ParticleSystemRenderer& renderer,
                      const WorldToPixels& map) {
    // The negated test also rejects a NaN size.
    if (system.particles().empty() || !(renderer.dotSize > 0)) return;
    const Transform* t = system.transform();
    const Vector3 origin = t->position(), scale = t->lossyScale();
    // Not multiplied by map.k, so zooming spreads the dots without enlarging them.
    const double radius = renderer.dotSize / 2.0;
    cairo_save(cr);
    for (const ParticleSystem::Particle& p : system.particles()) {
        const double x = map.centreX + (origin.x + p.position.x * scale.x - map.eyeX) * map.k;
        // Picture y grows downward: with centreY 100, k 10 and eyeY 0, world y 2 lands at 80.
        const double y = map.centreY - (origin.y + p.position.y * scale.y - map.eyeY) * map.k;
        cairo_set_source_rgba(cr, std::clamp(p.color.r, 0.0f, 1.0f), std::clamp(p.color.g, 0.0f, 1.0f),
                              std::clamp(p.color.b, 0.0f, 1.0f), std::clamp(p.color.a, 0.0f, 1.0f));
        // Drops a path left by the caller, which the arc would otherwise join.
        cairo_new_path(cr);
        cairo_arc(cr, x, y, radius, 0, 2 * 3.14159265358979323846);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace engine::render
