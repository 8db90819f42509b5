#pragma once
// The platform store's in-app purchase service. This machine has none: the stand-in sells the
// scripted products of its catalogue (the content file "Store/catalogue.json", or one a test
// sets) and answers every request on a later Poll, on the main thread, as a real store answers
// later. Initialisation, fetches and purchases succeed unless a test scripts otherwise.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Decimal.h"
#include "engine/Json.h"

namespace platform {

class Store {
public:
    struct Product {
        std::string id;
        std::string storeSpecificId;
        bool availableToPurchase = true;
        std::string localizedPriceString;  // currency sign included
        engine::Decimal localizedPrice;    // exact: 0.99 stays 0.99
        std::string isoCurrencyCode;
        std::string localizedTitle;
        std::string localizedDescription;
        std::string transactionID;
    };
    enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
    enum class PurchaseFailureReason {
        PurchasingUnavailable,
        ExistingPurchasePending,
        ProductUnavailable,
        SignatureInvalid,
        UserCancelled,
        PaymentDeclined,
        DuplicateTransaction,
        Unknown
    };
    static const char* Name(InitializationFailureReason reason);
    static const char* Name(PurchaseFailureReason reason);

    struct Listener {
        std::function<void()> onInitialized;
        std::function<void(InitializationFailureReason)> onInitializeFailed;
        std::function<void(const Product&)> processPurchase;  // the purchase completes at once
        std::function<void(const Product&, PurchaseFailureReason)> onPurchaseFailed;
    };

    // Starts the store with its catalogue of product ids; the listener is told on a later Poll.
    static void Initialize(std::vector<std::string> productIds, Listener listener);
    static bool IsInitialized();
    // A product the store knows (given at initialisation or fetched since), or nullptr.
    static const Product* Find(const std::string& productId);
    static void FetchAdditionalProducts(std::vector<std::string> productIds, std::function<void()> onSuccess,
                                        std::function<void(InitializationFailureReason)> onFailure);
    static void InitiatePurchase(const std::string& productId);

    // Delivers the answers that are due.
    static void Poll();

    // Scripting for tests and the local catalogue.
    static void SetCatalogue(std::vector<Product> products);
    static bool LoadCatalogue(
        const engine::Json& document);          // {"products": [{"id", "price", "amount", ...}]}
    static void SetInitializeFails(int times);  // the next `times` initialisations fail
    static void SetFetchFails(int times);
    static void SetPurchaseFailure(std::optional<PurchaseFailureReason> reason);  // none: purchases complete
    static const std::vector<std::string>& PurchaseLog();  // product ids asked to be bought
    static int FetchCount();
    static void ResetForTests();
};

}  // namespace platform
