#pragma once
// The news controller: opens the news popup once per new news id from the game server, and
// remembers the last id shown.
#include <string>

#include "engine/Json.h"
#include "framework/KorvMono.h"

class UI_Actus;

class Actu : public KorvMono {
public:
    static constexpr const char* SHOP_LAST_ACTU = "last_actu";
    static constexpr const char* CloseButtonName = "CloseBtn";
    static engine::Ref<Actu> instance;

    engine::Ref<engine::GameObject> ActuPanel;
    engine::Ref<UI_Actus> _actuUI;

    static Actu* GetInstance() { return instance.get(); }

    // A whole-number "actu_id" other than the stored "last_actu" (default 0) opens the popup
    // with "actu_text" and becomes the stored id.
    void CallbackGetActu(const engine::Json& reply);
    void Open(std::string text);
    // Also bound to the popup's close button.
    void Close();

    void Awake() override;
};
