#pragma once
// The cross-promotion popup. Least form for now: the request the shop makes when the player
// leaves it with no energy; asking the server and showing the promotion come later.
#include "ui/toolkit/KorvUI.h"

class UI_MoreApps : public KorvUI {
public:
    static engine::Ref<UI_MoreApps> Instance;

    void GetACrossPromo();

    void Awake() override;
};
