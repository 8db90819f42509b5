#pragma once
// The platform store's in-app purchase service. This machine has none: the stand-in sells the
// scripted products of its catalogue (the content file "Store/catalogue.json", or one a test
// sets) and answers every request on a later Poll, on the main thread, as a real store answers
// later. Initialisation, fetches and purchases succeed unless a test scripts otherwise.
// A sold purchase is kept in the data folder ("store_pending.json") until the listener has
// completed it, so one the game never completed (closed meanwhile) is delivered again right
// after the next initialisation (without a data folder they are kept in memory). A folder that
// cannot be written does not lose a sale: it is kept in memory, delivered, and written again
// later. Once completed, and when a notify target is set, the purchase is posted to the game
// server's store path, as a real store's servers tell the game's; it stays kept until the server
// acknowledged that notice (any 2xx). A notice refused or lost goes to the log and is sent again
// 30 s later, then after twice as long each time (at most an hour), and after the next
// initialisation; a 404 (a proxy routing elsewhere, a server mid-deploy) is told once a run as a
// warning and the notice is kept and sent again as well. At quit, purchases the data folder could
// not take are written once more; those it still cannot take are named on standard error.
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

    // Complete: the listener has granted the purchase. Pending: it keeps it until it can, then
    // calls ConfirmPendingPurchase; until then the purchase comes again after each initialisation.
    enum class ProcessResult { Complete, Pending };

    struct Listener {
        std::function<void()> onInitialized;
        std::function<void(InitializationFailureReason)> onInitializeFailed;
        std::function<ProcessResult(const Product&)> processPurchase;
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
    // A purchase the listener answered Pending is now granted (its transaction id identifies it).
    static void ConfirmPendingPurchase(const Product& product);

    // Delivers the answers that are due.
    static void Poll();

    // Scripting for tests and the local catalogue.
    static void SetCatalogue(std::vector<Product> products);
    // {"products": [{"id", "price", "amount", ...}], "notify": address}
    static bool LoadCatalogue(const engine::Json& document);
    // The catalogue's "notify", when it names one; the packaged catalogue does not, as the game
    // names the server it plays against (SetNotifyUrl).
    static std::string PackagedNotifyUrl();
    static void SetInitializeFails(int times);  // the next `times` initialisations fail
    static void SetFetchFails(int times);
    static void SetPurchaseFailure(std::optional<PurchaseFailureReason> reason);  // none: purchases complete
    // One product's purchases fail (a full id, or the key after its last "."); none: they complete.
    static void SetProductFailure(const std::string& product, std::optional<PurchaseFailureReason> reason);
    // "cancelled", "declined", "unavailable"; none for any other word.
    static std::optional<PurchaseFailureReason> ParseFailure(const std::string& word);
    // As if bought while the game was closed: written to the data folder, delivered after the
    // next initialisation.
    static void AddPendingPurchase(const std::string& productId);
    // Product ids sold and not yet completed, as kept in the data folder.
    static std::vector<std::string> PendingPurchases();
    // Transaction ids completed whose notice the game server has not acknowledged yet.
    static std::vector<std::string> UnacknowledgedNotices();

    // The store path of the game server ("http://host:port/store/notify") and the buyer's
    // account; `sign` gives the checksum of the posted fields. An empty address posts nothing.
    using Signer = std::function<std::string(const std::vector<std::pair<std::string, std::string>>&)>;
    static constexpr const char* NotifyPath = "store/notify";
    static void SetNotifyTarget(std::string serverUrl, std::string account, Signer sign);
    // Only the address: the game names the server it plays against, which may change in a run.
    static void SetNotifyUrl(std::string serverUrl);
    static void SetNotifyAccount(std::string account);
    // Transaction ids posted to the notify target, in order (a notice sent again each time).
    static const std::vector<std::string>& NotifiedTransactions();
    static const std::vector<std::string>& PurchaseLog();  // product ids asked to be bought
    static int FetchCount();
    // The store as a new process finds it: not initialised, nothing scripted, no answer due.
    // What the data folder keeps stays there.
    static void Reset();
};

}  // namespace platform
