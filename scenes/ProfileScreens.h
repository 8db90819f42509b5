#pragma once
// The profile page with its row template, the first-launch prompt and the Facebook-connect
// popup, with their editor values.
namespace engine {
class Scene;
}

namespace scenes {

inline constexpr const char* kProfileRowTemplate = "UI/UI_ItemProfile";

void BuildProfileScreens(engine::Scene& scene);

}  // namespace scenes
