#pragma once
// The start-up objects of the home scene: the start-up coordinator with its after-initialization
// list, the analytics fan-out with its five trackers (kept across scene loads, and taken again
// by a home scene built later), the consent service with its popup, and the home screen's
// controller with its play button.
namespace engine {
class Scene;
}

namespace scenes {

void BuildHomeStartUp(engine::Scene& scene);

}  // namespace scenes
