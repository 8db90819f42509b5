/*
 * Fills a price label once, polling from Update until the store gives a usable price. Start must
 * settle the product key first, since Update joins it to the configured root for the lookup. The
 * tries run on successive frames, and after them a coroutine grants one more per wait.
 */
#include "economy/DisplayInAppPrice.h"

#include "economy/Banque.h"
#include "economy/InAppLabelSupport.h"
#include "economy/buyOnclick.h"
#include "framework/Config.h"

using namespace inapplabels;

void DisplayInAppPrice::Awake() {
    KorvMono::Awake();
    if (!label) label = GetComponent<engine::RichText>();
}

void DisplayInAppPrice::Start() {
    KorvMono::Start();
    // A key already set on the label wins over the button's.
    if (productKey.empty())
        if (auto* button = gameObject()->GetComponentInParent<buyOnclick>()) productKey = button->productId;
}

void DisplayInAppPrice::Update() {
    if (started) return;
    if (tryMaxCount > 0) {
        --tryMaxCount;
        if (!Banque::IsInitialised()) return;
        std::string price = Banque::GetLocalizedPriceStatic(Config::inAppRoot() + productKey);
        // Both forms count as no price yet, so the label keeps its text and polling goes on.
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
