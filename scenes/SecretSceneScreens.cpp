#include "scenes/SecretSceneScreens.h"

#include <string>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "scenes/Kit.h"
#include "scenes/SceneObjects.h"
#include "story/UI_SecretSceneSelector.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

constexpr float kFadeSeconds = 0.2f;
constexpr float kPanelWidth = 900;
constexpr float kPreviewHeight = 560;

void AddButton(const std::string& name, Transform* parent, const std::string& key,
               UI_SecretSceneSelector* selector, void (UI_SecretSceneSelector::*onTap)()) {
    kit::KeyButton(name, parent, key, engine::Delegate<void()>::Bind(selector, onTap), kit::kTextSize);
}
}  // namespace

void BuildSecretSceneSelector(Transform* canvas) {
    auto* go = UiObject("UI_SecretSceneSelector", canvas);
    // Hidden by its fade, never deactivated: the wait before the normal story runs on it, and
    // it listens for completed purchases from the start of the scene.
    go->AddComponent<engine::CanvasGroup>()->alpha = 0;
    go->AddComponent<TweenUICanvasGroupAlpha>()->Duration = kFadeSeconds;
    auto* selector = go->AddComponent<UI_SecretSceneSelector>();

    // The offer over the dimmed story: its title, the preview of the place, the condition
    // message, then its three buttons.
    GameObject* panel = kit::PopupFrame(go, {kPanelWidth, kPanelWidth});
    Transform* column = panel->transform();
    constexpr float kColumn = kPanelWidth - 2 * kit::kPadding;
    kit::KeyTitle(column, kit::kTitleSize, "LA_SCENE_SECRETE", engine::TextAlignmentOptions::Center)
        ->GetComponent<engine::RectTransform>()
        ->sizeDelta = {kColumn, kit::kLineHeight * kit::kTitleSize};
    // The preview is the story's own background, a portrait picture: shown whole, not squashed
    // into the column's width, in a well of its own.
    GameObject* well = kit::Panel("PreviewWell", column, kit::kRowColour);
    well->GetComponent<engine::RectTransform>()->sizeDelta = {kColumn, kPreviewHeight};
    auto* preview = UiObject("Preview", well->transform());
    Stretch(preview);
    selector->_imageNormalStory = preview->AddComponent<engine::Image>();
    selector->_imageNormalStory->preserveAspect = true;
    selector->_scoreResultLabel =
        kit::Label("ScoreResult", column, kit::kTextSize, {}, engine::TextAlignmentOptions::Top);
    selector->_scoreResultLabel->GetComponent<engine::RectTransform>()->sizeDelta = {
        kColumn, 3 * kit::kLineHeight * kit::kTextSize};
    AddButton("ButtonSecretScene", column, "HISTOIRE_LONGUE_GO_HISTOIRE_SECRETE", selector,
              &UI_SecretSceneSelector::UI_ClickOnSecretScene);
    AddButton("ButtonNormalStory", column, "HISTOIRE_LONGUE_GO_HISTOIRE_NORMALE", selector,
              &UI_SecretSceneSelector::UI_GoToNormalStory);
    AddButton("ButtonMoreInfos", column, "SECRET_SCENE_MOREINFOS_BUTTON", selector,
              &UI_SecretSceneSelector::UI_ClickOnMoreInfos);
    kit::FitStack(panel, kPanelWidth);
}

}  // namespace scenes
