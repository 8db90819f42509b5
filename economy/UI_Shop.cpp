#include "economy/UI_Shop.h"

engine::Ref<UI_Shop> UI_Shop::Instance;

void UI_Shop::Awake() {
    KorvUI::Awake();
    Instance = this;
}
