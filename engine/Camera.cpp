#include "engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

namespace {
// Every live camera, so finding the main one (asked by tweens every frame) never walks the scenes.
// Never destroyed: cameras of the scenes' statics may go after it at exit.
std::vector<Camera*>& Cameras() {
    static auto* cameras = new std::vector<Camera*>;
    return *cameras;
}

bool Qualifies(const Camera* camera) {
    const GameObject* go = camera->gameObject();
    return camera->IsAlive() && go && go->IsAlive() && camera->isActiveAndEnabled() &&
           go->tag == "MainCamera";
}
}  // namespace

Camera::Camera() {
    Cameras().push_back(this);
}

Camera::~Camera() {
    auto& cameras = Cameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

Camera* Camera::main() {
    Camera* found = nullptr;
    for (Camera* camera : Cameras()) {
        if (!Qualifies(camera)) continue;
        // The loaded scenes: the active one and the kept one (templates live in neither).
        const Scene* scene = camera->gameObject()->scene();
        if (!scene || (scene != SceneManager::GetActiveScene() && scene != SceneManager::KeptScene()))
            continue;
        if (found) {
            // Two candidates: the first in scene and hierarchy order wins.
            for (Camera* first : GameObject::FindObjectsOfType<Camera>())
                if (Qualifies(first)) return first;
            return nullptr;
        }
        found = camera;
    }
    return found;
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
