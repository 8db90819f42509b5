#include "economy/DisplayInAppEnergie.h"

#include <cmath>
#include <limits>

#include "economy/Banque.h"
#include "economy/buyOnclick.h"
#include "engine/Log.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/i18n.h"

namespace {
constexpr float WaitFactor = 1.5f;
constexpr const char* ResetName = "ResetMaxTry";

bool InTiers(int32_t palier) {
    return palier >= 0 && palier < static_cast<int32_t>(std::tuple_size_v<decltype(Banque::PaliersNumbers)>);
}

void LogOutOfRange(bool& logged, const char* who, int32_t palier) {
    if (logged) return;
    logged = true;
    engine::Debug::LogError(std::string(who) + ": palier " + std::to_string(palier) + " is not a tier");
}

// A float that fits an int, or nothing (infinite, NaN, too large).
std::optional<int> ToInt(float value) {
    if (!std::isfinite(value) || value < static_cast<float>(std::numeric_limits<int>::min()) ||
        value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(value);
}
}  // namespace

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
    if (settings->iapPromoFactor == 0 || !crossed) return {};
    return "<color=#26ff00>+" + std::to_string(amount) + "</color><br><color=#BBB><size=20><i><s>" +
           std::to_string(*crossed) + "</size></i></s></color>";
}

void DisplayInAppEnergie::ManualUpdate() {
    if (!started) {
        if (tryMaxCount > 0) {
            --tryMaxCount;
            if (!Banque::IsInitialised() || !Banque::Instance->PaliersInitialized) return;
        } else {
            if (!tryResetInProgress) StartCoroutine(ResetName, ResetMaxTry());
            return;
        }
    }
    std::string text = BuildText();
    if (text.empty()) return;
    started = true;
    tryMaxCount = 3;
    if (label) label->text = std::move(text);
}

engine::Routine DisplayInAppEnergie::ResetMaxTry() {
    tryResetInProgress = true;
    co_await engine::WaitForSeconds{waitSeconds};
    tryMaxCount = 1;
    waitSeconds *= WaitFactor;
    tryResetInProgress = false;
    ManualUpdate();
}

std::string DisplayInAppEnergieBonus::BonusText(int32_t energy, float price, int32_t tier1Energy,
                                                float tier1Price) {
    if (!(tier1Price > 0) || !(price > 0) || tier1Energy == 0) return {};
    const float n = static_cast<float>(energy);
    const float n1 = static_cast<float>(tier1Energy);
    const float b = ((n / price) / (n1 / tier1Price) - 1) * 100;
    auto rounded = ToInt(std::nearbyint(b));  // halves to the even neighbour
    if (!rounded) return {};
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

void DisplayInAppPrice::Awake() {
    KorvMono::Awake();
    if (!label) label = GetComponent<engine::RichText>();
}

void DisplayInAppPrice::Start() {
    KorvMono::Start();
    if (productKey.empty())
        if (auto* button = gameObject()->GetComponentInParent<buyOnclick>()) productKey = button->productId;
}

void DisplayInAppPrice::Update() {
    if (started) return;
    if (tryMaxCount > 0) {
        --tryMaxCount;
        if (!Banque::IsInitialised()) return;
        std::string price = Banque::GetLocalizedPriceStatic(Config::inAppRoot() + productKey);
        if (price.empty() || price == "0") return;
        started = true;
        if (label) label->text = std::move(price);
    } else if (!tryResetInProgress) {
        StartCoroutine(ResetName, ResetMaxTry());
    }
}

engine::Routine DisplayInAppPrice::ResetMaxTry() {
    tryResetInProgress = true;
    co_await engine::WaitForSeconds{waitSec};
    tryMaxCount = 1;
    waitSec *= WaitFactor;
    tryResetInProgress = false;
}
