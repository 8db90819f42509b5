#include "economy/BanquePopup.h"

engine::Ref<BanquePopup> BanquePopup::Instance;

void BanquePopup::Awake() {
    KorvUI::Awake();
    if (!Instance) Instance = this;
}

void BanquePopup::Open() {
    ++openCount;
    Show();
}
