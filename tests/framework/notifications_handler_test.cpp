/*
 * Checks that a NotificationsHandler keeps its entries in the order they were added, finds them by
 * exact name and tells subscribers after each change. A small listener subscribes through a
 * delegate and notes the handler's count at each event, so the list of counts shows both how many
 * events came and that the change was already made when they fired. Calls that change nothing must
 * leave that list alone, except a clear, which tells even when there was nothing to clear.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/NotificationsHandler.h"

namespace {
// Records every status event with the entry count it saw.
struct Listener {
    NotificationsHandler* from = nullptr;
    std::vector<int> counts;
    void OnNotificationUpdateStatusEventHandler(NotificationsHandler* handler) {
        from = handler;
        counts.push_back(handler->GetNotificationsCount());
    }
};
}  // namespace

TEST(NotificationsHandler, StatusEventFollowsAddRemoveAndClear) {
    NotificationsHandler handler;
    EXPECT_EQ(handler.GetNotificationsCount(), 0);
    EXPECT_EQ(handler.GetNotifications(), nullptr);

    Listener listener;
    // The delegate is kept in a variable because the same one is needed later to unsubscribe.
    auto handlerDelegate = engine::Delegate<void(NotificationsHandler*)>::Bind(
        &listener, &Listener::OnNotificationUpdateStatusEventHandler);
    handler.OnNotificationUpdateStatus += handlerDelegate;

    handler.RemoveNotification("sidestory");  // no list yet: nothing, no event
    handler.ClearNotifications();             // clearing an empty handler still tells
    handler.AddNotification(std::make_shared<Notification>("sidestory"));
    handler.AddNotification(std::make_shared<Notification>("secretscene"));
    handler.AddNotification(std::make_shared<Notification>("sidestory"));
    handler.RemoveNotification("sidestory");
    handler.RemoveNotification("SideStory");  // exact names only: no event
    handler.RemoveNotification("eventstory");
    // The clear gives 0, the three adds 1, 2 and 3, and the one matching removal 2; the other
    // three removals add nothing.
    EXPECT_EQ(listener.counts, (std::vector<int>{0, 1, 2, 3, 2}));
    EXPECT_EQ(listener.from, &handler);
    // Removal takes only the first "sidestory"; the duplicate added after "secretscene" stays.
    EXPECT_EQ(handler.ToString(), "secretscene sidestory ");
    ASSERT_NE(handler.GetNotifications(), nullptr);
    EXPECT_EQ(handler.GetNotifications()->size(), 2u);

    handler.ClearNotifications();
    EXPECT_EQ(listener.counts.back(), 0);
    EXPECT_EQ(handler.ToString(), "");

    handler.OnNotificationUpdateStatus -= handlerDelegate;
    handler.AddNotification(std::make_shared<Notification>());
    // Five events before the second clear and one from it make six; the add after unsubscribing
    // must not make a seventh.
    EXPECT_EQ(listener.counts.size(), 6u);
}

TEST(NotificationsHandler, EntriesAreFoundByNameAndDefaultWhenUnnamed) {
    NotificationsHandler handler;
    auto first = std::make_shared<Notification>("Unlocked");
    handler.AddNotification(first);
    handler.AddNotification(std::make_shared<Notification>("Unlocked"));
    handler.AddNotification(std::make_shared<Notification>(""));
    // A null entry is dropped, which is why the count below is 3 after four adds.
    handler.AddNotification(nullptr);

    // With two entries of one name the earlier one is returned, compared here by pointer.
    EXPECT_EQ(handler.GetNotification("Unlocked"), first);
    EXPECT_EQ(handler.GetNotification("Paid"), nullptr);
    EXPECT_EQ(handler.GetNotificationsCount(), 3);
    EXPECT_EQ(handler.ToString(), "Unlocked Unlocked default ");
    EXPECT_EQ(Notification().Name(), "default");
}
