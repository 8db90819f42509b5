#pragma once
// The news controller: opens the news popup once per new news id from the game server. Least
// form for now: the id bookkeeping; the popup comes with the game screens.
#include <string>

#include "engine/Json.h"
#include "framework/KorvMono.h"

class Actu : public KorvMono {
public:
    static constexpr const char* SHOP_LAST_ACTU = "last_actu";
    static engine::Ref<Actu> instance;

    static Actu* GetInstance() { return instance.get(); }

    // A whole-number "actu_id" other than the stored "last_actu" (default 0) opens the popup
    // with "actu_text" and becomes the stored id.
    void CallbackGetActu(const engine::Json& reply);
    void Open(std::string /*text*/) {}
    void Close() {}

    void Awake() override;
};
