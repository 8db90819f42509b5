#include "story/UI_NewChapter.h"

engine::Ref<UI_NewChapter> UI_NewChapter::_instance;

void UI_NewChapter::Awake() {
    KorvUI::Awake();
    _instance = this;
}
