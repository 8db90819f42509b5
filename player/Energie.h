#pragma once
// The client's display cache of the energy the game server holds, and the spend request of every
// story step. The numbers come from the global keys of any reply; the client never regenerates
// or caps energy itself, it only shows purchases as bonus until the next reply.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Delegate.h"
#include "engine/Json.h"
#include "framework/KorvMono.h"

class i18n;
class BanquePopup;
class KorvUI;

class Energie : public KorvMono {
public:
    using CallbackEventHandler = engine::Delegate<void(const engine::Json&)>;

    // The story engine's side of a step. The engine binds these when it wakes; an unbound one,
    // or one whose engine is gone, is skipped.
    struct StoryStep {
        engine::Delegate<std::string()> currentNext;   // the next value of the current row
        engine::Delegate<void()> clearStepInProgress;  // a later tap may step again
        engine::Delegate<void()> hideSceneTransition;  // the scene-transition overlay
    };
    static StoryStep storyStep;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    static engine::Ref<Energie> _instance;  // the last one that woke

    int currentEnergy = 0;
    int currentEnergyBonus = 0;
    // Both figures can reach the largest the server sends (2^31 - 1): their sum needs more bits.
    std::int64_t currentEnergyWithBonus = 0;
    int maxEnergy = 0;
    std::shared_ptr<i18n> translator;
    engine::Ref<BanquePopup> shopScript;
    engine::Event<> OnEnergyValuesChangedEvent;

    static Energie* GetInstance() { return _instance.get(); }
    int CurrentEnergy() const { return currentEnergy; }
    int CurrentEnergyBonus() const { return currentEnergyBonus; }
    std::int64_t CurrentEnergyWithBonus() const { return currentEnergyWithBonus; }
    int MaxEnergy() const { return maxEnergy; }
    void SetMaxEnergy(int value) { maxEnergy = value; }

    // Posts "histoire_spendenergie" for the current position. The handler gets only an accepted
    // reply ("ok" "1"); a refusal shows "PAS_ASSEZ_ENERGIE", a failure "ERROR_CONNEXION_SERVER".
    void Decrease(CallbackEventHandler handler);
    // Stores the server's numbers, as the global dispatch of every reply hands them over.
    void DisplayNRJ(int energy, int bonus);
    // Taken as a reward is asked of the server, before the request goes: the reward is shown on
    // the regular energy when the player acknowledges it (ShowReward).
    int RewardMark() const { return _serverFigures; }
    // Adds `gain` to the regular energy shown, unless a server figure has come since the mark: it
    // may hold the reward already (the grant's own reply, or another request's, such as the 10 s
    // poll, answered while the grant was on its way), and adding to it would show energy the
    // player never had. The next figure brings the reward then.
    void ShowReward(int gain, int mark);
    // Reads "max_nrj" (0 when it does not parse); nothing without it.
    void CallbackMaxEnergy(const engine::Json& reply);
    // A completed purchase shows as bonus until the server's numbers come back.
    void LocalUpdateEnergyDisplayed(std::string productId, int story);
    void OpenShop();
    void PopupBanque() { OpenShop(); }
    void DisplayAlert();

    void Awake() override;
    void Start() override;

private:
    // Stores numbers without counting them as the server's.
    void Store(int energy, int bonus);
    void OnSpendReply(const engine::Json& reply, const CallbackEventHandler& handler);
    void OnSpendFailed();
    void OnConnectionAlertOk();
    void OnConnectionAlertHidden(KorvUI* alert);
    static void ShowLoader(bool show);

    int _serverFigures = 0;  // the server's numbers stored so far
};
