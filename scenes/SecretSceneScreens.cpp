#include "scenes/SecretSceneScreens.h"

#include <string>

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RichText.h"
#include "framework/MyLocalize.h"
#include "scenes/SceneObjects.h"
#include "story/UI_SecretSceneSelector.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

constexpr float kFadeSeconds = 0.2f;

engine::RichText* Label(const std::string& name, Transform* parent, float size) {
    auto* label = UiObject(name, parent)->AddComponent<engine::RichText>();
    label->fontSize = size;
    return label;
}

// A label translated from its key when the scene starts.
void LocalizedLabel(const std::string& name, Transform* parent, float size, const std::string& key) {
    auto* label = Label(name, parent, size);
    label->gameObject()->AddComponent<MyLocalize>()->key = key;
}

void AddButton(const std::string& name, Transform* parent, const std::string& key,
               UI_SecretSceneSelector* selector, void (UI_SecretSceneSelector::*onTap)()) {
    auto* go = UiObject(name, parent);
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>()->onClick += engine::Delegate<void()>::Bind(selector, onTap);
    LocalizedLabel("Label", go->transform(), 40, key);
}
}  // namespace

void BuildSecretSceneSelector(Transform* canvas) {
    auto* go = UiObject("UI_SecretSceneSelector", canvas);
    Stretch(go);
    // Hidden by its fade, never deactivated: the wait before the normal story runs on it, and
    // it listens for completed purchases from the start of the scene.
    go->AddComponent<engine::CanvasGroup>()->alpha = 0;
    go->AddComponent<TweenUICanvasGroupAlpha>()->Duration = kFadeSeconds;
    auto* selector = go->AddComponent<UI_SecretSceneSelector>();

    Transform* panel = UiObject("Panel", go->transform())->transform();
    panel->gameObject()->AddComponent<engine::Image>();
    LocalizedLabel("Title", panel, 48, "LA_SCENE_SECRETE");
    selector->_imageNormalStory = UiObject("Preview", panel)->AddComponent<engine::Image>();
    selector->_scoreResultLabel = Label("ScoreResult", panel, 40);
    AddButton("ButtonSecretScene", panel, "HISTOIRE_LONGUE_GO_HISTOIRE_SECRETE", selector,
              &UI_SecretSceneSelector::UI_ClickOnSecretScene);
    AddButton("ButtonNormalStory", panel, "HISTOIRE_LONGUE_GO_HISTOIRE_NORMALE", selector,
              &UI_SecretSceneSelector::UI_GoToNormalStory);
    AddButton("ButtonMoreInfos", panel, "SECRET_SCENE_MOREINFOS_BUTTON", selector,
              &UI_SecretSceneSelector::UI_ClickOnMoreInfos);
}

}  // namespace scenes
