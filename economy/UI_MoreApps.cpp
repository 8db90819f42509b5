#include "economy/UI_MoreApps.h"

engine::Ref<UI_MoreApps> UI_MoreApps::Instance;

void UI_MoreApps::Awake() {
    KorvUI::Awake();
    Instance = this;
}

void UI_MoreApps::GetACrossPromo() {}
