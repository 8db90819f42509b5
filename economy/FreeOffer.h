#pragma once
// An offer-wall button whose actions do nothing: there is no offer wall.
#include "framework/KorvMono.h"

class FreeOffer : public KorvMono {
public:
    static engine::Ref<FreeOffer> instance;

    static FreeOffer* GetInstance() { return instance.get(); }
    // A plain operation, not an engine callback.
    void start() { instance = this; }
    void OnClick() {}
    void ShowOfferWall() {}
};
