/*
 * Publishes the overlay as the shared instance on waking.
 */
#include "story/UI_TransitionScene.h"

engine::Ref<UI_TransitionScene> UI_TransitionScene::_instance;
void UI_TransitionScene::Awake() {
    KorvUI::Awake();
    _instance = this;
}
