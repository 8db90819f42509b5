#pragma once
// A side story (played outside the chapter sequence) or, with an expiry, an event story, built
// from its entry of the progress document at every connect. It may be free or sold in the store
// (alone, or with every side story as the pack), may stay locked until the main story reaches
// its point, and keeps a progress from 0 to 100. Playing it makes it the current story; the
// story engine then plays that story's position from the game server. Main thread only.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Json.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Sprite.h"
#include "framework/NotificationsHandler.h"

class HistoireEngine;

class SideStory : public std::enable_shared_from_this<SideStory> {
public:
    enum class PaymentType { Free = 0, Payable = 1, Paid = 2 };
    enum class ProgressionType {
        Locked = 0,
        Locked_paid = 1,
        Available_not_paid = 2,
        Available_paid = 3,
        In_progress = 4,
        Completed = 5,
    };
    enum class NotificationType { None = 0, Unlocked = 1, Paid = 2, Completed = 3 };
    using Clock = std::chrono::system_clock;

    static constexpr const char* ThumbnailTemplatePrefix = "SideStory/ss_";
    static constexpr const char* PackSuffix = "stories_pack";

    // Story N from its document entry: it joins the list of all side stories and listens to
    // completed purchases and to the story engine's scene changes until it is released.
    static std::shared_ptr<SideStory> Create(int32_t index, const engine::Json& entry);
    ~SideStory();
    // Leaves the list of all side stories and stops listening (the graph that held it was
    // replaced); a released story no longer reacts to purchases or scene changes.
    void Release();

    int32_t Index() const { return _index; }
    const std::string& DisplayName() const { return _displayName; }
    const std::string& DisplayDescription() const { return _displayDescription; }
    ProgressionType ProgressionStatus() const { return _progressionType; }
    // Entering Completed sets the progress to 100 and adds a "Completed" badge; the stored
    // status is always the one the payment, unlock flag and progress give.
    void SetProgressionStatus(ProgressionType status);
    const std::shared_ptr<::NotificationsHandler>& NotificationsHandler() const {
        return _notificationsHandler;
    }
    // Clock::time_point::min() for a story without expiry.
    Clock::time_point ExpirationDate() const { return _expirationDate; }
    bool IsEventStory() const { return _expirationDate != Clock::time_point::min(); }
    bool IsUnlocked() const;
    bool HasBeenPaid() const { return _paymentType == PaymentType::Paid; }
    PaymentType Payment() const { return _paymentType; }
    int32_t Progress() const { return _progress; }
    const std::optional<std::string>& Iap() const { return _iap; }

    // The store's ids: the story's own product (its "p" suffix) and the pack of all stories.
    std::string GetProductID() const;
    static std::string GetPackProductID();
    // True while no side story (event stories aside) of the current graph is paid.
    static bool PackIsAvailable();
    // The store's localized prices; empty while the store does not know the product.
    std::string DisplayPrice() const;
    static std::string PackDisplayPrice();
    // The sprite of the template "SideStory/ss_" + N, loaded at the first query and kept once
    // found; none without the template.
    std::shared_ptr<engine::Sprite> Thumbnail();

    // The "Unlocked" badge at each graph build, until the tile was opened once.
    void StartNotificationStatus();
    // The tile tap: buy, start, or continue or restart, by status.
    void ConfirmPlay();
    // The pack offer of the side-story tab.
    static void ConfirmPaymentPack();
    // Unlocks the story (its point of the main story was reached) and shows the unlocked popup.
    void Unlock();
    void SetAsPaid();
    // The start dialogue, and the continue-or-restart dialogue of a story in progress.
    void LaunchSideStory();
    void LaunchSideStoryInProgress();
    // Shows the reply of a restart behind the fade panel.
    engine::Routine ReloadSceneCoroutine(engine::Json reply);

    std::string ToString() const;

    // The device's UTC time as the game counts it: read from the system once, then carried on
    // by the engine's clock (sampled once a frame), so an expiry and its countdown move with
    // the frames, and a stepped clock steps them.
    static Clock::time_point UtcNow();

    // Raised when the status is recomputed, when the story becomes paid, and when the store
    // first knows the story's product.
    engine::Event<> OnStateChange;

    static std::vector<std::weak_ptr<SideStory>> _allSideStoriesList;
    // Tests: back to a fresh process's state.
    static void ResetForTests();
    static const char* ProgressionTypeName(ProgressionType status);

private:
    SideStory() = default;
    void Read(int32_t index, const engine::Json& entry);
    void Listen();
    void UpdateData();
    void UpdateDescription();
    std::string StoredKey() const;
    std::string PerSaveKey() const;
    void OnPurchaseComplete(std::string productId, int32_t index);
    void OnNewSceneEventHandler();
    void StartPlaying(bool reload);
    void OnStartAccepted();
    void OnContinue();
    void OnRestart();
    void OnRestartReply(const engine::Json& reply);
    void BuyStory();
    void BuyPack();

    int32_t _index = 0;
    std::string _displayName;
    std::string _displayDescription;
    Clock::time_point _expirationDate = Clock::time_point::min();
    std::optional<std::string> _iap;
    int32_t _unlockChapter = 0;
    int32_t _unlockScene = 0;
    int32_t _progress = 0;
    std::shared_ptr<engine::Sprite> _thumbnail;
    ProgressionType _progressionType = ProgressionType::Locked;
    std::shared_ptr<::NotificationsHandler> _notificationsHandler;
    bool _toUnlock = true;
    PaymentType _paymentType = PaymentType::Paid;

    // The engine whose scene changes the story listens to; whether it still listens at all.
    engine::Ref<HistoireEngine> _engine;
    bool _listening = false;
};
