#pragma once
// Local notifications ready at once, as after a push registration, for tests of the callers:
// a NotificationServices (started, one frame stepped) whose push check fails, so it never
// registers nor cancels anything, with its local gate opened by hand.
class NotificationServices;

namespace testsupport {

NotificationServices* OpenLocalNotifications();

}  // namespace testsupport
