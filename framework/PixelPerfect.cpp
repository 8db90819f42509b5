/*
 * Derives an orthographic camera's size from the screen height each frame, so a resolution change
 * is picked up by itself.
 */
#include "framework/PixelPerfect.h"

#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/GameObject.h"

void PixelPerfect::Update() {
    auto* camera = GetComponent<engine::Camera>();
    // No pixels-per-unit gives no size to keep.
    if (!camera || floatable == 0) return;
    // Half the view height in world units: 1080 pixels at 100 per unit with a full-height rect
    // give 5.4.
    camera->orthographicSize =
        camera->rect.height * static_cast<float>(engine::Device::Height()) / floatable * 0.5f;
}
