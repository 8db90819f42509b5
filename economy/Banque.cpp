#include "economy/Banque.h"

#include <string>

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "server/GetWWWCrypt.h"

engine::Ref<Banque> Banque::Instance;

void Banque::Awake() {
    KorvMono::Awake();
    if (Instance && Instance.get() != this) {
        engine::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
}

void Banque::CallbackGetBanquePaliers(const engine::Json& reply) {
    const std::string className = ConsoleLog::TypeName(*this);
    if (auto early = ReplyValue::Text(reply, "palier_early")) {
        auto value = ReplyValue::ParseInt(*early);
        if (!value && ConsoleLog::EnableVerboseLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat(className, "unable to parse palier_early", *early));
        palierNumberEarlyBird = value.value_or(0);
    }
    for (size_t i = 0;; ++i) {
        auto text = ReplyValue::Text(reply, "palier" + std::to_string(i));
        if (!text) break;
        auto value = ReplyValue::ParseInt(*text);
        if (!value) {
            if (ConsoleLog::EnableVerboseLogs())
                engine::Debug::LogError(
                    ConsoleLog::LogFormat(className, "unable to parse palier " + std::to_string(i), *text));
            continue;
        }
        if (i >= PaliersNumbers.size()) break;
        PaliersNumbers[i] = *value;
    }
    PaliersInitialized = true;
}
