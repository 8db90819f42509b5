#include "platform/store/Store.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>

#include "engine/Application.h"
#include "engine/AtomicFile.h"
#include "engine/DataFolder.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/RunReset.h"
#include "engine/Time.h"
#include "engine/WWWForm.h"
#include "engine/WebRequest.h"

namespace platform {

namespace {
struct State {
    std::optional<std::vector<Store::Product>> catalogue;  // read from content on first use
    std::set<std::string> known;
    bool initialized = false;
    Store::Listener listener;
    int initializeFails = 0;
    int fetchFails = 0;
    int fetches = 0;
    std::optional<Store::PurchaseFailureReason> purchaseFailure;
    std::map<std::string, Store::PurchaseFailureReason> productFailures;
    std::vector<std::string> purchaseLog;
    std::vector<std::function<void()>> due;
    std::string notifyUrl;
    std::string notifyAccount;
    Store::Signer sign;
    std::optional<std::string> packagedNotifyUrl;  // the catalogue's "notify"
    std::vector<std::string> notified;
    // Notices on their way, by transaction id; an answered one leaves.
    std::map<std::string, std::shared_ptr<engine::WebRequest>> posts;
    // When the unacknowledged notices are next looked at; none: when something changes.
    std::optional<double> noticesAt = 0.0;
    // Notices that failed, by transaction id: how often in a row, and when each goes again.
    struct Retry {
        int failures = 0;
        double at = 0;
    };
    std::map<std::string, Retry> retries;
    bool toldNoStorePath = false;  // the 404 of this notify address is in the log already
};
State& S() {
    static State state;
    return state;
}

const std::vector<Store::Product>& Catalogue() {
    auto& s = S();
    if (!s.catalogue) {
        s.catalogue.emplace();
        if (auto asset = engine::Resources::LoadText("Store/catalogue"))
            if (auto json = engine::ParseJson(asset->text)) Store::LoadCatalogue(*json);
    }
    return *s.catalogue;
}

const Store::Product* InCatalogue(const std::string& id) {
    const auto& products = Catalogue();
    auto it =
        std::find_if(products.begin(), products.end(), [&](const Store::Product& p) { return p.id == id; });
    return it == products.end() ? nullptr : &*it;
}

constexpr const char* PendingFileName = "store_pending.json";

struct Pending {
    std::string productId;
    std::string transactionID;
    // The listener has it: only the game server's acknowledgement of the notice is awaited.
    bool completed = false;
    std::string account;  // the save the notice credits, fixed at its first sending
};

std::vector<Pending>& MemoryPending() {
    static std::vector<Pending> pending;
    return pending;
}

// The pending purchases as they stand when the data folder could not take them: kept here and
// written again later, so a sale is never granted and then forgotten. None once a write succeeds.
struct Unsaved {
    std::optional<std::vector<Pending>> pending;
    int failures = 0;  // writes failed in a row
    double retryAt = 0;
};
Unsaved& Unwritten() {
    static Unsaved unsaved;
    return unsaved;
}

// Waits of 30 s, 60 s, 120 s... after each failure in a row, at most an hour.
double BackOff(double first, int failures) {
    constexpr double longest = 3600;
    double wait = first;
    for (int i = 1; i < failures && wait < longest; ++i) wait *= 2;
    return std::min(wait, longest);
}

std::filesystem::path PendingFile() {
    return engine::DataFolder::Get() / PendingFileName;
}

// Without a data folder (a bare test run) the pending purchases live in memory only.
bool OnDisk() {
    return !engine::DataFolder::Get().empty();
}

void WritePending(const std::vector<Pending>& pending);

std::vector<Pending> ReadPending() {
    if (!OnDisk()) return MemoryPending();
    if (Unwritten().pending) return *Unwritten().pending;  // newer than the file
    const engine::JsonFileRead read = engine::ReadJsonFile(PendingFile());
    if (read.result == engine::AtomicFile::ReadResult::Missing) return {};
    const std::optional<engine::Json>& json = read.document;
    std::vector<Pending> out;
    bool whole = json && json->is_array();
    if (whole)
        for (const auto& entry : *json) {
            auto member = [&](const char* key) -> const engine::Json* {
                auto it = entry.find(key);
                return it != entry.end() && it->is_string() ? &*it : nullptr;
            };
            const engine::Json* id = entry.is_object() ? member("id") : nullptr;
            const engine::Json* tx = entry.is_object() ? member("transaction") : nullptr;
            if (!id || !tx || id->get_ref<const std::string&>().empty() ||
                tx->get_ref<const std::string&>().empty()) {
                whole = false;
                continue;
            }
            Pending p{id->get<std::string>(), tx->get<std::string>(), false, {}};
            if (auto done = entry.find("completed"); done != entry.end() && done->is_boolean())
                p.completed = done->get<bool>();
            if (const engine::Json* account = member("account")) p.account = account->get<std::string>();
            out.push_back(std::move(p));
        }
    if (!whole) {
        // A purchase is never dropped unseen: the file is kept for a look, what could be read goes on.
        if (engine::AtomicFile::KeepAside(PendingFile(), "Store", "unreadable",
                                          out.empty() ? "starting empty" : "keeping what it could read")) {
            if (!out.empty()) WritePending(out);
        } else {
            engine::Debug::LogError("Store: " + PendingFile().string() +
                                    " is unreadable and could not be moved aside");
        }
    }
    return out;
}

bool WriteFile(const std::vector<Pending>& pending) {
    if (pending.empty()) {
        std::error_code error;
        std::filesystem::remove(PendingFile(), error);
        return !error;
    }
    engine::Json list = engine::Json::array();
    for (const auto& p : pending) {
        engine::Json entry = {{"id", p.productId}, {"transaction", p.transactionID}};
        if (p.completed) entry["completed"] = true;
        if (!p.account.empty()) entry["account"] = p.account;
        list.push_back(std::move(entry));
    }
    return engine::AtomicFile::Write(PendingFile(), engine::DumpJson(list));
}

void WritePending(const std::vector<Pending>& pending) {
    if (!OnDisk()) {
        MemoryPending() = pending;
        return;
    }
    auto& unsaved = Unwritten();
    if (WriteFile(pending)) {
        if (unsaved.pending)
            engine::Debug::Log("Store: the pending purchases are kept in the data folder again");
        unsaved = Unsaved{};
        return;
    }
    if (!unsaved.pending)
        engine::Debug::LogError(
            "Store: cannot keep the pending purchases in the data folder; kept in memory, "
            "written again later");
    unsaved.pending = pending;
    ++unsaved.failures;
    unsaved.retryAt = engine::Time::unscaledTimeAsDouble + BackOff(30, unsaved.failures);
}

// The quit: purchases the data folder could not take get one more write. Any it still cannot
// take are named on standard error, the last place left to say so: the next start knows of them
// only if the store delivers them again.
void KeepAtQuit() {
    auto& unsaved = Unwritten();
    if (!unsaved.pending || !OnDisk()) return;
    if (WriteFile(*unsaved.pending)) {
        unsaved = Unsaved{};
        return;
    }
    for (const auto& p : *unsaved.pending)
        std::fprintf(stderr, "Store: the sale of %s (transaction %s) could not be kept in %s%s\n",
                     p.productId.c_str(), p.transactionID.c_str(), engine::DataFolder::Get().string().c_str(),
                     p.completed ? "; the game server has not acknowledged its notice" : "");
    std::fflush(stderr);
}

// Changes the one kept purchase of this transaction; false when it is no longer kept.
template <class Change>
bool UpdatePending(const std::string& transaction, Change change) {
    auto pending = ReadPending();
    auto it = std::find_if(pending.begin(), pending.end(),
                           [&](const Pending& p) { return p.transactionID == transaction; });
    if (it == pending.end()) return false;
    if (change(*it)) pending.erase(it);
    WritePending(pending);
    return true;
}

// Unique across runs, so the game server's once-per-transaction rule holds after a restart.
std::string NewTransactionId() {
    static std::mt19937_64 random{std::random_device{}()};
    static const char* digits = "0123456789abcdef";
    std::string id = "local-";
    uint64_t value = random();
    for (int i = 0; i < 16; ++i, value >>= 4) id.push_back(digits[value & 15]);
    return id;
}

std::optional<Store::PurchaseFailureReason> FailureFor(const std::string& productId) {
    auto& s = S();
    if (auto it = s.productFailures.find(productId); it != s.productFailures.end()) return it->second;
    if (size_t dot = productId.rfind('.'); dot != std::string::npos)
        if (auto it = s.productFailures.find(productId.substr(dot + 1)); it != s.productFailures.end())
            return it->second;
    return s.purchaseFailure;
}

// An unacknowledged notice is sent again this long after its first failure (twice as long
// after each further one), and at the next start.
constexpr double NoticeRetrySeconds = 30;

void NoticesAt(double when) {
    auto& s = S();
    s.noticesAt = s.noticesAt ? std::min(*s.noticesAt, when) : when;
}

// Posts every completed purchase whose notice the game server has not acknowledged yet and that
// is not on its way already.
void SendNotices() {
    auto& s = S();
    s.noticesAt.reset();
    if (s.notifyUrl.empty()) return;
    auto pending = ReadPending();
    bool changed = false;
    for (auto& purchase : pending) {
        if (!purchase.completed || s.posts.count(purchase.transactionID)) continue;
        if (auto retry = s.retries.find(purchase.transactionID);
            retry != s.retries.end() && retry->second.at > engine::Time::unscaledTimeAsDouble) {
            NoticesAt(retry->second.at);
            continue;
        }
        if (purchase.account.empty()) {
            if (s.notifyAccount.empty()) continue;  // sent once the save is known
            purchase.account = s.notifyAccount;
            changed = true;
        }
        std::vector<std::pair<std::string, std::string>> fields{{"id", purchase.account},
                                                                {"product", purchase.productId},
                                                                {"transaction", purchase.transactionID}};
        engine::WWWForm form;
        for (const auto& [name, value] : fields) form.AddField(name, value);
        if (s.sign) form.AddField("chk", s.sign(fields));
        s.notified.push_back(purchase.transactionID);
        s.posts[purchase.transactionID] = engine::WebRequest::Post(s.notifyUrl, form)->SendWebRequest();
    }
    if (changed) WritePending(pending);
}

// The answered notices: an acknowledged one is done with, another is sent again later.
void CollectNotices() {
    auto& s = S();
    for (auto it = s.posts.begin(); it != s.posts.end();) {
        const auto& post = it->second;
        if (!post->IsDone()) {
            ++it;
            continue;
        }
        const bool answered = !post->IsNetworkError();
        if (answered && post->Status() >= 200 && post->Status() < 300) {
            UpdatePending(it->first, [](Pending&) { return true; });
            s.retries.erase(it->first);
        } else {
            auto& retry = s.retries[it->first];
            ++retry.failures;
            const double wait = BackOff(NoticeRetrySeconds, retry.failures);
            retry.at = engine::Time::unscaledTimeAsDouble + wait;
            if (answered && post->Status() == 404) {
                // A proxy routing elsewhere or a server mid-deploy: the sale stays kept, and a
                // server that never takes notices costs one line a run, not the purchase.
                if (!s.toldNoStorePath)
                    engine::Debug::LogWarning("Store: " + s.notifyUrl +
                                              " takes no purchase notices (status 404); the notice of " +
                                              it->first + " is kept and sent again later");
                s.toldNoStorePath = true;
            } else {
                // The player is not told: the notice is the store's business with the game server.
                engine::Debug::Log("Store: the purchase notice of " + it->first + " was refused (" +
                                   (answered ? "status " + std::to_string(post->Status()) : post->Error()) +
                                   "); sent again in " + std::to_string(static_cast<int>(wait)) + " s");
            }
            NoticesAt(retry.at);
        }
        it = s.posts.erase(it);
    }
}

// The listener has the purchase: it is kept until its notice is acknowledged (with no notify
// target there is none to send).
void Completed(const std::string& transaction) {
    auto& s = S();
    UpdatePending(transaction, [&](Pending& p) {
        p.completed = true;
        if (p.account.empty()) p.account = s.notifyAccount;
        return s.notifyUrl.empty();
    });
    s.noticesAt = 0.0;
}

// Hands one sold purchase to the listener; it stays pending until the listener has answered.
void Deliver(Store::Product product, Pending purchase) {
    auto& s = S();
    product.transactionID = purchase.transactionID;
    if (!s.listener.processPurchase) return;
    Store::ProcessResult result = Store::ProcessResult::Pending;
    try {
        result = s.listener.processPurchase(product);
    } catch (const std::exception& e) {
        // Not completed: it stays pending and comes again after the next initialisation.
        engine::Debug::LogError(std::string("Store: the purchase listener failed: ") + e.what());
        return;
    }
    if (result == Store::ProcessResult::Complete) Completed(purchase.transactionID);
}

// The store knows the ids its catalogue sells; others stay unknown.
void Learn(const std::vector<std::string>& ids) {
    for (const auto& id : ids)
        if (InCatalogue(id)) S().known.insert(id);
}
}  // namespace

const char* Store::Name(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    return "";
}

const char* Store::Name(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    return "";
}

void Store::Initialize(std::vector<std::string> productIds, Listener listener) {
    S().listener = std::move(listener);
    static const engine::Delegate<void()> atQuit([] { KeepAtQuit(); });
    engine::Application::quitting -= atQuit;  // once, also when initialised again
    engine::Application::quitting += atQuit;
    S().due.push_back([ids = std::move(productIds)] {
        auto& s = S();
        if (s.initializeFails > 0) {
            --s.initializeFails;
            if (s.listener.onInitializeFailed)
                s.listener.onInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
            return;
        }
        s.initialized = true;
        Learn(ids);
        if (s.listener.onInitialized) s.listener.onInitialized();
        s.noticesAt = 0.0;
        // Purchases sold while the game was away come right after initialisation.
        for (const Pending& purchase : ReadPending()) {
            if (purchase.completed) continue;  // only its notice is left
            Product product;
            if (const Product* known = InCatalogue(purchase.productId))
                product = *known;
            else
                product.id = product.storeSpecificId = purchase.productId;
            Deliver(std::move(product), purchase);
        }
    });
}

bool Store::IsInitialized() {
    return S().initialized;
}

const Store::Product* Store::Find(const std::string& productId) {
    return S().known.count(productId) ? InCatalogue(productId) : nullptr;
}

void Store::FetchAdditionalProducts(std::vector<std::string> productIds, std::function<void()> onSuccess,
                                    std::function<void(InitializationFailureReason)> onFailure) {
    ++S().fetches;
    S().due.push_back(
        [ids = std::move(productIds), onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)] {
            auto& s = S();
            if (s.fetchFails > 0) {
                --s.fetchFails;
                if (onFailure) onFailure(InitializationFailureReason::NoProductsAvailable);
                return;
            }
            Learn(ids);
            if (onSuccess) onSuccess();
        });
}

void Store::InitiatePurchase(const std::string& productId) {
    S().purchaseLog.push_back(productId);
    S().due.push_back([productId] {
        auto& s = S();
        const Product* product = Find(productId);
        Product copy;
        if (product)
            copy = *product;
        else
            copy.id = copy.storeSpecificId = productId;
        const auto failure = FailureFor(productId);
        if (!product || !product->availableToPurchase || failure) {
            const auto reason = failure.value_or(PurchaseFailureReason::ProductUnavailable);
            if (s.listener.onPurchaseFailed) s.listener.onPurchaseFailed(copy, reason);
            return;
        }
        Pending purchase{productId, NewTransactionId(), false, {}};
        auto pending = ReadPending();
        pending.push_back(purchase);
        WritePending(pending);
        Deliver(std::move(copy), std::move(purchase));
    });
}

void Store::Poll() {
    auto due = std::move(S().due);
    S().due.clear();
    for (auto& answer : due) answer();
    CollectNotices();
    if (auto& unsaved = Unwritten(); unsaved.pending && engine::Time::unscaledTimeAsDouble >= unsaved.retryAt)
        WritePending(std::vector<Pending>(*unsaved.pending));
    if (S().noticesAt && engine::Time::unscaledTimeAsDouble >= *S().noticesAt) SendNotices();
}

void Store::ConfirmPendingPurchase(const Product& product) {
    Completed(product.transactionID);
}

void Store::SetCatalogue(std::vector<Product> products) {
    S().catalogue = std::move(products);
}

bool Store::LoadCatalogue(const engine::Json& document) {
    if (!document.is_object() || !document.contains("products") || !document["products"].is_array())
        return false;
    auto text = [](const engine::Json& entry, const char* key) {
        return entry.contains(key) && entry[key].is_string() ? entry[key].get<std::string>() : std::string();
    };
    std::vector<Product> products;
    for (const auto& entry : document["products"]) {
        if (!entry.is_object() || text(entry, "id").empty()) continue;
        Product p;
        p.id = text(entry, "id");
        p.storeSpecificId = p.id;
        p.localizedPriceString = text(entry, "price");
        // The amount as written ("0.99" or 0.99): a number reads back as its shortest decimal.
        if (entry.contains("amount")) {
            const auto& amount = entry["amount"];
            std::optional<engine::Decimal> price;
            if (amount.is_number_integer())
                price = engine::Decimal::Parse(amount.dump());
            else if (amount.is_number())
                price = engine::Decimal::FromDouble(amount.get<double>());
            else if (amount.is_string())
                price = engine::Decimal::Parse(amount.get<std::string>());
            if (price) p.localizedPrice = *price;
        }
        p.isoCurrencyCode = text(entry, "currency");
        p.localizedTitle = text(entry, "title");
        p.localizedDescription = text(entry, "description");
        if (entry.contains("available") && entry["available"].is_boolean())
            p.availableToPurchase = entry["available"].get<bool>();
        products.push_back(std::move(p));
    }
    S().catalogue = std::move(products);
    S().packagedNotifyUrl = text(document, "notify");
    return true;
}

std::string Store::PackagedNotifyUrl() {
    Catalogue();
    return S().packagedNotifyUrl.value_or(std::string());
}

void Store::SetInitializeFails(int times) {
    S().initializeFails = times;
}
void Store::SetFetchFails(int times) {
    S().fetchFails = times;
}
void Store::SetPurchaseFailure(std::optional<PurchaseFailureReason> reason) {
    S().purchaseFailure = reason;
}
void Store::SetProductFailure(const std::string& product, std::optional<PurchaseFailureReason> reason) {
    if (reason)
        S().productFailures[product] = *reason;
    else
        S().productFailures.erase(product);
}

std::optional<Store::PurchaseFailureReason> Store::ParseFailure(const std::string& word) {
    if (word == "cancelled") return PurchaseFailureReason::UserCancelled;
    if (word == "declined") return PurchaseFailureReason::PaymentDeclined;
    if (word == "unavailable") return PurchaseFailureReason::ProductUnavailable;
    return std::nullopt;
}

void Store::AddPendingPurchase(const std::string& productId) {
    auto pending = ReadPending();
    pending.push_back({productId, NewTransactionId(), false, {}});
    WritePending(pending);
}

std::vector<std::string> Store::PendingPurchases() {
    std::vector<std::string> ids;
    for (const auto& p : ReadPending())
        if (!p.completed) ids.push_back(p.productId);
    return ids;
}

std::vector<std::string> Store::UnacknowledgedNotices() {
    std::vector<std::string> ids;
    for (const auto& p : ReadPending())
        if (p.completed) ids.push_back(p.transactionID);
    return ids;
}

void Store::SetNotifyTarget(std::string serverUrl, std::string account, Signer sign) {
    if (S().notifyUrl != serverUrl) S().toldNoStorePath = false;
    S().notifyUrl = std::move(serverUrl);
    S().notifyAccount = std::move(account);
    S().sign = std::move(sign);
    S().retries.clear();
    S().noticesAt = 0.0;
}

void Store::SetNotifyUrl(std::string serverUrl) {
    auto& s = S();
    if (s.notifyUrl == serverUrl) return;
    s.notifyUrl = std::move(serverUrl);
    s.retries.clear();  // another server: the notices go to it at once
    s.toldNoStorePath = false;
    s.noticesAt = 0.0;
}

void Store::SetNotifyAccount(std::string account) {
    S().notifyAccount = std::move(account);
    S().noticesAt = 0.0;
}

const std::vector<std::string>& Store::NotifiedTransactions() {
    return S().notified;
}

const std::vector<std::string>& Store::PurchaseLog() {
    return S().purchaseLog;
}
int Store::FetchCount() {
    return S().fetches;
}
void Store::Reset() {
    S() = State{};
    MemoryPending().clear();
    Unwritten() = Unsaved{};
}

}  // namespace platform

namespace {
const engine::RunReset runReset("platform::Store", engine::ResetStage::Platform, &platform::Store::Reset);
}  // namespace
