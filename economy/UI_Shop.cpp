#include "economy/UI_Shop.h"

#include "ui/toolkit/UI_Alert.h"

engine::Ref<UI_Shop> UI_Shop::Instance;

void UI_Shop::Awake() {
    KorvUI::Awake();
    Instance = this;
}

void UI_Shop::OpenReponse(const std::string& quest, const std::string& resp) {
    if (UI_Alert* alert = UI_Alert::Instance()) alert->Display(nullptr, quest + "\n" + resp);
}
