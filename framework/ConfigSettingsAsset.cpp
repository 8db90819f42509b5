/*
 * Fills the build settings in two stages. FromJson builds the asset from packaged data, where a
 * missing or mistyped key keeps the field's default; Init then posts to URL_CONFIG, and SetValues
 * lays the reply over those values. Numbers and booleans in the reply are read as text by the
 * strict parsers here, which give nothing for malformed input instead of a partial value.
 * SwitchEnvironment later flips between test and production if testBuildAsLoaded, recorded by
 * FromJson, allows it.
 */
#include "framework/ConfigSettingsAsset.h"

#include <charconv>
#include <locale>

#include "engine/Log.h"
#include "engine/RunReset.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "framework/ConsoleLog.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/ReplyText.h"
#include "player/SavesManager.h"
#include "server/GetWWWCrypt.h"
#include "ui/toolkit/UISpriteLinkerAsset.h"

// Read in FromJson, so it must be set before the settings are loaded to have an effect.
bool ConfigSettingsAsset::RunAsTestBuild = false;

namespace {
// Copies a key into a field if the JSON type fits, and otherwise leaves the field alone. The check
// is chosen at compile time from the field's type, so a boolean field refuses 1 and a string field
// refuses a number.
template <class T>
void Read(const nlohmann::ordered_json& data, const char* key, T& field) {
    auto it = data.find(key);
    if (it == data.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) field = it->template get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) field = it->template get<std::string>();
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        if (!it->is_array()) return;
        // The list is replaced, not extended; entries that aren't strings are skipped, and an
        // empty array leaves the list empty.
        field.clear();
        for (auto& v : *it)
            if (v.is_string()) field.push_back(v.template get<std::string>());
    } else {
        if (it->is_number()) field = it->template get<T>();
    }
}

// A time limit in seconds (0: none). One out of range (negative, not finite, or beyond a day,
// which no request needs and which the timers cannot hold) keeps the default, with one line.
void ReadSeconds(const nlohmann::ordered_json& data, const char* key, float& field) {
    constexpr double MaxSeconds = 86400;
    auto it = data.find(key);
    if (it == data.end() || !it->is_number()) return;
    const double value = it->template get<double>();
    // Both ends are allowed, and NaN fails the comparisons and falls to the error line.
    if (value >= 0 && value <= MaxSeconds) {
        field = static_cast<float>(value);
        return;
    }
    engine::Debug::LogError("ConfigSettings: " + std::string(key) + " " + it->dump() +
                            " is out of range (0 to 86400); keeping " + engine::Json(field).dump());
}

// A size in bytes: a whole number of at least one; another keeps the default, with one line.
void ReadBytes(const nlohmann::ordered_json& data, const char* key, uint64_t& field) {
    auto it = data.find(key);
    if (it == data.end()) return;
    // The JSON library keeps unsigned and signed integers apart: a parsed 5 is unsigned, while one
    // built from an int is signed, so both are tested. 1.5 and 1e6 are floating-point there and
    // are refused.
    const bool positive = it->is_number_unsigned()
                              ? it->template get<uint64_t>() > 0
                              : it->is_number_integer() && it->template get<int64_t>() > 0;
    if (positive) {
        field = it->template get<uint64_t>();
        return;
    }
    engine::Debug::LogError("ConfigSettings: " + std::string(key) + " " + it->dump() +
                            " is not a size in bytes; keeping " + std::to_string(field));
}
}  // namespace

std::shared_ptr<ConfigSettingsAsset> ConfigSettingsAsset::FromJson(const nlohmann::ordered_json& data) {
    auto s = std::make_shared<ConfigSettingsAsset>();
    // Gives a non-null linker even when the data names none or is no object at all.
    s->uiSpriteLinker = std::make_shared<UISpriteLinkerAsset>();
    if (!data.is_object()) return s;
    Read(data, "testBuild", s->testBuild);
    // The override must come before the copy below, since SwitchEnvironment judges by
    // testBuildAsLoaded.
    if (RunAsTestBuild) s->testBuild = true;
    s->testBuildAsLoaded = s->testBuild;
    Read(data, "appName", s->appName);
    Read(data, "appDisplayName", s->appDisplayName);
    Read(data, "bundleVersion", s->bundleVersion);
    Read(data, "bundleID", s->bundleID);
    Read(data, "iosID", s->iosID);
    Read(data, "merrowId", s->merrowId);
    Read(data, "supportEmail", s->supportEmail);
    Read(data, "raterEmail", s->raterEmail);
    Read(data, "host", s->host);
    Read(data, "adsEnabled", s->adsEnabled);
    Read(data, "varnokHDKTEnabled", s->varnokHDKTEnabled);
    Read(data, "hdkt", s->hdkt);
    Read(data, "useFX", s->useFX);
    Read(data, "useHighlightCharacters", s->useHighlightCharacters);
    Read(data, "useLooks", s->useLooks);
    Read(data, "useMinigame", s->useMinigame);
    Read(data, "maintenanceStartTimeStamp", s->maintenanceStartTimeStamp);
    Read(data, "maintenanceEndTimeStamp", s->maintenanceEndTimeStamp);
    Read(data, "iapPromo", s->iapPromo);
    Read(data, "iapPromoFactor", s->iapPromoFactor);
    Read(data, "languages", s->languages);
    Read(data, "cryptoKey", s->cryptoKey);
    Read(data, "storePageUrl", s->storePageUrl);
    Read(data, "shareLinkRoot", s->shareLinkRoot);
    Read(data, "developerPageUrl", s->developerPageUrl);
    ReadSeconds(data, "requestTimeoutSeconds", s->requestTimeoutSeconds);
    ReadBytes(data, "replyLimitBytes", s->replyLimitBytes);
    Read(data, "publisherConfigHost", s->publisherConfigHost);
    ReadSeconds(data, "publisherConfigTimeoutSeconds", s->publisherConfigTimeoutSeconds);
    Read(data, "merrowHost", s->merrowHost);
    Read(data, "merrowDevHost", s->merrowDevHost);
    ReadSeconds(data, "merrowTimeoutSeconds", s->merrowTimeoutSeconds);
    if (auto it = data.find("splashscreenCredits"); it != data.end() && it->is_object()) {
        Read(*it, "gameAuthorName", s->splashscreenCredits.gameAuthorName);
        Read(*it, "logos", s->splashscreenCredits.logos);
    }
    if (auto linker = data.find("uiSpriteLinker"); linker != data.end())
        s->uiSpriteLinker = UISpriteLinkerAsset::FromJson(*linker);
// Expands to one Read per listed URL field, with the field's name as the JSON key; the value
// argument goes unused here.
#define QUENDAL_READ_URL(name, value) Read(data, #name, s->name);
    QUENDAL_CONFIG_URL_FIELDS(QUENDAL_READ_URL)
#undef QUENDAL_READ_URL
    return s;
}

// The callback runs whether the request succeeds or fails; after a failure the values stay as they
// were, so the call is no proof of a server reply.
void ConfigSettingsAsset::Init(const std::function<void()>& callback) {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(
            ConsoleLog::LogFormat("ConfigSettingsAsset", "Loading Config from server", URL_CONFIG));
    // The asset lives as long as the settings holder, which is kept for the whole run; the
    // client and its requests end with their scene.
    GetWWWCrypt::GetInstance()->POST(
        URL_CONFIG, {},
        [this, callback](const engine::Json& reply) {
            // Applied first, so the callback already sees the new values.
            SetValues(reply);
            if (callback) callback();
        },
        [callback] {
            if (callback) callback();
        },
        true);
}

namespace {
constexpr const char* kClass = "ConfigSettingsAsset";

// "true" or "false" in any letter case, blanks around allowed; nothing else is a boolean.
std::optional<bool> ParseBoolean(std::string_view text) {
    text = engine::Trim(text);
    if (engine::EqualsIgnoreCase(text, "true")) return true;
    if (engine::EqualsIgnoreCase(text, "false")) return false;
    // Text such as "1" or "yes" ends here, and the caller's own fallback applies.
    return std::nullopt;
}

// An optional sign and decimal digits, within 64 bits.
std::optional<int64_t> ParseWholeNumber(std::string_view text) {
    size_t digitsFrom = (!text.empty() && (text.front() == '+' || text.front() == '-')) ? 1 : 0;
    if (digitsFrom == text.size()) return std::nullopt;
    // Checking the digits before the plus is dropped refuses "+-5", which from_chars would
    // otherwise read as -5.
    for (size_t i = digitsFrom; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no plus sign
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value past the 64-bit range, such as 9223372036854775808, is reported through ec and
    // refused.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A decimal number in the device's number format: sign, digits with the format's group
// separators, the format's decimal separator, an exponent.
std::optional<float> ParseDecimalNumber(std::string_view text) {
    const auto& punct = std::use_facet<std::numpunct<char>>(std::locale());
    const char decimal = punct.decimal_point();
    const char group = punct.thousands_sep();
    // The number is rebuilt with '.' as its decimal point, because from_chars ignores the locale.
    // Where ',' is the decimal and '.' the group separator, "1.234,5" becomes "1234.5".
    std::string plain;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') plain += '-';
        ++i;
    }
    size_t mantissaDigits = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            plain += c;
            ++mantissaDigits;
        } else if (c == group && c != decimal && mantissaDigits > 0) {
            // Separators are dropped without checking the group sizes; the test against decimal
            // lets the decimal point win when a format uses one character for both.
            continue;
        } else {
            break;
        }
    }
    if (i < text.size() && text[i] == decimal) {
        plain += '.';
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            plain += text[i];
            ++mantissaDigits;
        }
    }
    // "-" and "." end here, while ".5" has its one digit and goes on.
    if (mantissaDigits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
        size_t expDigits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits) plain += text[i];
        if (expDigits == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    float value = 0;
    auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    return value;
}

// A base address every request path is appended to: http or https, a server, no query,
// fragment or blanks, and a final "/".
bool IsBaseAddress(std::string_view text, bool& secure) {
    size_t rest;
    if (engine::StartsWithIgnoreCase(text, "https://")) {
        secure = true;
        rest = 8;
    } else if (engine::StartsWithIgnoreCase(text, "http://")) {
        secure = false;
        rest = 7;
    } else {
        return false;
    }
    if (text.size() <= rest || text.back() != '/') return false;
    if (text[rest] == '/') return false;  // no server
    // The cast keeps bytes above 0x7F from turning negative where char is signed, which would make
    // them count as control characters.
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '?' || c == '#') return false;
    return true;
}
}  // namespace

// Reply fields fall into two groups. The host, the app names, the "no" switches, legacyChars and
// lang keep their present value when missing or unusable; hdkt, minigame, iapPromo, iapPromoFactor
// and the two maintenance times go back to a fixed fallback, so a packaged value for these doesn't
// survive a reply.
void ConfigSettingsAsset::SetValues(const nlohmann::ordered_json& reply) {
    if (auto v = ReplyText(reply, "host")) {
        bool secure = false;
        if (!IsBaseAddress(*v, secure)) {
            if (ConsoleLog::EnableWarningLogs())
                engine::Debug::LogWarning(
                    ConsoleLog::LogFormat(kClass, "Server host is no base address, ignored", *v));
        } else if (!secure && engine::StartsWithIgnoreCase(host, "https://")) {
            if (ConsoleLog::EnableWarningLogs())
                engine::Debug::LogWarning(
                    ConsoleLog::LogFormat(kClass, "Server host is not secure, ignored", *v));
        } else {
            // Reached by an https host, or by an http one when the current host isn't https
            // either.
            host = *v;
        }
    }
    if (auto v = ReplyText(reply, "appName")) appName = *v;
    if (auto v = ReplyText(reply, "appDisplayName")) appDisplayName = *v;
    hdkt = ReplyText(reply, "hdkt").value_or("hdkt");

    auto boolean = [&reply](const char* key) -> std::optional<bool> {
        auto v = ReplyText(reply, key);
        return v ? ParseBoolean(*v) : std::nullopt;
    };
    // These four keys are negative: noHDKT "true" turns the field off, and "false" turns it on.
    if (auto b = boolean("noHDKT")) varnokHDKTEnabled = !*b;
    if (auto b = boolean("noFX")) useFX = !*b;
    if (auto b = boolean("legacyChars")) useHighlightCharacters = !*b;
    if (auto b = boolean("noLooks")) useLooks = !*b;
    useMinigame = boolean("minigame").value_or(false);
    iapPromo = boolean("iapPromo").value_or(false);

    auto promoFactor = ReplyText(reply, "iapPromoFactor");
    // A missing or malformed factor gives 2, and so does one outside the range of a float.
    iapPromoFactor = (promoFactor ? ParseDecimalNumber(*promoFactor) : std::nullopt).value_or(2.0f);
    auto start = ReplyText(reply, "maintenanceStart");
    maintenanceStartTimeStamp = (start ? ParseWholeNumber(*start) : std::nullopt).value_or(-1);
    auto end = ReplyText(reply, "maintenanceEnd");
    maintenanceEndTimeStamp = (end ? ParseWholeNumber(*end) : std::nullopt).value_or(-1);

    if (auto v = ReplyText(reply, "lang")) {
        languages.clear();
        size_t from = 0;
        // "fr,en" gives two entries and "fr," gives "fr" and an empty one, since the piece after
        // the last comma is always added; blanks are kept.
        for (;;) {
            size_t comma = v->find(',', from);
            languages.push_back(
                v->substr(from, comma == std::string::npos ? std::string::npos : comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
}

bool ConfigSettingsAsset::SwitchToPROD() {
    return SwitchEnvironment(false);
}

bool ConfigSettingsAsset::SwitchToTest() {
    return SwitchEnvironment(true);
}

bool ConfigSettingsAsset::SwitchEnvironment(bool toTest) {
    // Judged by the value at load, not by testBuild, so a test build that went to production can
    // still switch back.
    if (!testBuildAsLoaded) {
        engine::Debug::LogWarning("The environment switch is refused outside a test build");
        return false;
    }
    // Changed before the calls below, so whatever they read of it is already the new environment.
    testBuild = toTest;
    MyPlayerPrefs::DeleteAll();
    engine::SceneManager::LoadScene("Accueil_GDPR");
    SavesManager::Instance()->ReInit();
    return true;
}

namespace {
const engine::RunReset runReset("ConfigSettingsAsset", engine::ResetStage::Game,
                                &ConfigSettingsAsset::ResetForTests);
}  // namespace
