#pragma once
// The profile page with its row template, the first-launch prompt and the Facebook-connect
// popup, with their editor values.
class UI_Profiles;

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace scenes {

inline constexpr const char* kProfileRowTemplate = "UI/UI_ItemProfile";

// Returns the profile page, for the scene's settings screen to adopt.
UI_Profiles* BuildProfileScreens(engine::Scene& scene);

// The profile page under `parent`: one scrolling column of the save rows (in its "Profiles"
// group), the other-account sign-ins and, when asked, the games-service sign-in. A settings
// screen adopts it as its account tab.
UI_Profiles* BuildProfilePage(engine::Transform* parent, bool withGamesService);

}  // namespace scenes
