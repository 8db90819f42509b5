#include "engine/Camera.h"

#include <cmath>

#include "engine/Device.h"
#include "engine/GameObject.h"

namespace engine {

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
