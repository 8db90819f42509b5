/*
 * Each attempt is one run of RegisterRoutine: it waits for the session and the token, builds the
 * request, and posts it only if its fields differ from the text in the player prefs. Success
 * stores the posted text; failure starts the routine again until the retries are used up.
 */
#include "services/notifications/SendRegisterDeviceRequest.h"

#include "engine/Log.h"
#include "framework/Config.h"
#include "framework/ConsoleLog.h"
#include "framework/MyPlayerPrefs.h"
#include "player/UniqueId.h"
#include "server/ServerRequest.h"
#include "services/notifications/NotificationServices.h"

std::string SendRegisterDeviceRequest::ComparisonText(const GetWWWCrypt::Fields& fields) {
    std::string text;
    // The fixed key list makes the text independent of the map's order. A missing field is skipped
    // with its comma: device "A" and os "B" alone give "A,B,".
    for (const char* key : {"device", "deviceId", "os", "push_token", "resolution"}) {
        auto found = fields.find(key);
        if (found == fields.end()) continue;
        text += found->second;
        text += ',';
    }
    return text;
}

void SendRegisterDeviceRequest::Start() {
    StartCoroutine(RegisterRoutine());
}

engine::Routine SendRegisterDeviceRequest::RegisterRoutine() {
    // Polled once a second; Config is fetched anew each round, as its instance may not exist yet.
    while (!(Config::GetInstance() && Config::GetInstance()->Connected) || !NotificationServices::Token())
        co_await engine::WaitForSeconds{1.0f};
    ServerRequest request =
        ServerRequest::RegisterDevice(UniqueId::GetUniqueId(), NotificationServices::Token());
    std::string comparison = ComparisonText(request.fields);
    std::string stored = MyPlayerPrefs::GetString(PrefsKey);
    if (stored == comparison) co_return;
    const std::string& name = ConsoleLog::TypeName(*this);
    if (!stored.empty() && ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(
            ConsoleLog::LogFormat(name, "Player prefs not matching", stored + " : " + comparison));
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(name, "Device will be registered on server"));
    // The reply may come after the component is destroyed; the reference then tests false and the
    // reply is dropped.
    engine::Ref<SendRegisterDeviceRequest> self(this);
    GetWWWCrypt::GetInstance()->POST(
        request.url, request.fields,
        [self, comparison](const engine::Json&) {
            if (self) self->OnRegistered(comparison);
        },
        [self] {
            if (self) self->OnFailed();
        },
        request.addPlayerId);
}

void SendRegisterDeviceRequest::OnRegistered(std::string posted) {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Device has been registered", posted));
    MyPlayerPrefs::SetString(PrefsKey, std::move(posted));
}

void SendRegisterDeviceRequest::OnFailed() {
    if (ConsoleLog::EnableErrorLogs())
        engine::Debug::LogError(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                                      "An error occured when trying to register device"));
    // With a limit of 3 there are at most four posts, the first and three retries. Success does
    // not reset the counter.
    if (_numberOfRetries >= _numberMaxOfRetries) return;
    ++_numberOfRetries;
    if (ConsoleLog::EnableErrorLogs())
        engine::Debug::LogWarning(ConsoleLog::LogFormat(
            ConsoleLog::TypeName(*this), "Retry to register, retry: " + std::to_string(_numberOfRetries)));
    StartCoroutine(RegisterRoutine());
}
