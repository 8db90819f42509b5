#pragma once
// The shop's model: the one object that talks to the store. It builds the product catalogue,
// adds side-story products on demand, keeps the energy tiers the game server sends, answers
// prices, starts purchases and announces each completed one through the named broadcast
// "PURCHASE_COMPLETE" (full product id, side-story index) to whoever grants what was bought.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Decimal.h"
#include "engine/Json.h"
#include "framework/KorvMono.h"
#include "framework/NotificationsHandler.h"
#include "platform/store/Store.h"

class Banque : public KorvMono {
public:
    using Callback = std::function<void()>;
    using IAPQueue = std::map<std::string, std::vector<Callback>>;

    static constexpr const char* PURCHASE_COMPLETE = "PURCHASE_COMPLETE";
    static constexpr const char* BANQUE_PURCHASE_ERROR = "PURCHASE_FAIL_TITLE";
    static constexpr const char* BANQUE_PURCHASE_ERROR_RESP = "PURCHASE_FAILED_RESP_GP";
    // The fixed product keys, in catalogue order.
    static const std::vector<std::string>& FixedProductKeys();
    // The text key of what the player reads for a failed purchase.
    static const char* FailureTextKey(platform::Store::PurchaseFailureReason reason);

    static engine::Ref<Banque> Instance;

    int32_t palierNumberEarlyBird = 0;
    int32_t sideStoryToBuy = 0;
    // The side-story index of each purchase started, by full product id: a purchase carries
    // its own story, whatever was started after it.
    std::map<std::string, int32_t> storyByProduct;
    // Purchases the store delivered unasked before any side story was known; the store keeps
    // them until they are granted.
    std::vector<platform::Store::Product> waitingForStories;
    IAPQueue extraIAPs;
    std::optional<IAPQueue> currentFetching;
    bool Initialised = false;
    bool PaliersInitialized = false;
    // Energy amounts of tiers 0 to 7; all 0 until a tier reply.
    std::array<int32_t, 8> PaliersNumbers{};
    std::shared_ptr<::NotificationsHandler> _notificationsHandler =
        std::make_shared<::NotificationsHandler>();

    static bool IsInitialised();
    int32_t PalierNumberEarlyBird() const { return palierNumberEarlyBird; }
    const std::shared_ptr<::NotificationsHandler>& NotificationsHandler() const {
        return _notificationsHandler;
    }

    static void PurchaseStatic(const std::string& purchasableId, int32_t storyToBuy);
    void Purchase(const std::string& purchasableId, int32_t sideStoryToBuy);
    static void RestoreStatic();
    void Restore();
    static std::string GetLocalizedPriceStatic(const std::string& purchasableId);
    std::string GetLocalizedPrice(const std::string& purchasableId) const;
    static engine::Decimal GetPriceWithoutCurrencyStatic(const std::string& purchasableId);
    engine::Decimal GetPriceWithoutCurrency(const std::string& purchasableId) const;
    // Registers an extra product by its short key; the callback runs once the store knows it.
    void AddExtraIAP(const std::string& name, Callback callback);
    // "palier_early", then "palier0", "palier1"... up to the first missing key.
    void CallbackGetBanquePaliers(const engine::Json& reply);
    void PlayNotifications();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitIAP();
    void OnInitialized();
    void OnInitializeFailed(platform::Store::InitializationFailureReason reason);
    platform::Store::ProcessResult ProcessPurchase(const platform::Store::Product& product);
    void OnPurchaseFailed(const platform::Store::Product& product,
                          platform::Store::PurchaseFailureReason reason);
    void RestartFetching();
    void FetchExtraIAPs();
    void OnFetchSuccess();
    void OnFetchFailed(platform::Store::InitializationFailureReason reason);
    void CompletePurchase(const platform::Store::Product& product, int32_t story);
    // The index the purchase started with, or for one the store delivers unasked (bought before
    // a restart) the side story that sells the product; 0 for none.
    int32_t StoryOf(const std::string& productId);
    static bool AnySideStory();
    engine::Routine RetryInitIAP();
    engine::Routine RetryFetchExtraIAP();
};
