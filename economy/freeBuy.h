#pragma once
// The free-pack button: claims the pack from the server; granted, the energy-bought popup shows
// and the shop opens again with its paid rows.
#include "engine/Json.h"
#include "framework/KorvMono.h"

class freeBuy : public KorvMono {
public:
    void OnClick();

private:
    void OnReply(const engine::Json& reply);
    void OnFailed();
};
