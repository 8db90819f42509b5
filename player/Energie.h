#pragma once
// The display cache of the server-held energy. Least form for now: the numbers and the two
// entry points of the reply dispatch; the spend request and the shop links come later.
#include "engine/Delegate.h"
#include "engine/Json.h"
#include "framework/KorvMono.h"

class Energie : public KorvMono {
public:
    static engine::Ref<Energie> _instance;  // the last one that woke

    int currentEnergy = 0;
    int currentEnergyBonus = 0;
    int currentEnergyWithBonus = 0;
    int maxEnergy = 0;
    engine::Event<> OnEnergyValuesChangedEvent;

    static Energie* GetInstance() { return _instance.get(); }
    int CurrentEnergy() const { return currentEnergy; }
    int CurrentEnergyBonus() const { return currentEnergyBonus; }
    int CurrentEnergyWithBonus() const { return currentEnergyWithBonus; }
    int MaxEnergy() const { return maxEnergy; }
    void SetMaxEnergy(int value) { maxEnergy = value; }

    void DisplayNRJ(int energy, int bonus);
    // Reads "max_nrj" (0 when it does not parse); nothing without it.
    void CallbackMaxEnergy(const engine::Json& reply);

    void Awake() override;
};
