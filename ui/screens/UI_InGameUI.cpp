#include "ui/screens/UI_InGameUI.h"

engine::Ref<UI_InGameUI> UI_InGameUI::_instance;

void UI_InGameUI::Awake() {
    KorvUI::Awake();
    _instance = this;
}
