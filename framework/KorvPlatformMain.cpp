/*
 * Takes the game from scene start to a ready framework, in two phases. Awake claims the single
 * Instance, counts the launch and sends "game.start"; Start then calls Init, which decides whether
 * consent must be asked. With a stored answer it finishes at once, otherwise it waits for the
 * publisher tracker if there is one and goes through BeginConsentStep. Both ways end in
 * SetAsInitialized, which reports the player once and then wakes the waiting scripts and
 * listeners. The launch count is shared between the instance's cache, the stored preferences and a
 * per-run copy that outlives the instance.
 */
#include "framework/KorvPlatformMain.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "engine/Application.h"
#include "engine/DataFolder.h"
#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/RunReset.h"
#include "engine/Time.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/GDPRService.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "player/Joueur.h"
#include "services/tracking/TrackingService.h"
#include "services/tracking/VarnServicesQRXTracker.h"

engine::Ref<KorvPlatformMain> KorvPlatformMain::Instance;

namespace {
// What the last coordinator read; 0 before any start of the run.
int g_launchCountOfThisRun = 0;

using InitializedHandler = engine::Delegate<void(IInitializable*)>;
using LowMemoryHandler = engine::Delegate<void()>;
}  // namespace

std::string KorvPlatformMain::DateTimeText(std::chrono::system_clock::time_point when) {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kShort, icu::DateFormat::kMedium, icu::Locale::getDefault()));
    // ICU returns null when it cannot build a format for the locale; the text is then empty.
    if (!format) return {};
    // UDate counts milliseconds since the 1970 epoch, so the time is converted to that unit first.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    icu::UnicodeString text;
    format->format(static_cast<UDate>(ms), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

namespace {
// The family of the operating system: an enumeration value (Other 0, MacOSX 1, Windows 2, Linux 3).
engine::EnumValue OperatingSystemFamily() {
    switch (engine::Application::platform) {
        case engine::RuntimePlatform::LinuxPlayer:
            return {"Linux", 3};
        case engine::RuntimePlatform::IPhonePlayer:
        case engine::RuntimePlatform::Android:
            // Phones leave the switch here and are reported as "Other", 0, not as Linux.
            break;
    }
    return {"Other", 0};
}
}  // namespace

void KorvPlatformMain::Awake() {
    KorvMono::Awake();
    // A duplicate leaves before it counts a launch, sends an event or hooks the low-memory
    // callback, so one start is counted once.
    if (Instance && Instance.get() != this) {
        engine::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::Application::lowMemory += LowMemoryHandler::Bind(this, &KorvPlatformMain::OnLowMemoryCallback);
    // Tells OnDestroy that there is a hook to remove; on a rejected duplicate it stays false.
    _lowMemoryHooked = true;
    // The engine of this build runs no analytics, performance reporting or device statistics
    // of its own: nothing to switch off.
    SetNumberOfLaunch(GetNumberOfLaunch() + 1);
    // Reads the cached number, not the raised one just stored, so this run keeps the count it
    // started with.
    g_launchCountOfThisRun = GetNumberOfLaunch();
    SendGameStartEvent();
    // The flag covers one session only, so each start clears what the previous run left.
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_PAYING_SESSION, 0);
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "The App launch count is", _launchCount));
}

void KorvPlatformMain::Start() {
    KorvMono::Start();
    Init();
}

void KorvPlatformMain::OnDestroy() {
    // The engine's event outlives this object, so leaving the handler on it would call into a
    // destroyed coordinator.
    if (_lowMemoryHooked)
        engine::Application::lowMemory -=
            LowMemoryHandler::Bind(this, &KorvPlatformMain::OnLowMemoryCallback);
}

bool KorvPlatformMain::IsFirstLaunch() {
    // The first start reads 1 and the second reads 2, so only a count below 2 is a first launch.
    return GetNumberOfLaunch() < 2;
}

int KorvPlatformMain::GetNumberOfLaunch() {
    // 0 marks a count not read yet. On a fresh installation this caches the default 1, Awake
    // stores 2, and the cache stays at 1 until the next start reads 2.
    if (_launchCount == 0) _launchCount = MyPlayerPrefs::GetInt(KorvPlayerPrefs::PLAYER_LAUNCH_COUNT, 1);
    return _launchCount;
}

void KorvPlatformMain::SetNumberOfLaunch(int n) {
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_LAUNCH_COUNT, n);
}

// The sources are tried from the most exact to the least. The stored value comes last because,
// once Awake has run, it is already one ahead of this run's count.
int KorvPlatformMain::LaunchCountOfThisRun() {
    if (Instance) return Instance->GetNumberOfLaunch();
    if (g_launchCountOfThisRun != 0) return g_launchCountOfThisRun;
    return MyPlayerPrefs::GetInt(KorvPlayerPrefs::PLAYER_LAUNCH_COUNT, 1);
}

void KorvPlatformMain::ResetForTests() {
    g_launchCountOfThisRun = 0;
}

void KorvPlatformMain::Init() {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Initializing framework Korv"));
    // Only the presence of the key counts, so a stored refusal is an answer too and the question
    // is not asked again.
    if (MyPlayerPrefs::HasKey(KorvPlayerPrefs::GDPR_TRACKING)) {
        // Raised on this path as well, so its listeners run whether or not consent has to be
        // asked.
        _onQRXInitEvent.Invoke();
        SetAsInitialized();
        return;
    }
    // The consent question waits for the publisher tracker's first sign-in, whatever its end.
    Tracker* tracker = TrackingService::Instance()->GetTracker(TrackerType::VARNOK_QRX);
    if (!tracker) {
        // A scene without that tracker still asks for consent and still becomes ready.
        BeginConsentStep();
        return;
    }
    // The tracker lives for the run and reports ready once: a home scene built again after the
    // stored consent was wiped (the environment switch) finds it ready and would wait for good.
    if (tracker->IsInit()) {
        BeginConsentStep();
        return;
    }
    // Subscribed before Init, so a tracker that becomes ready during the call is not missed.
    tracker->OnInitializedEvent() += InitializedHandler::Bind(this, &KorvPlatformMain::OnQRXInitEventHandler);
    tracker->Init();
}

void KorvPlatformMain::OnQRXInitEventHandler(IInitializable* tracker) {
    // The tracker outlives this scene object, so the handler is taken off as soon as it has
    // served.
    if (tracker)
        tracker->OnInitializedEvent() -=
            InitializedHandler::Bind(this, &KorvPlatformMain::OnQRXInitEventHandler);
    BeginConsentStep();
}

void KorvPlatformMain::BeginConsentStep() {
    _onQRXInitEvent.Invoke();
    GDPRService* consent = GDPRService::Instance();
    // Subscribed before the request, so the answer is reported even if it comes during the call.
    consent->OnNewGDPRSettingsEvent +=
        engine::Delegate<void(bool, bool)>::Bind(this, &KorvPlatformMain::OnNewGDPRSettingsEventHandler);
    consent->RequestPopupSettings(engine::Delegate<void()>::Bind(this, &KorvPlatformMain::SetAsInitialized));
}

void KorvPlatformMain::SetAsInitialized() {
    if (ConsoleLog::EnableWarningLogs())
        engine::Debug::Log(
            ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Framework initialized. Ready to use."));
    // The flag is still false on the first pass only, which keeps a repeated call from sending the
    // player report again.
    if (!_isInit) SendPlayerInfoEvent();
    // Set before the listeners run, so that a listener asking IsInit gets true. The order after it
    // is fixed: code listeners, then the waiting scripts, then the editor's callbacks.
    _isInit = true;
    _initializedEvent.Invoke(this);
    if (_scriptsToStartAfterInit) _scriptsToStartAfterInit->ManualStart();
    _onInitializedEvent.Invoke();
}

void KorvPlatformMain::DoEndInit() {
    _onQRXInitEvent.Invoke();
}

void KorvPlatformMain::OnLowMemoryCallback() {
    engine::Debug::Log(
        ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "Low Memory Warning", "Unload unused assets"));
    // Memory is freed as soon as nothing holds it: there is no collector to run.
    engine::Resources::UnloadUnusedAssets();
}

void KorvPlatformMain::OnNewGDPRSettingsEventHandler(bool tracking, bool marketing) {
    GDPRService* consent = GDPRService::Instance();
    // Unscaled time keeps running when the game's time scale is zero, so a paused game does not
    // shorten the duration. The fraction is dropped below: 12.9 seconds are sent as 12.
    double since = engine::Time::unscaledTimeAsDouble - consent->PopupStartDate;
    TrackingParameters parameters{
        {"analytics_optin", tracking ? 1 : 0},
        {"duration", static_cast<int>(std::trunc(since))},
        {"marketing_optin", marketing ? 1 : 0},
        {"popup_modular_version", POPUP_MODULAR_VERSION},
    };
    TrackingService::Instance()->TrackCustomEvent("game.consentpopup", parameters, false, false);
}

void KorvPlatformMain::SendGameStartEvent() {
    auto settings = ConfigSettings::Settings();
    // Missing settings send an empty version instead of holding the event back. The same text
    // fills both "buildVersion" and "buildVersionNumber".
    std::string bundleVersion = settings ? settings->bundleVersion : std::string();
    // Three values come from the publisher tracker; a scene without one sends them empty.
    auto* qrx = engine::GameObject::FindObjectOfType<VarnServicesQRXTracker>();
    std::string deviceId = engine::Device::DeviceUniqueIdentifier();
    TrackingParameters parameters{
        {"buildVersion", bundleVersion},
        {"gameSku", qrx ? qrx->GetGameSku() : std::string()},
        {"gameVersion", qrx ? qrx->GetGameVersion() : std::string()},
        {"machineId", deviceId},
        {"vsSdkVersion", "Rest"},
        {"buildVersionNumber", bundleVersion},
        {"hardware", engine::Device::DeviceModel()},
        {"installDate", DateTimeText(engine::DataFolder::CreationTime())},
        {"osVersion", OperatingSystemFamily()},
        {"playerID", Joueur::GetUserID()},
        {"providerAuth", "GooglePlay"},
        {"subVersion", qrx ? qrx->GetSubVersion() : std::string()},
    };
    TrackingService::Instance()->TrackCustomEvent("game.start", parameters, false, false);
}

void KorvPlatformMain::SendPlayerInfoEvent() {
    // The stored mark limits this event to one per installation, across runs, for as long as the
    // preferences are kept.
    if (MyPlayerPrefs::GetInt(KorvPlayerPrefs::PLAYER_INFO_SET, 0) != 0) return;
    TrackingParameters parameters{{"acq_marketing_id", Joueur::GetFirstIDFA()}};
    TrackingService::Instance()->TrackCustomEvent("player.info", parameters, false, false);
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_INFO_SET, 1);
}

namespace {
// Built during static initialization, which registers the reset of the per-run count before the
// game starts.
const engine::RunReset runReset("KorvPlatformMain", engine::ResetStage::Game,
                                &KorvPlatformMain::ResetForTests);
}  // namespace
