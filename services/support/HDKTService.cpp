/*
 * Opens the support view in two steps. The first runs at once: it refuses when a requirement is
 * missing, otherwise creates the manager under the UI root and sends the tracking event. The
 * second waits for the location check's answer, then copies the player's context into the manager
 * and shows it. The settings, the current manager and a reusable text builder live in the service
 * object, which callers reach through a single static reference.
 */
#include "services/support/HDKTService.h"

#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/RunReset.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvPlatformMain.h"
#include "framework/LocationCheck.h"
#include "player/FBLinker.h"
#include "player/UniqueId.h"
#include "services/support/HDKTManager.h"
#include "services/tracking/TrackingService.h"
#include "story/Progression.h"

engine::Ref<HDKTService> HDKTService::_instance;

// The return reads _instance again after AddComponent, so creation depends on Awake having set it
// by then.
HDKTService* HDKTService::Instance() {
    if (!_instance) engine::GameObject::Create(ObjectName)->AddComponent<HDKTService>();
    return _instance.get();
}

// The assignment is unconditional: if a second service object wakes, it replaces the first as the
// instance.
void HDKTService::Awake() {
    _instance = this;
}

// The view is parented to the first child of "UI", or of "UI_accueil" when no "UI" exists, not to
// the object itself. A root without children counts as no root and gives null.
engine::Transform* HDKTService::GetUIRoot() {
    engine::GameObject* root = engine::GameObject::Find("UI");
    if (!root) root = engine::GameObject::Find("UI_accueil");
    if (!root || root->transform()->children().empty()) return nullptr;
    return root->transform()->children().front();
}

namespace {
void LogError(const char* message, const char* detail) {
    if (ConsoleLog::EnableErrorLogs())
        engine::Debug::LogError(ConsoleLog::LogFormat("HDKTService", message, detail));
}

// Chapter id 0 stands for no position and gives a sentence in place of numbers. Otherwise the ids
// are joined by slashes: chapter 12, scene 3, phrase 45 gives "12/3/45".
std::string ProgressionText() {
    ProgressionValues position = Progression::Instance()->ProgressionValues();
    if (position.chapterAbsoluteId == 0)
        return "No progression available from app. Ticket is probably sent from home page.";
    return std::to_string(position.chapterAbsoluteId) + "/" + std::to_string(position.sceneId) + "/" +
           std::to_string(position.phraseId);
}
}  // namespace

// True means that the manager was created, not that the page is already visible, because filling
// and showing wait for the location callback. The settings and root checks come before
// Instantiate, so a refusal there leaves no new object in the scene. In the editor it returns
// false without logging.
bool HDKTService::OpenHDKT() {
    if (engine::Application::isEditor) return false;
    if (_hdktManagerPrefab.empty() || !engine::Prefab::Exists(_hdktManagerPrefab)) {
        LogError("Cannot instantiate HDKT Manager", "there is no prefab linked to HDKT Service");
        return false;
    }
    if (!_settings) {
        LogError("Settings not found",
                 "Make sure there is a scriptable object settings attached to the script");
        return false;
    }
    // An empty id is refused here because FillManager later hands it to the manager as hdktUID.
    if (_settings->Id().empty()) {
        LogError("Settings not found", "There is no ID set.");
        return false;
    }
    if (!_settings->Activated()) {
        if (ConsoleLog::EnableWarningLogs())
            engine::Debug::LogWarning(ConsoleLog::LogFormat(
                "HDKTService", "HDKT Not activated",
                "If you want to activate it, tick to true Activate on the hdkt scriptable object"));
        return false;
    }
    engine::Transform* root = GetUIRoot();
    if (!root) {
        LogError("Canvas not found",
                 "The UI Root has not been found so the HDKTManagerPrefab can't be instantiate in it");
        return false;
    }
    engine::GameObject* go = engine::Prefab::Instantiate(_hdktManagerPrefab, root);
    if (!go) return false;
    go->transform()->localScale = {1, 1, 1};
    auto* manager = go->GetComponent<HDKTManager>();
    if (!manager) return false;
    _hdktManager = manager;
    if (auto* rect = go->GetComponent<engine::RectTransform>()) {
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, 1);
        rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 1);
    }
    // The callback captures references and tests them when it runs, since the manager or the
    // service may be gone by the time the answer arrives. Raw pointers would dangle in that case.
    engine::Ref<HDKTManager> target = manager;
    engine::Ref<HDKTService> self = this;
    // The answer's value is ignored: compliant or not, the view is filled. The call serves to
    // delay FillManager until the check has finished.
    LocationCheck().IsGDPRCompliant(LocationCheck::CompliantCallback([self, target](bool) {
        if (self) self->FillManager(target);
    }));
    // The event does not wait for the callback, so it counts openings that got as far as a
    // manager; the early returns above send nothing.
    SendCustomerServiceTrackingData();
    return true;
}

// Runs from the location callback, so both the manager and the settings are tested again. The
// context fields are set before showHdkt, which needs them to build the page's address.
void HDKTService::FillManager(engine::Ref<HDKTManager> manager) {
    if (!manager || !_settings) return;
    // Shares the service's settings object with the manager instead of copying it, so a later
    // change to it is seen by both.
    manager->hosts = _settings;
    std::string qrx;
    if (Tracker* tracker = TrackingService::Instance()->GetTracker(TrackerType::VARNOK_QRX))
        qrx = tracker->ProfileID().value_or("");
    // A missing tracker, a tracker without a profile id and an empty id all end as the same
    // placeholder text.
    manager->qrxID = qrx.empty() ? "no qrx-id" : qrx;
    // The builder is a member kept between openings. str({}) drops the old text and clear() resets
    // only the stream's state flags, so without the first call the previous ticket's details would
    // precede the new ones.
    _strBuilder.str({});
    _strBuilder.clear();
    manager->init(100, 60, 100, 60);
    manager->isAutonomous = true;
    manager->hdktUID = _settings->Id();
    manager->environment = GameVersionName(_settings->GameVersion());
    manager->country = LocationCheck().LocationCountryCode();
    manager->language = LocationCheck::GetCountryCodeBasedOnSystemLanguage();
    // Only a stored value of exactly 1 marks a payer; an absent key reads as 0.
    manager->payer = engine::PlayerPrefs::GetInt("FIRST_PURCHASE_COMPLETED", 0) == 1;
    manager->inGamePlayerID = UniqueId::GetUniqueId();
    auto settings = ConfigSettings::Settings();
    // Builds one line of label:value pairs separated by semicolons. Without configuration settings
    // the labels stay and their values are empty, as in "Bundle:;Build Version:;".
    _strBuilder << "Facebook ID:" << FBLinker::Instance()->GetUserId()
                << ";Bundle:" << (settings ? settings->bundleID : "")
                << ";Build Version:" << (settings ? settings->bundleVersion : "")
                << ";OS Version:" << engine::Device::OperatingSystem()
                << ";Progression:" << ProgressionText();
    manager->misc = _strBuilder.str();
    manager->showHdkt();
}

void HDKTService::SendCustomerServiceTrackingData() {
    engine::Debug::Log("EVENT => Customer service");
    TrackingParameters parameters;
    parameters.Set("totalPurchases", engine::PlayerPrefs::GetInt("iapTotalPurchases", 0));
    // The coordinator lives in the home scene only; the support buttons are in the story scene.
    parameters.Set("sessionsCount", KorvPlatformMain::LaunchCountOfThisRun());
    TrackingService::Instance()->TrackCustomEvent("game.cs", parameters, false, true);
}

namespace {
// The reset clears only the static reference and destroys no object; the next Instance call then
// creates a new service unless another one has woken first.
const engine::RunReset runReset("HDKTService", engine::ResetStage::Game, &HDKTService::ResetForTests);
}  // namespace
