#include "platform/store/Store.h"

#include <algorithm>
#include <optional>
#include <set>

#include "engine/Resources.h"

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
    std::vector<std::string> purchaseLog;
    std::vector<std::function<void()>> due;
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
        if (!product || !product->availableToPurchase || s.purchaseFailure) {
            const auto reason = s.purchaseFailure.value_or(PurchaseFailureReason::ProductUnavailable);
            if (s.listener.onPurchaseFailed) s.listener.onPurchaseFailed(copy, reason);
            return;
        }
        copy.transactionID = "local-" + std::to_string(s.purchaseLog.size());
        if (s.listener.processPurchase) s.listener.processPurchase(copy);
    });
}

void Store::Poll() {
    auto due = std::move(S().due);
    S().due.clear();
    for (auto& answer : due) answer();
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
const std::vector<std::string>& Store::PurchaseLog() {
    return S().purchaseLog;
}
int Store::FetchCount() {
    return S().fetches;
}
void Store::ResetForTests() {
    S() = State{};
}

}  // namespace platform
