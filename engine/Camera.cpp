#include "engine/Camera.h"

#include <cmath>

#include "engine/Device.h"
#include "engine/GameObject.h"

namespace engine {

Camera* Camera::main() {
    for (Camera* camera : GameObject::FindObjectsOfType<Camera>())
        if (camera->isActiveAndEnabled() && camera->gameObject()->tag == "MainCamera") return camera;
    return nullptr;
}

Vector3 Camera::position() const {
    return transform() ? transform()->position() : Vector3{};
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(rect.width * Device::Width()));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(rect.height * Device::Height()));
}

}  // namespace engine
