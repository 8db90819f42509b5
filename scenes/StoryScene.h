#pragma once
// The story scene's own objects: the story engine, the stage camera and foreground root, the
// dialogue box with its four boxes, the HUD, the overlays laid over the story (collected-image
// card and its full-screen view, secret-scene offer, scene transition, new-chapter card, rating
// prompt, end of story, fade panel), with their editor values.
namespace engine {
class Scene;
}

namespace scenes {

void BuildStoryScene(engine::Scene& scene);

}  // namespace scenes
