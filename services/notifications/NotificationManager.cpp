/*
 * Forwards each operation to the Android implementation that the constructor creates, tracing most
 * of them in the log first. The single instance sits in a resettable holder, so that a run reset
 * can drop it and the next Instance() call builds a new one with a new platform object.
 */
#include "services/notifications/NotificationManager.h"

#include "engine/Log.h"
#include "engine/RunReset.h"
#include "services/notifications/NotificationsAndroid.h"

namespace {
std::unique_ptr<NotificationManager>& Held() {
    // A function-local static is built on the first call, so the holder is ready whichever static
    // initialiser asks first.
    static std::unique_ptr<NotificationManager> instance;
    return instance;
}

void Trace(const char* operation) {
    engine::Debug::Log(std::string("NotificationInterfaceManager : ") + operation);
}
}  // namespace

NotificationManager::NotificationManager() : _platform(NotificationsAndroid::Create()) {}

NotificationManager& NotificationManager::Instance() {
    auto& held = Held();
    // Tested on every call, since a reset empties the holder. There is no lock around it.
    if (!held) held.reset(new NotificationManager());
    return *held;
}

void NotificationManager::Register(INotifications::RegistrationCallback callback, bool registerForRemote) {
    Trace("Register");
    _platform->Register(std::move(callback), registerForRemote);
}

int32_t NotificationManager::ScheduleLocalNotification(Varnmobile::Notification& notification) {
    Trace("ScheduleLocalNotification");
    // The notification passes by non-const reference, so the platform can write to the caller's
    // object.
    return _platform->ScheduleLocalNotification(notification);
}

void NotificationManager::CancelLocalNotification(const Varnmobile::Notification& notification) {
    Trace("CancelLocalNotification");
    _platform->CancelLocalNotification(notification);
}

void NotificationManager::CancelLocalNotifications() {
    Trace("CancelLocalNotifications");
    _platform->CancelLocalNotifications();
}

void NotificationManager::ClearRemoteNotifications() {
    Trace("ClearRemoteNotifications");
    _platform->ClearRemoteNotifications();
}

std::optional<std::string> NotificationManager::GetToken() {
    return _platform->GetToken();
}

std::vector<Varnmobile::Notification> NotificationManager::GetLocalNotifications() {
    Trace("GetLocalNotifications");
    return _platform->GetLocalNotifications();
}

void NotificationManager::ResetForTests() {
    // References from an earlier Instance() call dangle after this; callers should fetch the
    // instance anew.
    Held().reset();
}

namespace {
// Constructed during static initialisation, which hands the reset function over before any game
// code runs.
const engine::RunReset runReset("NotificationManager", engine::ResetStage::Game,
                                &NotificationManager::ResetForTests);
}  // namespace
