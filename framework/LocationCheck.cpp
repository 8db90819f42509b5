/*
 * Finds the player's country from a response header of a web service and answers whether that
 * country is on the GDPR list. A code is sought in memory, then in the stored preferences, and
 * only then by LocationRequest, which runs on the shared KorvCoroutine host. CountryOf turns the
 * finished request into a code or "unknown", and Remember saves it before the caller's callback
 * runs. Callbacks may run before the asking method returns, when the code is already known, or
 * later, when a request was needed.
 */
#include "framework/LocationCheck.h"

#include <algorithm>
#include <utility>

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/RunReset.h"
#include "engine/WebRequest.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"

std::string LocationCheck::_locationCountryCode;

namespace {
constexpr const char* kClass = "LocationCheck";

// Compares ranges directly, so the result does not depend on the locale and negative char values
// are fine.
bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "FR" and "fr" pass; "F1", "FRA" and an empty text do not.
bool IsCountryCode(std::string_view text) {
    return text.size() == 2 && IsAsciiLetter(text[0]) && IsAsciiLetter(text[1]);
}

void WarnUnknown(const char* why) {
    if (ConsoleLog::EnableWarningLogs())
        engine::Debug::LogWarning(ConsoleLog::LogFormat(kClass, why, "returning unknown"));
}

std::string CountryOf(const engine::WebRequest& request) {
    // An HTTP error is logged as an error. A network error takes the path of a missing header
    // instead and gives only a warning; both end as "unknown".
    if (request.IsHttpError()) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(ConsoleLog::LogFormat(
                kClass, "WebRequest error while trying to get Location from IP", request.Error()));
        return LocationCheck::UNKNOWN_LOCATION;
    }
    std::string code = request.IsNetworkError()
                           ? std::string()
                           : request.ResponseHeader(LocationCheck::MERROW_LOCATION_HEADER_NAME);
    if (code.empty()) {
        WarnUnknown("Location could not be found via Merrow service");
        return LocationCheck::UNKNOWN_LOCATION;
    }
    if (!IsCountryCode(code)) {
        WarnUnknown("Location header is not a country code");
        return LocationCheck::UNKNOWN_LOCATION;
    }
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(kClass, "Location from IP found", code));
    return code;
}
}  // namespace

std::string LocationCheck::MERROW_URL() {
    auto settings = ConfigSettings::Settings();
    // An empty result tells LocationRequest that there is nothing to ask.
    if (!settings || settings->publisherConfigHost.empty()) return {};
    std::string url = settings->publisherConfigHost;
    // The host may be set with or without its final slash; the address gets exactly one either
    // way.
    if (url.back() != '/') url += '/';
    return url + MERROW_PATH;
}

// A stored "unknown" came from a failed lookup: it does not count as known.
std::optional<std::string> LocationCheck::StoredCode() {
    if (!MyPlayerPrefs::HasKey(KorvPlayerPrefs::PLAYER_IP_LOCATION)) return std::nullopt;
    std::string code = MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_IP_LOCATION);
    if (code.empty() || code == UNKNOWN_LOCATION) return std::nullopt;
    return code;
}

void LocationCheck::Remember(const std::string& code) {
    _locationCountryCode = code;
    // "unknown" stays in memory, so this run does not ask again, but it is not stored, so the next
    // run does.
    if (code != UNKNOWN_LOCATION) MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_IP_LOCATION, code);
}

std::string LocationCheck::LocationCountryCode() const {
    if (_locationCountryCode.empty())
        if (auto stored = StoredCode()) _locationCountryCode = *stored;
    // The "EN" fallback is not kept in memory, so a later asynchronous call still looks the
    // country up.
    return _locationCountryCode.empty() ? std::string("EN") : _locationCountryCode;
}

void LocationCheck::GetAsyncLocationCountryCode(LocationCallback callback) {
    if (_locationCountryCode.empty())
        if (auto stored = StoredCode()) _locationCountryCode = *stored;
    if (!_locationCountryCode.empty()) {
        callback(_locationCountryCode);
        return;
    }
    KorvCoroutine::Start(LocationRequest([callback](std::string code) {
        // Remembered first, so a callback that reads LocationCountryCode already gets the new
        // code.
        Remember(code);
        callback(std::move(code));
    }));
}

// Bypasses memory and storage in both directions: it makes a request each time and leaves saving
// to the caller.
void LocationCheck::GetLocationFromIP(LocationCallback callback) {
    KorvCoroutine::Start(LocationRequest(std::move(callback)));
}

void LocationCheck::IsGDPRCompliant(CompliantCallback callback) {
    // The stored code is read first here and replaces the one in memory, so an "unknown" from
    // earlier in the run gives way to a real code stored since.
    if (auto stored = StoredCode()) _locationCountryCode = *stored;
    if (!_locationCountryCode.empty()) {
        callback(IsCountryInGDPRLaw(_locationCountryCode));
        return;
    }
    KorvCoroutine::Start(LocationRequest([callback](std::string code) {
        Remember(code);
        callback(IsCountryInGDPRLaw(code));
    }));
}

// The callback is taken by value because the routine outlives the call that made it; a reference
// could dangle after the wait.
engine::Routine LocationCheck::LocationRequest(LocationCallback callback) {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(kClass, "Requesting location from IP"));
    std::string url = MERROW_URL();
    if (url.empty()) {
        WarnUnknown("No address is set for the Merrow service");
        callback(UNKNOWN_LOCATION);
        // Ends the routine before a request is made, after the caller has had its answer.
        co_return;
    }
    auto request = engine::WebRequest::Get(url);
    // Without a limit a service that never answers would leave the caller waiting for good.
    auto settings = ConfigSettings::Settings();
    // A zero or negative limit, or missing settings, leaves the request's own default in place.
    if (settings && settings->publisherConfigTimeoutSeconds > 0)
        request->SetTimeout(settings->publisherConfigTimeoutSeconds);
    request->SendWebRequest();
    co_await request;
    callback(CountryOf(*request));
}

// The match is exact, case included: "fr" does not match an entry "FR".
bool LocationCheck::IsCountryInGDPRLaw(std::string_view code) {
    return std::any_of(GDPR_COUNTRIES.begin(), GDPR_COUNTRIES.end(),
                       [code](const char* c) { return code == c; });
}

// Looks the device's language name up and returns a language code, not a country: "German" gives
// "de". Norwegian gives the three-letter "nor", so callers cannot count on two letters. A name
// outside the table, such as "Korean", gives "en".
std::string LocationCheck::GetCountryCodeBasedOnSystemLanguage() {
    static constexpr std::array<std::pair<const char*, const char*>, 16> kCodes{{
        {"Arabic", "ar"},
        {"Chinese", "zh"},
        {"Danish", "da"},
        {"Dutch", "nl"},
        {"English", "en"},
        {"French", "fr"},
        {"German", "de"},
        {"Italian", "it"},
        {"Japanese", "ja"},
        {"Norwegian", "nor"},
        {"Polish", "pl"},
        {"Portuguese", "pt"},
        {"Russian", "ru"},
        {"Spanish", "es"},
        {"Swedish", "sv"},
        {"Turkish", "tr"},
    }};
    std::string language = engine::Device::SystemLanguage();
    for (const auto& [name, code] : kCodes)
        if (language == name) return code;
    return "en";
}

// Clears the memory only; a code in the stored preferences survives and is picked up by the next
// call.
void LocationCheck::ResetForTests() {
    _locationCountryCode.clear();
}

namespace {
const engine::RunReset runReset("LocationCheck", engine::ResetStage::Game, &LocationCheck::ResetForTests);
}  // namespace
