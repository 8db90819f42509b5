#include "story/UI_Rater.h"

engine::Ref<UI_Rater> UI_Rater::_instance;
bool UI_Rater::_userHasRated = false;

void UI_Rater::Awake() {
    KorvUI::Awake();
    _instance = this;
}
