#pragma once
// The story scene's help screen (the question list with its question template and the answer
// panel with its action buttons), the canvas "UI" whose first child is the root the
// support-ticket view opens under, the ticket service with its settings, and the templates of
// the ticket view and its navigation bar.
namespace scenes {

inline constexpr const char* kSupportQuestionTemplate = "UI/UI_SupportQuestion";
inline constexpr const char* kHDKTManagerTemplate = "UI/HDKTManager";
inline constexpr const char* kHDKTNavBarTemplate = "UI/HDKTNavBar";
// The ticket site's product id of this game.
inline constexpr const char* kHDKTProductId = "quendal";

void BuildSupportScreens();

}  // namespace scenes
