#pragma once
// The price label of a shop row: the store's localized price of the product of the nearest
// enclosing purchase button, tried three times, then once after each wait of 1 s, 1.5 s...
#include <cstdint>
#include <string>

#include "engine/RichText.h"
#include "framework/KorvMono.h"

class DisplayInAppPrice : public KorvMono {
public:
    std::string productKey;
    bool started = false;
    int32_t tryMaxCount = 3;
    bool tryResetInProgress = false;
    float waitSec = 1;
    engine::Ref<engine::RichText> label;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine ResetMaxTry();
};
