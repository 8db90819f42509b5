#pragma once
// The story scene's own objects: the story engine, the stage camera and foreground root, the
// dialogue box with its four boxes, the collected-image card and the fade panel, with their
// editor values.
namespace engine {
class Scene;
}

namespace scenes {

void BuildStoryScene(engine::Scene& scene);

}  // namespace scenes
