/*
 * Turns version replies from the server into an update popup and cuts the application's names out
 * of its bundle identifier. CallbackCheckVersion stores the status in a static, which outlasts the
 * scene, and CheckVersion, also called from Start, decides whether to ask. StartUpdatePopup admits
 * one popup at a time and starts DisplayOutOfDatePopup, a coroutine that waits for UI_Confirm. The
 * answer comes back to one of the OnUpdate methods, each of which clears _updatePopupShown.
 */
#include "framework/Config.h"

#include <optional>

#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/RunReset.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/ReplyText.h"
#include "framework/TextCase.h"
#include "framework/i18n.h"
#include "player/Joueur.h"
#include "ui/toolkit/UI_Confirm.h"

engine::Ref<Config> Config::_instance;
Config::VersionStatusType Config::versionStatus = Config::VersionStatusType::OK;
bool Config::outOfDatePopupAlreadyDisplayed = false;

namespace {
constexpr const char* kHomeScene = "Accueil_GDPR";

std::string BundleID() {
    auto settings = ConfigSettings::Settings();
    return settings ? settings->bundleID : std::string();
}

// A member name as written, or a member's number; blanks around allowed.
std::optional<Config::VersionStatusType> ParseVersionStatus(std::string_view text) {
    text = engine::Trim(text);
    using V = Config::VersionStatusType;
    if (text == "OK" || text == "0") return V::OK;
    if (text == "UPDATE_READY" || text == "1") return V::UPDATE_READY;
    if (text == "UPDATE_FORCE" || text == "2") return V::UPDATE_FORCE;
    return std::nullopt;
}
}  // namespace

std::string Config::CryptoKey() {
    auto settings = ConfigSettings::Settings();
    return settings ? settings->cryptoKey : std::string();
}

// Takes the text after the last dot, or the whole identifier when it has no dot; the letter case
// stays as it was.
std::string Config::LowerCaseAppName() {
    std::string id = BundleID();
    size_t dot = id.rfind('.');
    return dot == std::string::npos ? id : id.substr(dot + 1);
}

std::string Config::AppName() {
    return ToTitleText(LowerCaseAppName());
}

// Takes what lies between the second and third dots, or the rest when there is no third: "a.b.c.d"
// gives "c", where LowerCaseAppName gives "d". Fewer than two dots give an empty string.
std::string Config::Universe() {
    std::string id = BundleID();
    size_t first = id.find('.');
    if (first == std::string::npos) return {};
    size_t second = id.find('.', first + 1);
    if (second == std::string::npos) return {};
    size_t third = id.find('.', second + 1);
    return id.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
}

std::string Config::inAppRoot() {
    return BundleID() + ".";
}

void Config::Awake() {
    KorvMono::Awake();
    _instance = this;
    engine::Application::targetFrameRate = fps;
    Joueur::LaunchIDFARequesting();
}

void Config::Start() {
    KorvMono::Start();
    CheckVersion();
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "UniqueID",
                                                 engine::Device::DeviceUniqueIdentifier()));
}

// A reply without the field leaves the status as it was, while an unreadable value falls back to
// OK and so raises no popup. CheckVersion runs in either case.
void Config::CallbackCheckVersion(const engine::Json& reply) {
    if (auto text = ReplyText(reply, "version_status")) {
        if (auto status = ParseVersionStatus(*text)) {
            versionStatus = *status;
        } else {
            if (ConsoleLog::EnableErrorLogs())
                engine::Debug::LogError(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                                              "VERSION STATUS INCORRECT : " + *text));
            versionStatus = VersionStatusType::OK;
        }
    }
    CheckVersion();
}

void Config::CallbackFreeBuy(const engine::Json& reply) {
    // True for the exact text "0" and false for other text; a missing field changes nothing.
    if (auto text = ReplyText(reply, "freebuy")) FreeBuy = *text == "0";
}

void Config::CheckVersion() {
    switch (versionStatus) {
        case VersionStatusType::UPDATE_FORCE:
            StartUpdatePopup(true);
            break;
        case VersionStatusType::UPDATE_READY:
            if (!outOfDatePopupAlreadyDisplayed) StartUpdatePopup(false);
            break;
        default:
            break;
    }
}

bool Config::UpdatePopupPending() const {
    if (_updatePopupRoutine.IsRunning()) return true;
    // A popup gone with its scene can no longer be answered.
    return _updatePopupShown && UI_Confirm::Instance() != nullptr;
}

// Every forced status asks for the popup again, but one on its way or still shown is enough:
// a second one would stack another popup and another back-key entry.
void Config::StartUpdatePopup(bool block) {
    if (UpdatePopupPending()) {
        // The waiting coroutine reads this flag once the popup is ready, so an optional popup can
        // still become a forced one; after it is shown, its kind stays.
        if (block && !_updatePopupShown) _updatePopupBlock = true;
        return;
    }
    _updatePopupShown = false;
    // Also clears a flag left over from an earlier popup.
    _updatePopupBlock = block;
    _updatePopupRoutine = StartCoroutine(DisplayOutOfDatePopup(block));
}

engine::Routine Config::DisplayOutOfDatePopup(bool block) {
    while (!UI_Confirm::Instance() || !UI_Confirm::Instance()->IsReady())
        co_await engine::WaitForSeconds{0.2f};
    // Set after the wait, so an optional update counts as announced only when its popup can be
    // shown.
    outOfDatePopupAlreadyDisplayed = true;
    block = block || _updatePopupBlock;
    auto settings = ConfigSettings::Settings();
    _storeAddress = settings ? settings->storePageUrl + settings->bundleID : std::string();
    // Set ahead of Display, so an answer arriving during that call isn't overwritten.
    _updatePopupShown = true;
    auto t = i18n::GetInstance();
    auto yes = UI_Confirm::CallbackEventHandler::Bind(this, &Config::OnUpdateYes);
    if (block) {
        UI_Confirm::Instance()->Display(
            yes, UI_Confirm::CallbackEventHandler::Bind(this, &Config::OnUpdateNoBlocking),
            t->getTranslation("VERSION_OUT_OF_DATE"));
    } else {
        UI_Confirm::Instance()->Display(
            yes, UI_Confirm::CallbackEventHandler::Bind(this, &Config::OnUpdateNoOptional),
            t->getTranslation("VERSION_OUT_OF_DATE_NOT_BLOCK"));
    }
}

void Config::OnUpdateYes() {
    _updatePopupShown = false;
    engine::Debug::Log("Open " + _storeAddress);
    engine::Device::OpenURL(_storeAddress);
}

void Config::OnUpdateNoBlocking() {
    _updatePopupShown = false;
    auto* active = engine::SceneManager::GetActiveScene();
    // The home scene isn't reloaded when it is already active. The status stays UPDATE_FORCE, so a
    // later CheckVersion asks again.
    if (!active || active->name() != kHomeScene) engine::SceneManager::LoadScene(kHomeScene);
}

// outOfDatePopupAlreadyDisplayed stays set, so the optional popup doesn't return in this run.
void Config::OnUpdateNoOptional() {
    _updatePopupShown = false;
}

void Config::ResetForTests() {
    versionStatus = VersionStatusType::OK;
    outOfDatePopupAlreadyDisplayed = false;
}

namespace {
const engine::RunReset runReset("Config", engine::ResetStage::Game, &Config::ResetForTests);
}  // namespace
