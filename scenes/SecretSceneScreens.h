#pragma once
// The story scene's secret-scene offer: the condition message, the preview of the background
// and its three buttons (enter the secret scene, go on with the normal story, more information).
namespace engine {
class Transform;
}

namespace scenes {

void BuildSecretSceneSelector(engine::Transform* canvas);

}  // namespace scenes
