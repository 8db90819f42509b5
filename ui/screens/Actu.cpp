#include "ui/screens/Actu.h"

#include "engine/PlayerPrefs.h"
#include "server/GetWWWCrypt.h"

engine::Ref<Actu> Actu::instance;

void Actu::Awake() {
    KorvMono::Awake();
    instance = this;
}

void Actu::CallbackGetActu(const engine::Json& reply) {
    if (!reply.contains("actu_id")) return;
    int stored = engine::PlayerPrefs::GetInt(SHOP_LAST_ACTU, 0);
    auto id = ReplyValue::Int(reply, "actu_id");
    if (!id || *id == stored) return;
    Open(ReplyValue::Text(reply, "actu_text").value_or(""));
    engine::PlayerPrefs::SetInt(SHOP_LAST_ACTU, *id);
}
