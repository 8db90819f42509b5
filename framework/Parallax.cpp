/*
 * Turns the accelerometer reading into a step for each frame, limits it to the box and moves the
 * object; z stays as it is.
 */
#include "framework/Parallax.h"

#include <cmath>

#include "engine/Accelerometer.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace {
// The step along one axis, cut so the position stays within [min, max].
float Step(float tilt, float speed, float direction, float position, float min, float max) {
    float d = tilt * 2 * speed * direction;
    // At position 0.7 with max 0.8, a step of 0.5 becomes 0.1. Outside the box the step points
    // back in.
    if (position + d > max) d = max - position;
    if (position + d < min) d = min - position;
    return d;
}
}  // namespace

void Parallax::Update() {
    engine::Vector3 a = engine::Accelerometer::acceleration();
    engine::Vector3 tilt{a.x, a.y, 0};
    float length = std::sqrt(tilt.x * tilt.x + tilt.y * tilt.y);
    // A shaken device can read above 1, so the tilt is shortened to length 1 and keeps its
    // direction.
    if (length > 1) tilt = tilt * (1 / length);
    engine::Transform* t = transform();
    engine::Vector3 p = t->position();
    float dx = Step(horizontalMoveVertical ? tilt.y : tilt.x, speed.x, direction.x, p.x, minX, maxX);
    float dy = Step(horizontalMoveVertical ? tilt.x : tilt.y, speed.y, direction.y, p.y, minY, maxY);
    t->set_position(p + engine::Vector3{dx, dy, 0} * engine::Time::deltaTime);
}
