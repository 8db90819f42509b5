#pragma once
// A side story (played outside the chapter sequence) or, with an expiry, an event story.
// Least form for now: the record read from its progress-document entry, its status, its badges
// and the badge given at graph creation; purchases, the tile dialogues and the unlock at the
// story's point come later.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Delegate.h"
#include "engine/Json.h"
#include "framework/NotificationsHandler.h"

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

    static constexpr const char* SIDE_STORY = "sidestory-";

    // Story N from its document entry; it joins the list of all side stories.
    static std::shared_ptr<SideStory> Create(int32_t index, const engine::Json& entry);
    // Leaves the list of all side stories (the graph that held it was replaced).
    void Release();

    int32_t Index() const { return _index; }
    const std::string& DisplayName() const { return _displayName; }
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
    int32_t Progress() const { return _progress; }
    const std::optional<std::string>& Iap() const { return _iap; }

    // The "Unlocked" badge at each graph build, until the tile was opened once.
    void StartNotificationStatus();
    std::string ToString() const;

    engine::Event<> OnStateChange;

    static std::vector<std::weak_ptr<SideStory>> _allSideStoriesList;
    static const char* ProgressionTypeName(ProgressionType status);

private:
    SideStory() = default;
    void Read(int32_t index, const engine::Json& entry);
    void UpdateData();
    std::string StoredKey() const;

    int32_t _index = 0;
    std::string _displayName;
    Clock::time_point _expirationDate = Clock::time_point::min();
    std::optional<std::string> _iap;
    int32_t _unlockChapter = 0;
    int32_t _unlockScene = 0;
    int32_t _progress = 0;
    ProgressionType _progressionType = ProgressionType::Locked;
    std::shared_ptr<::NotificationsHandler> _notificationsHandler;
    bool _toUnlock = true;
    PaymentType _paymentType = PaymentType::Paid;
};
