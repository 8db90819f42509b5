/*
 * Publishes the indicator as the instance, then switches its object off.
 */
#include "ui/toolkit/UI_Loader.h"

engine::Ref<UI_Loader> UI_Loader::_instance;

void UI_Loader::Awake() {
    KorvUI::Awake();
    _instance = this;
    gameObject()->SetActive(false);
}
