#include "framework/ConfigSettingsAsset.h"

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "server/GetWWWCrypt.h"

namespace {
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
        field.clear();
        for (auto& v : *it)
            if (v.is_string()) field.push_back(v.template get<std::string>());
    } else {
        if (it->is_number()) field = it->template get<T>();
    }
}
}  // namespace

std::shared_ptr<ConfigSettingsAsset> ConfigSettingsAsset::FromJson(const nlohmann::ordered_json& data) {
    auto s = std::make_shared<ConfigSettingsAsset>();
    if (!data.is_object()) return s;
    Read(data, "testBuild", s->testBuild);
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
    Read(data, "requestTimeoutSeconds", s->requestTimeoutSeconds);
    if (auto it = data.find("splashscreenCredits"); it != data.end() && it->is_object()) {
        Read(*it, "gameAuthorName", s->splashscreenCredits.gameAuthorName);
        Read(*it, "logos", s->splashscreenCredits.logos);
    }
#define QUENDAL_READ_URL(name, value) Read(data, #name, s->name);
    QUENDAL_CONFIG_URL_FIELDS(QUENDAL_READ_URL)
#undef QUENDAL_READ_URL
    return s;
}

void ConfigSettingsAsset::Init(std::function<void()> callback) {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat("ConfigSettingsAsset", "Loading Config from server", URL_CONFIG));
    // The asset lives as long as the settings holder, which is kept for the whole run; the
    // client and its requests end with their scene.
    GetWWWCrypt::GetInstance()->POST(
        URL_CONFIG, {},
        [this, callback](const engine::Json& reply) {
            SetValues(reply);
            if (callback) callback();
        },
        [callback] {
            if (callback) callback();
        },
        true);
}
