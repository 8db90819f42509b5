#pragma once
// The shop popup. Least form for now: opening it, and how often it was opened; its panels and
// purchases come with the economy.
#include "ui/toolkit/KorvUI.h"

class BanquePopup : public KorvUI {
public:
    static engine::Ref<BanquePopup> Instance;

    int openCount = 0;

    void Open();

    void Awake() override;
};
