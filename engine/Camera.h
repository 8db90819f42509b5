#pragma once
// A 2D camera: where it looks from (its object's position), how much of the world it shows
// (orthographic size: half the visible height in world units), what it clears to, and the
// share of the screen it draws in (viewport, normalised 0..1).
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Rect.h"

namespace engine {

class Camera : public Behaviour {
public:
    bool orthographic = true;
    float orthographicSize = 5;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
    Rect rect{0, 0, 1, 1};

    Camera();
    ~Camera() override;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // The first active and enabled camera tagged "MainCamera" in the loaded scenes; null when none.
    static Camera* main();

    Vector3 position() const;
    // The viewport in screen pixels.
    int pixelWidth() const;
    int pixelHeight() const;
};

}  // namespace engine
