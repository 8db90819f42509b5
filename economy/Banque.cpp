/*
 * Stands between the game and the store: it loads products, quotes prices, starts purchases and
 * turns a paid one into a PURCHASE_COMPLETE message. Start asks for the fixed products, and
 * AddExtraIAP queues further ones that go out in batches once the store is up. Purchase remembers
 * the wanted story by product; the store's later answer goes through ProcessPurchase to
 * CompletePurchase, either at once or, when the side stories are not loaded yet, from Update.
 * Update also polls the store, which is what lets its answers arrive.
 */
#include "economy/Banque.h"

#include <algorithm>
#include <string>

#include "economy/UI_Shop.h"
#include "engine/Log.h"
#include "engine/Messenger.h"
#include "engine/Routine.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "server/GetWWWCrypt.h"
#include "services/tracking/TrackingService.h"
#include "story/SideStory.h"

using platform::Store;

engine::Ref<Banque> Banque::Instance;

namespace {
// In seconds, for both retries. It is also the quiet time in which several AddExtraIAP calls
// gather into one fetch.
constexpr float RetryDelay = 0.5f;
constexpr const char* RetryInitName = "RetryInitIAP";
constexpr const char* RetryFetchName = "RetryFetchExtraIAP";

void Log(const Banque& bank, const std::string& text) {
    engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(bank), text));
}
void LogError(const Banque& bank, const std::string& text) {
    engine::Debug::LogError(ConsoleLog::LogFormat(ConsoleLog::TypeName(bank), text));
}

// The price as the analytics want it: the decimal written and read back in the invariant form.
engine::Decimal InvariantAmount(const engine::Decimal& price, bool& ok) {
    auto read = engine::Decimal::Parse(price.ToString());
    // Tells a real price of 0 from a failed read, which also yields 0.
    ok = read.has_value();
    return read.value_or(engine::Decimal());
}
}  // namespace

// The keys come without the Config::inAppRoot() prefix, which the callers put in front.
// ProcessPurchase uses the list as well: a purchase of a key listed here never waits for the side
// stories.
const std::vector<std::string>& Banque::FixedProductKeys() {
    static const std::vector<std::string> keys{"inapp1", "inapp2", "inapp3",    "inapp4",  "inapp5",
                                               "inapp6", "inapp7", "earlybird", "secret2", "stories_pack"};
    return keys;
}

void Banque::Awake() {
    KorvMono::Awake();
    // The first instance stays, and a second one removes its own object before it touches
    // anything. Start, Update and OnDestroy repeat the check, so a duplicate that lives on for a
    // moment neither starts nor polls the store.
    if (Instance && Instance.get() != this) {
        engine::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    PaliersNumbers.fill(0);
    palierNumberEarlyBird = 0;
    _notificationsHandler = std::make_shared<::NotificationsHandler>();
    auto settings = ConfigSettings::Settings();
    if (settings && settings->iapPromo)
        _notificationsHandler->AddNotification(std::make_shared<Notification>("iapPromo"));
}

void Banque::Start() {
    KorvMono::Start();
    if (Instance.get() == this) InitIAP();
}

void Banque::Update() {
    if (Instance.get() == this) {
        // The store tells of a purchase the server the game plays against, whichever it is now.
        if (auto settings = ConfigSettings::Settings())
            Store::SetNotifyUrl(settings->Host() + Store::NotifyPath);
        // The store stand-in answers on the main thread, once a frame.
        Store::Poll();
    }
    if (!waitingForStories.empty() && AnySideStory()) {
        // The list is taken out before the loop, because CompletePurchase broadcasts and whatever
        // a listener does could add to waitingForStories while it is being walked.
        auto waiting = std::move(waitingForStories);
        waitingForStories.clear();
        for (const auto& product : waiting) {
            CompletePurchase(product, StoryOf(product.id));
            // Confirmed only after the purchase is completed: if the game stops between the two
            // steps, the store still holds it and can deliver it again.
            Store::ConfirmPendingPurchase(product);
        }
    }
}

bool Banque::AnySideStory() {
    // The list holds weak pointers, so entries of destroyed stories may remain; only one that is
    // still alive counts.
    for (const auto& weak : SideStory::_allSideStoriesList)
        if (!weak.expired()) return true;
    return false;
}

void Banque::OnDestroy() {
    // A duplicate being destroyed must leave the surviving instance in place.
    if (Instance.get() == this) Instance = nullptr;
    KorvMono::OnDestroy();
}

bool Banque::IsInitialised() {
    return Instance && Instance->Initialised;
}

// Runs from Start and again from RetryInitIAP after a failure. The listeners hold a Ref and test
// it before use, since the store may answer after this object has gone.
void Banque::InitIAP() {
    std::vector<std::string> ids;
    for (const auto& key : FixedProductKeys()) ids.push_back(Config::inAppRoot() + key);
    engine::Ref<Banque> self(this);
    Store::Listener listener;
    listener.onInitialized = [self] {
        if (self) self->OnInitialized();
    };
    listener.onInitializeFailed = [self](Store::InitializationFailureReason reason) {
        if (self) self->OnInitializeFailed(reason);
    };
    // Gone meanwhile: the store keeps the purchase for the next shop model.
    listener.processPurchase = [self](const Store::Product& product) {
        return self ? self->ProcessPurchase(product) : Store::ProcessResult::Pending;
    };
    listener.onPurchaseFailed = [self](const Store::Product& product, Store::PurchaseFailureReason reason) {
        if (self) self->OnPurchaseFailed(product, reason);
    };
    Store::Initialize(std::move(ids), std::move(listener));
}

void Banque::OnInitialized() {
    Initialised = true;
    Log(*this, "OnInitialized: PASS");
}

void Banque::OnInitializeFailed(Store::InitializationFailureReason reason) {
    Log(*this, std::string("OnInitializeFailed InitializationFailureReason:") + Store::Name(reason));
    // Any retry still waiting is stopped first, so repeated failures leave one timer running and
    // not several.
    StopCoroutine(RetryInitName);
    StartCoroutine(RetryInitName, RetryInitIAP());
}

// The number of tries has no limit: each failure reported by the store starts another wait of half
// a second.
engine::Routine Banque::RetryInitIAP() {
    co_await engine::WaitForSeconds{RetryDelay};
    InitIAP();
}

// Gets a product known to the store and then runs the callback. A product already known is
// answered at once, inside this call. Otherwise callbacks gather under the name, so two requests
// for one product make one id to fetch and two callbacks to run. The name is given without the
// Config::inAppRoot() prefix.
void Banque::AddExtraIAP(const std::string& name, Callback callback) {
    if (Initialised && Store::Find(Config::inAppRoot() + name)) {
        if (callback) callback();
        return;
    }
    // The lookup creates the entry even when no callback is given, so the product is queued all
    // the same.
    auto& list = extraIAPs[name];
    if (callback) list.push_back(std::move(callback));
    // While a batch is under way nothing is started here; its success or failure handler starts
    // the next fetch for what has queued up.
    if (!currentFetching) RestartFetching();
}

void Banque::RestartFetching() {
    // Each new request starts the wait afresh, so a burst ends up in one fetch: requests at 0, 0.2
    // and 0.4 seconds leave together at about 0.9.
    StopCoroutine(RetryFetchName);
    StartCoroutine(RetryFetchName, RetryFetchExtraIAP());
}

engine::Routine Banque::RetryFetchExtraIAP() {
    co_await engine::WaitForSeconds{RetryDelay};
    FetchExtraIAPs();
}

void Banque::FetchExtraIAPs() {
    // The queue stays untouched while the store is not up, and the check is repeated after another
    // half second.
    if (!Initialised) {
        RestartFetching();
        return;
    }
    std::vector<std::string> ids;
    for (const auto& [name, callbacks] : extraIAPs) ids.push_back(Config::inAppRoot() + name);
    // Moving the queue marks a batch as under way and keeps requests that arrive during the fetch
    // apart from it. The ids have to be collected before the move, and extraIAPs is assigned anew
    // because a moved-from container has no guaranteed content.
    currentFetching = std::move(extraIAPs);
    extraIAPs = {};
    engine::Ref<Banque> self(this);
    Store::FetchAdditionalProducts(
        std::move(ids),
        [self] {
            if (self) self->OnFetchSuccess();
        },
        [self](Store::InitializationFailureReason reason) {
            if (self) self->OnFetchFailed(reason);
        });
}

void Banque::OnFetchSuccess() {
    if (currentFetching) {
        // Taken out and reset before the callbacks run, so a callback that calls AddExtraIAP finds
        // no fetch under way and can start the next one.
        auto fetched = std::move(*currentFetching);
        currentFetching.reset();
        for (auto& [name, callbacks] : fetched)
            for (auto& callback : callbacks)
                if (callback) callback();
    }
    if (!extraIAPs.empty()) RestartFetching();
}

void Banque::OnFetchFailed(Store::InitializationFailureReason reason) {
    Log(*this, std::string("OnFetchFailed InitializationFailureReason:") + Store::Name(reason));
    IAPQueue failed = currentFetching ? std::move(*currentFetching) : IAPQueue{};
    currentFetching.reset();
    // Callbacks of a failed batch go back behind those that arrived for the same name meanwhile.
    // None of them is told of the failure; they wait for a later fetch to succeed.
    for (auto& [name, callbacks] : failed)
        for (auto& callback : callbacks) {
            auto& list = extraIAPs[name];
            if (callback) list.push_back(std::move(callback));
        }
    RestartFetching();
}

// Reads "palier0", "palier1" and so on up to the first missing key. An unreadable number is
// skipped and its slot keeps the old value: with 5, "x" and 20, slots 0 and 2 are written and slot
// 1 is left alone. The early value differs: unreadable text sets it to 0, and only a missing key
// keeps the old one.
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
        // The array has a fixed size, so further tiers in the reply are ignored.
        if (i >= PaliersNumbers.size()) break;
        PaliersNumbers[i] = *value;
    }
    // Set after any reply, even one that held no tier at all.
    PaliersInitialized = true;
}

std::string Banque::GetLocalizedPriceStatic(const std::string& purchasableId) {
    if (!Instance) {
        engine::Debug::LogError("GetLocalizedPriceStatic INSTANCE NULL");
        return {};
    }
    return Instance->GetLocalizedPrice(purchasableId);
}

// Takes the full store id, prefix included, unlike AddExtraIAP. An empty text means the store is
// not up or does not know the product, and the log tells which.
std::string Banque::GetLocalizedPrice(const std::string& purchasableId) const {
    if (!Initialised) {
        LogError(*this, "GetLocalizedPriceStatic NOT INITIALIZED");
        return {};
    }
    const Store::Product* product = Store::Find(purchasableId);
    if (!product) {
        LogError(*this, "GetLocalizedPriceStatic NOT FOUND " + purchasableId);
        return {};
    }
    return product->localizedPriceString;
}

engine::Decimal Banque::GetPriceWithoutCurrencyStatic(const std::string& purchasableId) {
    return Instance ? Instance->GetPriceWithoutCurrency(purchasableId) : engine::Decimal();
}

// Zero stands for a store that is not up as well as for an unknown product, and neither is logged,
// so a caller cannot tell them from a real price of 0.
engine::Decimal Banque::GetPriceWithoutCurrency(const std::string& purchasableId) const {
    if (!Initialised) return {};
    const Store::Product* product = Store::Find(purchasableId);
    return product ? product->localizedPrice : engine::Decimal();
}

void Banque::PurchaseStatic(const std::string& purchasableId, int32_t storyToBuy) {
    if (Instance) Instance->Purchase(purchasableId, storyToBuy);
}

void Banque::Purchase(const std::string& purchasableId, int32_t story) {
    sideStoryToBuy = story;
    // The store's answer names only the product, so the story is kept under the product id until
    // StoryOf takes it out. Another Purchase of the same product replaces it.
    storyByProduct[purchasableId] = story;
    Log(*this, "Banque.cs Purchase " + purchasableId);
    if (!Initialised) {
        Log(*this, "BuyProductID FAIL. Not initialized.");
        return;
    }
    const Store::Product* product = Store::Find(purchasableId);
    if (!product || !product->availableToPurchase) {
        Log(*this,
            "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for "
            "purchase");
        return;
    }
    Log(*this, "Purchasing product asychronously: '" + product->id + "'");
    // Only starts the purchase; the outcome arrives later through ProcessPurchase or
    // OnPurchaseFailed.
    Store::InitiatePurchase(product->id);
}

// Complete lets the store close the purchase at once. Pending leaves it open there until Update
// confirms it.
Store::ProcessResult Banque::ProcessPurchase(const Store::Product& product) {
    Log(*this, "Banque - Purchase OK: " + product.id);
    Log(*this, "Banque - " + product.localizedTitle + " has now been purchased.");
    const auto& fixed = FixedProductKeys();
    const bool fixedKey = std::any_of(fixed.begin(), fixed.end(), [&](const std::string& key) {
        return product.id == Config::inAppRoot() + key;
    });
    // Bought before a restart, for a product of no fixed key: its side story is known once the
    // stories have come from the server. The store keeps it meanwhile, so a scene load or a
    // restart before then delivers it again.
    if (!storyByProduct.count(product.id) && !fixedKey && !AnySideStory()) {
        waitingForStories.push_back(product);
        return Store::ProcessResult::Pending;
    }
    // A product bought through Purchase has a remembered story and comes straight here, even when
    // no side story is loaded.
    CompletePurchase(product, StoryOf(product.id));
    return Store::ProcessResult::Complete;
}

// Looks first at the story given to Purchase, then for a side story that sells this product, and
// otherwise answers 0.
int32_t Banque::StoryOf(const std::string& productId) {
    if (auto it = storyByProduct.find(productId); it != storyByProduct.end()) {
        // Copied out before the erase, which invalidates the iterator. The entry is used up, so a
        // later delivery of the same product falls through to the search below.
        int32_t story = it->second;
        storyByProduct.erase(it);
        return story;
    }
    for (const auto& weak : SideStory::_allSideStoriesList)
        if (auto story = weak.lock(); story && story->GetProductID() == productId) return story->Index();
    return 0;
}

// Reports the purchase, updates the player's counters and tells the game, in that order. A price
// that cannot be read is logged and reported as 0, and the purchase goes on.
void Banque::CompletePurchase(const Store::Product& product, int32_t story) {
    bool ok = false;
    engine::Decimal amount = InvariantAmount(product.localizedPrice, ok);
    if (!ok) LogError(*this, "Unable to parse amount");
    try {
        TrackingService::Instance()->TrackPurchase(product.id, amount, product.isoCurrencyCode,
                                                   product.transactionID, product.localizedDescription);
    } catch (const std::exception& e) {
        // A report lost is no reason to withhold what was paid for.
        LogError(*this, std::string("TrackPurchase failed: ") + e.what());
    }
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_PAYING_SESSION, 1);
    // A player without a stored count starts from 0, so the first purchase stores 1.
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::IAP_TOTAL_PURCHASES,
                          MyPlayerPrefs::GetInt(KorvPlayerPrefs::IAP_TOTAL_PURCHASES, 0) + 1);
    // Listeners get the store's full product id and the story, which is 0 when none was found.
    engine::Messenger::Broadcast<std::string, int32_t>(PURCHASE_COMPLETE, product.id, story);
}

const char* Banque::FailureTextKey(Store::PurchaseFailureReason reason) {
    using Reason = Store::PurchaseFailureReason;
    // There is no default case, so a compiler that checks enum switches can point out a reason
    // added later. A value not listed ends at the last return.
    switch (reason) {
        case Reason::PaymentDeclined:
            return "PURCHASE_FAIL_DECLINED";
        case Reason::PurchasingUnavailable:
            return "PURCHASE_FAIL_UNAVAILABLE";
        case Reason::ExistingPurchasePending:
            return "PURCHASE_FAIL_PENDING";
        case Reason::ProductUnavailable:
            return "PURCHASE_FAIL_PRODUCT";
        case Reason::SignatureInvalid:
            return "PURCHASE_FAIL_UNCONFIRMED";
        case Reason::DuplicateTransaction:
            return "PURCHASE_FAIL_DUPLICATE";
        case Reason::UserCancelled:
        case Reason::Unknown:
            break;
    }
    return "PURCHASE_FAIL_UNKNOWN";
}

void Banque::OnPurchaseFailed(const Store::Product& product, Store::PurchaseFailureReason reason) {
    // A player who cancelled knows it already, so that case is only logged.
    if (reason != Store::PurchaseFailureReason::UserCancelled) {
        // The player reads why in words; the store's code name stays in the log below.
        const std::shared_ptr<i18n> texts = i18n::GetInstance();
        // Without a shop there is nowhere to show the message, and the log line below is the only
        // trace.
        if (UI_Shop* shop = UI_Shop::Instance.get())
            shop->OpenReponse(texts->getTranslation(BANQUE_PURCHASE_ERROR) + "\n" +
                                  texts->getTranslation(FailureTextKey(reason)),
                              texts->getTranslation(BANQUE_PURCHASE_ERROR_RESP));
    }
    Log(*this, "OnPurchaseFailed: FAIL. Product: '" + product.storeSpecificId +
                   "', PurchaseFailureReason: " + Store::Name(reason));
}

void Banque::PlayNotifications() {
    // Awake may have added the iapPromo notification to this handler.
    _notificationsHandler->ClearNotifications();
}

void Banque::RestoreStatic() {
    if (Instance) Instance->Restore();
}

void Banque::Restore() {
    if (!Initialised) {
        Log(*this, "RestorePurchases FAIL. Not initialized.");
        return;
    }
    Log(*this, "RestorePurchases FAIL. Not supported on this platform. Current = LinuxPlayer");
}
