#pragma once
// A purchase button of the shop: buys the product of its short key, or restores purchases.
#include <string>

#include "framework/KorvMono.h"

class buyOnclick : public KorvMono {
public:
    std::string productId;  // short product key, "inapp3"

    void OnClick();
    void Restore();
};
