#include "framework/Config.h"

#include "engine/Application.h"

engine::Ref<Config> Config::_instance;
Config::VersionStatusType Config::versionStatus = Config::VersionStatusType::OK;
bool Config::outOfDatePopupAlreadyDisplayed = false;

void Config::Awake() {
    KorvMono::Awake();
    _instance = this;
    engine::Application::targetFrameRate = fps;
}

void Config::CallbackCheckVersion(const engine::Json& reply) {}

void Config::CallbackFreeBuy(const engine::Json& reply) {
    auto it = reply.find("freebuy");
    if (it == reply.end()) return;
    FreeBuy = (it->is_string() ? it->get<std::string>() : it->dump()) == "0";
}
