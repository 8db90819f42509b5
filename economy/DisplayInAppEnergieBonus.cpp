/*
 * Compares the energy per unit of money of one row with that of tier 1 and writes the difference
 * as a percentage. Update spends its tries on successive frames, then leaves the next one to a
 * delayed coroutine. TryWrite gathers amounts and prices, and BonusText does the arithmetic; the
 * first text written ends the polling through mStarted.
 */
#include "economy/DisplayInAppEnergieBonus.h"

#include "economy/Banque.h"
#include "economy/InAppLabelSupport.h"
#include "framework/Config.h"

using namespace inapplabels;

std::string DisplayInAppEnergieBonus::BonusText(int32_t energy, float price, int32_t tier1Energy,
                                                float tier1Price) {
    // The negated comparisons also reject a NaN price, which "price <= 0" would let through.
    if (!(tier1Price > 0) || !(price > 0) || tier1Energy == 0) return {};
    const float n = static_cast<float>(energy);
    const float n1 = static_cast<float>(tier1Energy);
    // 250 energy for 2 against 100 for 1 gives 125 / 100 - 1, so 25 and "+25%".
    const float b = ((n / price) / (n1 / tier1Price) - 1) * 100;
    auto rounded = ToInt(std::nearbyint(b));  // halves to the even neighbour
    if (!rounded) return {};
    // Exactly 150 is still written as "+150%".
    if (*rounded > 150) return "+ %";
    return "+" + std::to_string(*rounded) + "%";
}

void DisplayInAppEnergieBonus::Awake() {
    KorvMono::Awake();
    if (!label) label = GetComponent<engine::RichText>();
}

void DisplayInAppEnergieBonus::Update() {
    if (mStarted) return;
    if (TryMax > 0) {
        --TryMax;
        TryWrite();
    } else if (!TryResetInProgress) {
        StartCoroutine(ResetName, ResetMaxTry());
    }
}

bool DisplayInAppEnergieBonus::TryWrite() {
    Banque* bank = Banque::Instance.get();
    // Short-circuiting keeps bank from being dereferenced before the store is initialised.
    if (!Banque::IsInitialised() || !bank->PaliersInitialized) return false;
    int32_t energy = 0;
    if (palier == -1) {
        energy = bank->PalierNumberEarlyBird();
    } else if (InTiers(palier)) {
        energy = bank->PaliersNumbers[static_cast<size_t>(palier)];
    } else {
        LogOutOfRange(_loggedOutOfRange, "DisplayInAppEnergieBonus", palier);
        return false;
    }
    const std::string root = Config::inAppRoot();
    const float p1 = static_cast<float>(Banque::GetPriceWithoutCurrencyStatic(root + "inapp1").ToDouble());
    // A price that is not positive counts as not known yet: the try is lost, but a later one can
    // still succeed.
    if (!(p1 > 0)) return false;
    const float p = static_cast<float>(Banque::GetPriceWithoutCurrencyStatic(root + productId).ToDouble());
    if (!(p > 0)) return false;
    std::string text = BonusText(energy, p, bank->PaliersNumbers[1], p1);
    if (text.empty()) return false;
    mStarted = true;
    if (label) label->text = std::move(text);
    return true;
}

engine::Routine DisplayInAppEnergieBonus::ResetMaxTry() {
    TryResetInProgress = true;
    co_await engine::WaitForSeconds{waitSec};
    TryMax = 1;
    waitSec *= WaitFactor;
    TryResetInProgress = false;
}
