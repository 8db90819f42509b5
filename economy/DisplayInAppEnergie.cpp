/*
 * Writes the energy text of one shop row once the store and the tiers are ready. Awake, each
 * showing of the parent and the end of a wait all lead to ManualUpdate, which gates the first
 * write by the try budget and takes its text from BuildText. After a first success the gate is
 * skipped.
 */
#include "economy/DisplayInAppEnergie.h"

#include "economy/Banque.h"
#include "economy/InAppLabelSupport.h"
#include "framework/ConfigSettings.h"
#include "framework/i18n.h"

using namespace inapplabels;

void DisplayInAppEnergie::Awake() {
    KorvUI::Awake();
    if (!label) label = GetComponent<engine::RichText>();
    ManualUpdate();
}

void DisplayInAppEnergie::OnParentShowEventHandler(KorvUI*) {
    ManualUpdate();
}

std::string DisplayInAppEnergie::BuildText() {
    Banque* bank = Banque::Instance.get();
    if (!bank) return {};
    if (palier < 0) return i18n::Translate("ENERGIE") + " +" + std::to_string(bank->PalierNumberEarlyBird());
    if (!InTiers(palier)) {
        LogOutOfRange(_loggedOutOfRange, "DisplayInAppEnergie", palier);
        return {};
    }
    const int32_t amount = bank->PaliersNumbers[static_cast<size_t>(palier)];
    auto settings = ConfigSettings::Settings();
    if (!settings || !settings->iapPromo) return "+" + std::to_string(amount);
    // A factor of 0 (or one that overflows) is a configuration not ready, never a number.
    auto crossed = ToInt(static_cast<float>(amount) / settings->iapPromoFactor);
    // With 150 energy and a factor of 1.5, the green figure is +150 and the crossed-out one below
    // it 100.
    if (settings->iapPromoFactor == 0 || !crossed) return {};
    return "<color=#26ff00>+" + std::to_string(amount) + "</color><br><color=#BBB><size=20><i><s>" +
           std::to_string(*crossed) + "</size></i></s></color>";
}

void DisplayInAppEnergie::ManualUpdate() {
    if (!started) {
        if (tryMaxCount > 0) {
            --tryMaxCount;
            // The try is already spent here, ready or not. IsInitialised comes first because
            // Instance is dereferenced right after it.
            if (!Banque::IsInitialised() || !Banque::Instance->PaliersInitialized) return;
        } else {
            if (!tryResetInProgress) StartCoroutine(ResetName, ResetMaxTry());
            return;
        }
    }
    std::string text = BuildText();
    // An empty text keeps the label's last good text and leaves started unchanged.
    if (text.empty()) return;
    started = true;
    tryMaxCount = 3;
    if (label) label->text = std::move(text);
}

engine::Routine DisplayInAppEnergie::ResetMaxTry() {
    tryResetInProgress = true;
    co_await engine::WaitForSeconds{waitSeconds};
    // Must be raised before ManualUpdate runs, which would otherwise begin another wait instead of
    // trying.
    tryMaxCount = 1;
    waitSeconds *= WaitFactor;
    tryResetInProgress = false;
    ManualUpdate();
}
