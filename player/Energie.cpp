#include "player/Energie.h"

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "server/GetWWWCrypt.h"

engine::Ref<Energie> Energie::_instance;

void Energie::Awake() {
    KorvMono::Awake();
    _instance = this;
}

void Energie::DisplayNRJ(int energy, int bonus) {
    currentEnergy = energy;
    currentEnergyBonus = bonus;
    currentEnergyWithBonus = energy + bonus;
    OnEnergyValuesChangedEvent.Invoke();
}

void Energie::CallbackMaxEnergy(const engine::Json& reply) {
    auto text = ReplyValue::Text(reply, "max_nrj");
    if (!text) return;
    auto value = ReplyValue::ParseInt(*text);
    if (!value && ConsoleLog::EnableVerboseLogs())
        engine::Debug::LogError(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "unable to parse energy", *text));
    maxEnergy = value.value_or(0);
    OnEnergyValuesChangedEvent.Invoke();
}
