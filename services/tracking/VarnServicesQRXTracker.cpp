#include "services/tracking/VarnServicesQRXTracker.h"

#include "engine/Log.h"
#include "engine/Time.h"
#include "framework/ConsoleLog.h"

namespace {
constexpr const char* kInitError = "An error occured when trying to initialize QRX";
}

void VarnServicesQRXTracker::Init() {
    if (_isInit) {
        SetAsInitialized();
        return;
    }
    if (!_settings) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat(
                ConsoleLog::TypeName(*this), kInitError,
                "no settings has been found. Make sure there is a scriptable object linked to the script"));
        SetAsInitialized();
        return;
    }
    if (_settings->AppId().empty()) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), kInitError, "no AppId found"));
        SetAsInitialized();
        return;
    }
    // One sign-in at a time: a second Init while it runs waits for the same answer.
    if (_signingIn) return;
    _signingIn = true;
    StartCoroutine(LoginToQRX());
}

engine::Routine VarnServicesQRXTracker::LoginToQRX() {
    // An answer never comes before the next frame, as with a real session.
    co_await engine::NextFrame{};
    if (_signInOutcome != SignInOutcome::NoAnswer) {
        OnLoginResult(_signInOutcome == SignInOutcome::Success);
        co_return;
    }
    float elapsed = 0;
    for (;;) {
        co_await engine::NextFrame{};
        elapsed += engine::Time::unscaledDeltaTime;
        if (elapsed > SignInTimeoutSeconds) break;
    }
    if (ConsoleLog::EnableWarningLogs())
        engine::Debug::LogWarning(ConsoleLog::LogFormat(
            ConsoleLog::TypeName(*this), "The creation of session took more than 15 seconds..."));
    OnLoginResult(false);
}

void VarnServicesQRXTracker::OnLoginResult(bool success) {
    _signingIn = false;
    if (!_initEnded) {
        _initEnded = true;
        _isLoggedIn = success;
    }
    SetAsInitialized();
}

std::string VarnServicesQRXTracker::GetGameSku() const {
    return _settings ? _settings->GetGameSku() : std::string();
}

std::string VarnServicesQRXTracker::GetGameVersion() const {
    return _settings ? _settings->GetGameVersion() : std::string("Dev");
}

std::string VarnServicesQRXTracker::GetSubVersion() const {
    return _settings ? _settings->GetSubVersion() : std::string();
}
