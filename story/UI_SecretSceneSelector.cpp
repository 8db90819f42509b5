#include "story/UI_SecretSceneSelector.h"

engine::Ref<UI_SecretSceneSelector> UI_SecretSceneSelector::_instance;

void UI_SecretSceneSelector::Awake() {
    KorvUI::Awake();
    _instance = this;
}

void UI_SecretSceneSelector::OnDestroy() {
    if (_instance.get() == this) _instance = nullptr;
    KorvUI::OnDestroy();
}

void UI_SecretSceneSelector::Init(int32_t step, bool influenceCondition) {
    _step = step;
    _influenceCondition = influenceCondition;
    ++_initCount;
}
