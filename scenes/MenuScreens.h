#pragma once
// The story scene's side menu and the screens it opens: the menu toggle beside the dialogue box,
// the menu panel with its entries and badges, the settings screen, the language popup, the news
// popup and the share button's capture list. And the home logo's hidden picture.
class UI_Profiles;

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace scenes {

inline constexpr const char* kLanguageItemTemplate = "UI/LanguageItem";

// Under the story scene's root; call after the dialogue box, the HUD and the chapter screens.
// Returns the canvas of the menu's toggle, which steps aside with the story UI.
engine::GameObject* BuildMenuScreens();
// The home screen's language picker: a button showing the current language that opens the
// full-screen list of the languages offered.
void BuildLanguagePicker(engine::Transform* parent);
// The home scene's settings screen, which the profile badge opens on its account tab: the tab
// holds the scene's profile page `profiles`.
void BuildHomeSettings(UI_Profiles* profiles);
// The secret rhythm of taps on the home logo, and the viewer its picture opens in.
void BuildLogoEasterEgg(engine::GameObject* logo);

}  // namespace scenes
