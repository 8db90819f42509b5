#pragma once
// The objects every scene carries for talking to the player: the back-key stack, the shared
// dimmed background and the alert, confirm and choice popups, with their editor values.
namespace engine {
class Scene;
}

namespace scenes {

void BuildGlobalPopups(engine::Scene& scene);

}  // namespace scenes
