/*
 * Brings push registration up and gates local notifications on it. Start claims the single
 * instance and asks for the dependency check; a zero status, brought to the main thread, starts
 * SetUpRoutine. That waits for the connection, then either accepts a token already held or
 * registers for one. A successful registration opens the local gate and sends the token to the
 * back end, whose answer sets the remote flag. The static methods all work through _instance and
 * tolerate its absence.
 */
#include "services/notifications/NotificationServices.h"

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/RunReset.h"
#include "framework/ActionDispatcher.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/i18n.h"
#include "platform/push/PushService.h"
#include "player/UniqueId.h"
#include "services/notifications/MerrowRegistration.h"
#include "services/notifications/NotificationManager.h"

engine::Ref<NotificationServices> NotificationServices::_instance;

std::optional<std::string> NotificationServices::Token() {
    return _instance ? _instance->_token : std::nullopt;
}

bool NotificationServices::IsRemoteInitialised() {
    return _instance && _instance->isRemoteInitialised;
}

bool NotificationServices::IsLocalInitialised() {
    return _instance && _instance->isLocalInitialised;
}

bool NotificationServices::EarlierRemindersCancelled() {
    return _instance && _instance->_earlierRemindersCancelled;
}

int32_t NotificationServices::AddNotification(Varnmobile::Notification& notification) {
    // Callers that must not lose a notification wait for the gate first, as the routines of
    // DeviceLocalNotification do.
    if (!IsLocalInitialised()) {
        engine::Debug::LogError("Local Notification NOT READY, Notification not send !");
        return 0;
    }
    return NotificationManager::Instance().ScheduleLocalNotification(notification);
}

void NotificationServices::Start() {
    // The first component wins. A later one takes its whole game object with it and leaves the
    // shared state untouched.
    if (_instance && _instance.get() != this) {
        engine::Object::Destroy(gameObject());
        return;
    }
    isLocalInitialised = false;
    isRemoteInitialised = false;
    _instance = this;
    engine::GameObject::DontDestroyOnLoad(gameObject());
    // Must precede the check below, whose callback posts to the dispatcher.
    ActionDispatcher::Initialize();
    // The report comes on the service's thread: nothing is read before the main thread has it.
    platform::PushService::CheckAndFixDependenciesAsync(
        [](int status) { ActionDispatcher::RunOnMainThread([status] { OnDependencies(status); }); });
}

void NotificationServices::OnDependencies(int status) {
    // The report arrives later, and the component may be gone by then.
    if (!_instance) return;
    if (status != 0) {
        engine::Debug::LogError("Could not resolve all Firebase dependencies: " + std::to_string(status));
        // Both gates stay closed after this, so reminders that wait for the local one keep
        // waiting.
        return;
    }
    _instance->StartCoroutine(_instance->SetUpRoutine());
}

engine::Routine NotificationServices::SetUpRoutine() {
    while (!(Config::GetInstance() && Config::GetInstance()->Connected)) co_await engine::NextFrame{};
    _token = NotificationManager::Instance().GetToken();
    // No token, or an empty one, means registering now. A token already held opens both gates at
    // once, without asking the back end and without cancelling reminders, so
    // EarlierRemindersCancelled() stays false on that path.
    if (!_token || _token->empty()) {
        NotificationManager::Instance().Register(&NotificationServices::OnRegistrationEnded, true);
    } else {
        isLocalInitialised = true;
        isRemoteInitialised = true;
    }
}

void NotificationServices::OnRegistrationEnded(NotificationUtils::NotificationRegistrationResult result,
                                               std::optional<std::string> token) {
    if (result != NotificationUtils::NotificationRegistrationResult::SUCCESS) {
        engine::Debug::LogError("NotificationServices -> Error during registration");
        return;
    }
    if (!_instance) return;
    NotificationServices& self = *_instance;
    // Local notifications need only the token, not the back end, so their gate opens before the
    // request is sent.
    self.isLocalInitialised = true;
    self._token = token;
    if (!self._earlierRemindersCancelled) {
        // Set before cancelling and never cleared here: a second token in the same run skips the
        // block, which would otherwise wipe reminders planted since the first.
        self._earlierRemindersCancelled = true;
        NotificationManager::Instance().CancelLocalNotifications();
    }
    NotificationManager::Instance().ClearRemoteNotifications();

    MerrowRegistration::OptionalParameters parameters;
    parameters.Lang(i18n::GetInstance()->language());
    parameters.TimeZone(engine::Device::TimeZoneOffset());
    auto settings = ConfigSettings::Settings();
    if (settings) parameters.AppVersion(settings->bundleVersion);
    parameters.DeviceModel(engine::Device::DeviceModel());
    parameters.DeviceName(engine::Device::DeviceName());
    parameters.OsModel(engine::Device::OperatingSystemFamily());
    parameters.OsDevice(engine::Device::OperatingSystem());
    parameters.DeviceVersion(engine::Device::DeviceType());
    // Missing settings count as not a test build.
    const bool testBuild = settings && settings->testBuild;
    MerrowRegistration::RegisterNotificationToken(
        token, UniqueId::GetUniqueId(),
        settings ? std::optional<std::string>(settings->merrowId) : std::nullopt,
        testBuild ? MerrowRegistration::Environment::Dev : MerrowRegistration::Environment::Prod,
        &NotificationServices::OnRegistrationAnswer, std::move(parameters));
}

void NotificationServices::OnRegistrationAnswer(const std::string&, bool succeeded) {
    if (!succeeded) {
        // Registered again with the next token, or in the next run.
        engine::Debug::LogError("NotificationServices -> The push back end did not register the token");
        return;
    }
    // The instance is looked up again, since it may have gone while the request ran.
    if (_instance) _instance->isRemoteInitialised = true;
    NotificationManager::Instance().ClearRemoteNotifications();
}

void NotificationServices::ResetForTests() {
    // Drops the reference only; the component itself is not destroyed.
    _instance = nullptr;
}

namespace {
const engine::RunReset runReset("NotificationServices", engine::ResetStage::Game,
                                &NotificationServices::ResetForTests);
}  // namespace
