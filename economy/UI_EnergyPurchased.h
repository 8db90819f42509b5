#pragma once
// The energy-bought popup: shown once per purchase while it is hidden; a second after showing
// it adds the bought energy to the displayed values and has the server polled on the next frame.
#include <cstdint>
#include <optional>
#include <string>

#include "ui/toolkit/KorvUI.h"

class UI_EnergyPurchased : public KorvUI {
public:
    static engine::Ref<UI_EnergyPurchased> Instance;

    std::optional<std::string> sku;
    int32_t story = 0;
    float timeBeforeUpdate = 1;

    // A purchase without a product (the free pack): no local update, only the poll.
    void Display();
    void Display(std::string productId, int32_t storyIndex);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine DisplayRoutine();
};
