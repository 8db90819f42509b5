/*
 * Builds the registration address for a push token and sends it as one GET.
 * RegisterNotificationToken checks its inputs, picks the host from the settings, composes the URL
 * and hands it to a routine that outlives the call. The routine waits for the reply, logs a
 * failure and reports through the callback.
 */
#include "services/notifications/MerrowRegistration.h"

#include "engine/Log.h"
#include "engine/WWWForm.h"
#include "engine/WebRequest.h"
#include "framework/ConfigSettings.h"
#include "services/notifications/CoroutineManager.h"

namespace {
void Part(std::string& out, const char* key, const std::optional<std::string>& value) {
    // An unset field leaves no trace in the URL, while one set to an empty string still writes
    // "&key=".
    if (!value) return;
    out += '&';
    out += key;
    out += '=';
    out += engine::WWWForm::Escape(*value);
}
}  // namespace

std::string MerrowRegistration::OptionalParameters::getUrlParts() const {
    std::string out;
    Part(out, "lang", _lang);
    Part(out, "timezone", _timezone);
    Part(out, "appversion", _appVersion);
    Part(out, "passport", _passport);
    Part(out, "devicemodel", _deviceModel);
    Part(out, "devicename", _deviceName);
    Part(out, "os_model", _osModel);
    Part(out, "os_device", _osDevice);
    Part(out, "name", _name);
    Part(out, "email", _email);
    Part(out, "deviceversion", _deviceVersion);
    return out;
}

std::string MerrowRegistration::DevFormOf(const std::string& host) {
    const size_t scheme = host.find("://");
    const size_t name = scheme == std::string::npos ? 0 : scheme + 3;
    return host.substr(0, name) + "dev-" + host.substr(name);
}

std::string MerrowRegistration::Host(Environment environment) {
    auto settings = ConfigSettings::Settings();
    // Missing settings give an empty host for both environments.
    std::string prod = settings ? settings->merrowHost : std::string();
    if (environment == Environment::Prod) return prod;
    if (settings && !settings->merrowDevHost.empty()) return settings->merrowDevHost;
    // An empty production host stays empty instead of becoming a bare "dev-".
    return prod.empty() ? prod : DevFormOf(prod);
}

std::string MerrowRegistration::BuildUrl(const std::string& host, const std::string& token,
                                         const std::string& deviceUid, const std::string& productId,
                                         const OptionalParameters& parameters) {
    std::string url = host;
    // The path below brings its own slash, so a host with or without one trailing slash gives the
    // same URL.
    if (!url.empty() && url.back() == '/') url.pop_back();
    url += "/profile/?action=register&deviceuid=" + engine::WWWForm::Escape(deviceUid) +
           "&productid=" + engine::WWWForm::Escape(productId);
    url += parameters.getUrlParts();
    url += "&gcm_regid=" + engine::WWWForm::Escape(token);
    return url;
}

void MerrowRegistration::RegisterNotificationToken(std::optional<std::string> token,
                                                   std::optional<std::string> deviceUid,
                                                   std::optional<std::string> productId,
                                                   Environment environment, Callback callback,
                                                   OptionalParameters parameters) {
    // A missing argument ends the call silently: no request is sent and the callback is never run.
    // Empty strings count as present.
    if (!token || !deviceUid || !productId || !callback) return;
    std::string url = BuildUrl(Host(environment), *token, *deviceUid, *productId, parameters);
    // URL and callback are moved into the routine because the reply comes after this call has
    // returned.
    CoroutineManager::Instance().StartCoroutine(RegisterRoutine(std::move(url), std::move(callback)));
}

engine::Routine MerrowRegistration::RegisterRoutine(std::string url, Callback callback) {
    auto request = engine::WebRequest::Get(std::move(url));
    request->SetRequestHeader("Content-Type", "text/string");
    auto settings = ConfigSettings::Settings();
    // A back end that never answers must not hold the registration for the whole run.
    if (settings && settings->merrowTimeoutSeconds > 0) request->SetTimeout(settings->merrowTimeoutSeconds);
    co_await request->SendWebRequest();
    // A reply outside 200 to 299 is a failure too, even though the network worked.
    const bool succeeded = !request->IsNetworkError() && request->Status() >= 200 && request->Status() < 300;
    // The caller hears only that it failed; the log keeps why.
    if (!succeeded)
        engine::Debug::Log("MerrowRegistration: " + (request->Error().empty()
                                                         ? "HTTP " + std::to_string(request->Status())
                                                         : request->Error()));
    // Runs on failure as well, with whatever text the request holds.
    callback(request->Text(), succeeded);
}
