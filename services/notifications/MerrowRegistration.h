#pragma once
// Registration of a push token with the publisher's push back end: one GET to
// "<host>profile/?action=register&deviceuid=..&productid=..<optional parts>&gcm_regid=<token>",
// every value percent-encoded, run on the CoroutineManager.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Routine.h"

namespace engine {
class WebRequest;
}

class MerrowRegistration {
public:
    enum class Environment { Dev = 0, Prod = 1 };

    class OptionalParameters {
    public:
        std::optional<std::string> _lang, _timezone, _appVersion, _passport, _deviceModel, _deviceName,
            _osModel, _osDevice, _name, _email, _deviceVersion;

        void Lang(std::string v) { _lang = std::move(v); }
        void TimeZone(std::string v) { _timezone = std::move(v); }
        void AppVersion(std::string v) { _appVersion = std::move(v); }
        void DeviceModel(std::string v) { _deviceModel = std::move(v); }
        void DeviceName(std::string v) { _deviceName = std::move(v); }
        void OsModel(std::string v) { _osModel = std::move(v); }
        void OsDevice(std::string v) { _osDevice = std::move(v); }
        void DeviceVersion(std::string v) { _deviceVersion = std::move(v); }

        // "&key=value" for each field set, in the fixed order.
        std::string getUrlParts() const;
    };

    // The answer's text, and whether it was a 2xx reply (not a failure or a time-out).
    using Callback = std::function<void(const std::string& text, bool succeeded)>;

    // The host of an environment: the setting, or for Dev without one, "dev-" before the name of
    // the production host ("https://dev-push.example/").
    static std::string Host(Environment environment);
    static std::string DevFormOf(const std::string& host);
    static std::string BuildUrl(const std::string& host, const std::string& token,
                                const std::string& deviceUid, const std::string& productId,
                                const OptionalParameters& parameters);

    static void RegisterNotificationToken(std::optional<std::string> token,
                                          std::optional<std::string> deviceUid,
                                          std::optional<std::string> productId, Environment environment,
                                          Callback callback, OptionalParameters parameters);

private:
    static engine::Routine RegisterRoutine(std::string url, Callback callback);
};
