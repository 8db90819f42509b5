#include "platform/store/Store.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>

#include "engine/AtomicFile.h"
#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Resources.h"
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
    std::vector<std::string> notified;
    std::vector<std::shared_ptr<engine::WebRequest>> posts;  // in flight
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
};

std::vector<Pending>& MemoryPending() {
    static std::vector<Pending> pending;
    return pending;
}

std::filesystem::path PendingFile() {
    return engine::DataFolder::Get() / PendingFileName;
}

// Without a data folder (a bare test run) the pending purchases live in memory only.
bool OnDisk() {
    return !engine::DataFolder::Get().empty();
}

std::vector<Pending> ReadPending() {
    if (!OnDisk()) return MemoryPending();
    std::string text;
    if (engine::AtomicFile::Read(PendingFile(), text) != engine::AtomicFile::ReadResult::Ok) return {};
    auto json = engine::ParseJson(text);
    std::vector<Pending> out;
    if (!json || !json->is_array()) return out;
    for (const auto& entry : *json) {
        if (!entry.is_object()) continue;
        auto id = entry.find("id");
        auto tx = entry.find("transaction");
        if (id == entry.end() || !id->is_string() || tx == entry.end() || !tx->is_string()) continue;
        out.push_back({id->get<std::string>(), tx->get<std::string>()});
    }
    return out;
}

void WritePending(const std::vector<Pending>& pending) {
    if (!OnDisk()) {
        MemoryPending() = pending;
        return;
    }
    if (pending.empty()) {
        std::error_code ignored;
        std::filesystem::remove(PendingFile(), ignored);
        return;
    }
    engine::Json list = engine::Json::array();
    for (const auto& p : pending) list.push_back({{"id", p.productId}, {"transaction", p.transactionID}});
    if (!engine::AtomicFile::Write(PendingFile(), engine::DumpJson(list)))
        engine::Debug::LogError("Store: cannot keep the pending purchases");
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

void Notify(const Pending& purchase) {
    auto& s = S();
    if (s.notifyUrl.empty() || s.notifyAccount.empty()) return;
    std::vector<std::pair<std::string, std::string>> fields{
        {"id", s.notifyAccount}, {"product", purchase.productId}, {"transaction", purchase.transactionID}};
    engine::WWWForm form;
    for (const auto& [name, value] : fields) form.AddField(name, value);
    if (s.sign) form.AddField("chk", s.sign(fields));
    s.notified.push_back(purchase.transactionID);
    s.posts.push_back(engine::WebRequest::Post(s.notifyUrl, form)->SendWebRequest());
}

// Hands one sold purchase to the listener; it stays pending until the listener has answered.
void Deliver(Store::Product product, Pending purchase) {
    auto& s = S();
    product.transactionID = purchase.transactionID;
    if (!s.listener.processPurchase) return;
    try {
        s.listener.processPurchase(product);
    } catch (const std::exception& e) {
        // Not completed: it stays pending and comes again after the next initialisation.
        engine::Debug::LogError(std::string("Store: the purchase listener failed: ") + e.what());
        return;
    }
    auto pending = ReadPending();
    std::erase_if(pending, [&](const Pending& p) { return p.transactionID == purchase.transactionID; });
    WritePending(pending);
    Notify(purchase);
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
        // Purchases sold while the game was away come right after initialisation.
        for (const Pending& purchase : ReadPending()) {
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
        Pending purchase{productId, NewTransactionId()};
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
    std::erase_if(S().posts, [](const std::shared_ptr<engine::WebRequest>& post) { return post->IsDone(); });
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
    return true;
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
    pending.push_back({productId, NewTransactionId()});
    WritePending(pending);
}

std::vector<std::string> Store::PendingPurchases() {
    std::vector<std::string> ids;
    for (const auto& p : ReadPending()) ids.push_back(p.productId);
    return ids;
}

void Store::SetNotifyTarget(std::string serverUrl, std::string account, Signer sign) {
    S().notifyUrl = std::move(serverUrl);
    S().notifyAccount = std::move(account);
    S().sign = std::move(sign);
}

void Store::SetNotifyAccount(std::string account) {
    S().notifyAccount = std::move(account);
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
void Store::ResetForTests() {
    S() = State{};
    MemoryPending().clear();
}

}  // namespace platform
