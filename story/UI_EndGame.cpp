/*
 * Publishes the end screen as the shared instance on waking.
 */
#include "story/UI_EndGame.h"

engine::Ref<UI_EndGame> UI_EndGame::_instance;
void UI_EndGame::Awake() {
    KorvUI::Awake();
    _instance = this;
}
