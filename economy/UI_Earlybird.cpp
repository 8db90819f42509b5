#include "economy/UI_Earlybird.h"

#include "engine/PlayerPrefs.h"
#include "player/SavesManager.h"
#include "server/GetWWWCrypt.h"

engine::Ref<UI_Earlybird> UI_Earlybird::Instance;

void UI_Earlybird::Awake() {
    KorvMono::Awake();
    Instance = this;
}

void UI_Earlybird::CallbackGetServerPromo(const engine::Json& reply) {
    auto promo = ReplyValue::Text(reply, "promo");
    if (!promo || ReplyValue::ParseBool(*promo) != true) return;
    auto fin = ReplyValue::Int(reply, "fin");
    if (!fin) return;
    end = *fin;
    auto timestamp = ReplyValue::Int(reply, "timestamp");
    if (!timestamp) return;
    timeRemaining = static_cast<float>(static_cast<int64_t>(end) - *timestamp);
    const std::string& saveId = SavesManager::Instance()->GetSaveId();
    engine::PlayerPrefs::SetInt(saveId + EARLYBIRD_END, end);
    engine::PlayerPrefs::SetInt(saveId + EARLYBIRD_ALREADY, 0);
    alreadyBought = false;
}
