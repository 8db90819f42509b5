#pragma once
// The shop's own listener of completed purchases: early-bird bookkeeping and the energy-bought
// popup for energy products. Other products are granted by their own listeners.
#include <cstdint>
#include <string>

#include "framework/KorvMono.h"

class BanqueCallback : public KorvMono {
public:
    void callback(const std::string& sku, int32_t story);
    void RefreshEnergyCount(const std::string& sku, int32_t story);

    void Start() override;
    void OnDestroy() override;
};
