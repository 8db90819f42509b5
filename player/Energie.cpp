/*
 * Shows the player's energy and pays for story steps. Decrease posts the spend request, and its
 * reply either goes to the caller's handler or ends in an alert, with the storyStep delegates
 * releasing the story engine. Figures from the server enter through DisplayNRJ, while rewards and
 * purchases are added locally; all of them pass through Store, which refreshes the total, raises
 * the change event and may offer the video. _serverFigures counts the server's updates, so a
 * reward can tell whether one has come since it was asked for.
 */
#include "player/Energie.h"

#include <algorithm>
#include <limits>

#include "economy/Banque.h"
#include "economy/BanquePopup.h"
#include "economy/UI_Shop.h"
#include "engine/Log.h"
#include "engine/RunReset.h"
#include "engine/Scene.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "player/Joueur.h"
#include "player/SavesManager.h"
#include "server/GetWWWCrypt.h"
#include "server/ServerRequest.h"
#include "story/Progression.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Loader.h"

namespace {
// What the client adds to a figure shown (a reward, a purchase) stops where the server clamps
// its own figures.
int AddUpToServerMax(int figure, int gain) {
    // Summed in 64 bits because the int addition could overflow: 2147483600 + 100 gives
    // 2147483700, which is then clamped to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(figure) + gain;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

engine::Ref<Energie> Energie::_instance;
Energie::StoryStep Energie::storyStep;

void Energie::Awake() {
    KorvMono::Awake();
    _instance = this;
}

void Energie::Start() {
    KorvMono::Start();
    translator = i18n::GetInstance();
    shopScript = BanquePopup::Instance;
}

void Energie::ShowLoader(bool show) {
    UI_Loader* loader = UI_Loader::Instance();
    if (!loader) return;
    if (show)
        loader->Show();
    else
        loader->Hide();
}

void Energie::Decrease(CallbackEventHandler handler) {
    ::ProgressionValues position = Progression::Instance()->ProgressionValues();
    // With no story engine bound, the request goes out with an empty next value.
    std::string next = storyStep.currentNext ? storyStep.currentNext() : std::string();
    auto request =
        ServerRequest::HistoireSpendEnergie(position.chapterAbsoluteId, position.sceneId, position.phraseId,
                                            std::move(next), Progression::GetCurrentStory());
    // Each outcome must take the loader down again: OnSpendReply and OnSpendFailed both begin with
    // that.
    ShowLoader(true);
    if (ConsoleLog::EnableTemporaryLogs())
        engine::Debug::Log(ConsoleLog::LogFormat("Decreasing energy", "sending request"));
    // The callbacks hold a reference they test first, so a reply that comes after this component
    // is gone does nothing.
    engine::Ref<Energie> self(this);
    request.Post(
        [self, handler](const engine::Json& reply) {
            if (self) self->OnSpendReply(reply, handler);
        },
        [self] {
            if (self) self->OnSpendFailed();
        });
}

void Energie::OnSpendReply(const engine::Json& reply, const CallbackEventHandler& handler) {
    if (ConsoleLog::EnableTemporaryLogs())
        engine::Debug::Log(ConsoleLog::LogFormat("Decreasing energy", "request received"));
    ShowLoader(false);
    // On acceptance the step stays marked as in progress; carrying on from there is the handler's
    // part.
    if (ReplyValue::Text(reply, "ok") == "1") {
        if (handler) handler(reply);
        return;
    }
    // A refused step will not change scene, so the transition overlay is taken down before the
    // alert shows, and the step is released without waiting for the player's answer.
    if (storyStep.hideSceneTransition) storyStep.hideSceneTransition();
    DisplayAlert();
    if (storyStep.clearStepInProgress) storyStep.clearStepInProgress();
}

void Energie::OnSpendFailed() {
    ShowLoader(false);
    UI_Alert* alert = UI_Alert::Instance();
    if (!alert) {
        // Nothing to answer: the step must not stay busy for good.
        if (storyStep.clearStepInProgress) storyStep.clearStepInProgress();
        return;
    }
    // However the alert closes (OK or the back key), the story may step again afterwards.
    alert->OnHideEvent += engine::Delegate<void(KorvUI*)>::Bind(this, &Energie::OnConnectionAlertHidden);
    // translator is filled in Start; the fallback covers a failure handled before that.
    std::string text =
        (translator ? translator : i18n::GetInstance())->getTranslation("ERROR_CONNEXION_SERVER");
    alert->Display(UI_Alert::CallbackEventHandler::Bind(this, &Energie::OnConnectionAlertOk), text);
}

void Energie::OnConnectionAlertOk() {
    engine::SceneManager::LoadSceneAsync("Main");
}

// Unbinds itself first, since the alert is shared: left bound, it would release the step whenever
// an unrelated alert closed.
void Energie::OnConnectionAlertHidden(KorvUI* alert) {
    alert->OnHideEvent -= engine::Delegate<void(KorvUI*)>::Bind(this, &Energie::OnConnectionAlertHidden);
    if (storyStep.clearStepInProgress) storyStep.clearStepInProgress();
}

// The count must rise here and not in Store, which local additions use as well; otherwise a
// purchase shown locally would cancel a pending reward.
void Energie::DisplayNRJ(int energy, int bonus) {
    ++_serverFigures;
    Store(energy, bonus);
}

void Energie::ShowReward(int gain, int mark) {
    // With a mark of 4, a DisplayNRJ call in between makes the count 5 and the gain is dropped. A
    // negative mark is refused outright.
    if (mark < 0 || mark != _serverFigures) return;
    Store(AddUpToServerMax(currentEnergy, gain), currentEnergyBonus);
}

void Energie::Store(int energy, int bonus) {
    currentEnergy = energy;
    currentEnergyBonus = bonus;
    currentEnergyWithBonus = static_cast<std::int64_t>(energy) + bonus;
    // Tests the regular energy alone, so the early-bird flag is set even when bonus energy
    // remains. The read before the write spares rewriting a flag already set.
    if (energy <= 0) {
        const std::string& saveId = SavesManager::Instance()->GetSaveId();
        if (SavesManager::GetSaveInt(saveId, KorvPlayerPrefs::EARLYBIRD_CAN_SEE, 0, true) == 0)
            SavesManager::SetSaveInt(saveId, KorvPlayerPrefs::EARLYBIRD_CAN_SEE, 1);
    }
    // Raised after all three figures are updated, so listeners read a consistent total.
    OnEnergyValuesChangedEvent.Invoke();
    // Runs on each store at 100 or below, purchases included; videoDuJour itself turns down
    // repeats while an offer is open.
    if (energy <= 100) {
        engine::Debug::Log("videoDuJour Energie DisplayNRJ <= 100");
        Joueur::GetInstance()->videoDuJour();
    }
}

void Energie::CallbackMaxEnergy(const engine::Json& reply) {
    auto text = ReplyValue::Text(reply, "max_nrj");
    if (!text) return;
    auto value = ReplyValue::ParseInt(*text);
    if (!value && ConsoleLog::EnableVerboseLogs())
        engine::Debug::LogError(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "unable to parse energy", *text));
    // A value that does not parse still raises the event, with the maximum shown as 0.
    maxEnergy = value.value_or(0);
    OnEnergyValuesChangedEvent.Invoke();
}

void Energie::LocalUpdateEnergyDisplayed(std::string productId, int story) {
    (void)story;
    int amount = 0;
    Banque* bank = Banque::Instance.get();
    if (productId.find("inapp") != std::string::npos) {
        auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        // The match on "inapp" proves the id is not empty, so back() is valid. The tier is the
        // last character, or the one before it when the last is no digit: "inapp3" and "inapp3x"
        // both give 3.
        char c = productId.back();
        if (!isDigit(c) && productId.size() >= 2) c = productId[productId.size() - 2];
        if (!isDigit(c) || !bank) return;
        size_t tier = static_cast<size_t>(c - '0');
        // The digit comes from a product id, so it is checked against the table before indexing.
        if (tier >= bank->PaliersNumbers.size()) return;
        amount = bank->PaliersNumbers[tier];
    } else if (productId.find("earlybird") != std::string::npos) {
        if (!bank) return;
        amount = bank->PalierNumberEarlyBird();
    } else {
        return;
    }
    // Regular energy is passed through unchanged; the amount goes to the bonus, capped like any
    // local gain.
    Store(currentEnergy, AddUpToServerMax(currentEnergyBonus, amount));
}

void Energie::OpenShop() {
    if (!shopScript) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Object UI not found",
                                                          "the shop popup or its scripts cannot be found"));
        return;
    }
    // The popup is opened before the shop page inside it is shown; without a shop instance the
    // popup opens alone.
    shopScript->Open();
    if (UI_Shop* shop = UI_Shop::Instance.get()) shop->Show();
}

void Energie::DisplayAlert() {
    UI_Alert* alert = UI_Alert::Instance();
    if (!alert) return;
    std::string text = (translator ? translator : i18n::GetInstance())->getTranslation("PAS_ASSEZ_ENERGIE");
    // OK leads the player straight to the shop.
    alert->Display(UI_Alert::CallbackEventHandler::Bind(this, &Energie::OpenShop), text);
}

void Energie::ResetForTests() {
    storyStep = {};
}

namespace {
const engine::RunReset runReset("Energie", engine::ResetStage::Game, &Energie::ResetForTests);
}  // namespace
