/*
 * Signs the game in to the publisher's analytics library and sends it the game's events. Awake
 * loads the library, Init checks the settings, InitCoroutine configures the SDK and LoginToQRX
 * makes one sign-in attempt, whose result goes to OnLoginEventHandler. Reports are turned into
 * JSON and queued in `_localEventsList`; after a sign-in a timer runs SendTick, which empties the
 * queue into the library. Events the library could not send are kept in the player preferences
 * through SaveUnsentEvents and handed back with the next session. Polling for them runs on a
 * worker, while the tracker's state and the preferences are touched on the main thread.
 */
#include "services/tracking/VarnServicesQRXTracker.h"

#include <utility>

#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ThreadPool.h"
#include "engine/Time.h"
#include "framework/ActionDispatcher.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvPlayerPrefs.h"
#include "platform/javabridge/JavaBridge.h"
#include "player/Joueur.h"
#include "server/ServerRequest.h"
#include "services/tracking/CompactJson.h"
#include "services/tracking/TrackingEvents.h"

using namespace VarnServices;
using platform::JavaBridge;
using platform::JavaObject;
using platform::JavaValue;

namespace {
constexpr const char* kInitError = "An error occured when trying to initialize QRX";

// Null when the variant holds another type. The pointer reaches into `value`, so the variant must
// outlive its use.
template <class T>
const T* As(const JavaValue& value) {
    return std::get_if<T>(&value);
}

// The shared pointer is copied out because `activity` ends with this function. Null when the field
// holds no object; a JavaException passes through to the callers, which both catch it.
std::shared_ptr<JavaObject> CurrentActivity() {
    const JavaValue activity =
        JavaBridge::GetStaticField(JavaBridge::PlayerClass, JavaBridge::PlayerActivityField);
    const auto* object = As<std::shared_ptr<JavaObject>>(activity);
    return object ? *object : nullptr;
}
}  // namespace

// InitCoroutine registers these names with the library as custom events. They must match the names
// the Track methods raise, letter for letter, and a new event name has to be added here to be part
// of the configuration. The list is built once, so the returned reference stays valid for the run.
const std::vector<std::string>& VarnServicesQRXTracker::EventTypes() {
    static const std::vector<std::string> types = {"game.start",
                                                   "player.start",
                                                   "player.info",
                                                   "mobile.start",
                                                   "mobile.stop",
                                                   "player.iap",
                                                   "game.consentpopup_display",
                                                   "game.consentpopup",
                                                   "player.authentication",
                                                   "player.contentDownload",
                                                   "game.cs",
                                                   "game.cp",
                                                   "ad.start",
                                                   "ad.finished",
                                                   "story.choice",
                                                   "story.step",
                                                   "popup.energy_display",
                                                   "secretScene.opening",
                                                   "secretScene.purchase",
                                                   "faq",
                                                   "chapter.replay",
                                                   "sidelark.start",
                                                   "sidelark.stop"};
    return types;
}

void VarnServicesQRXTracker::ErrorLog(const std::string& message, const std::string& value) const {
    if (!ConsoleLog::EnableErrorLogs()) return;
    // An empty value picks the shorter form, so that the line does not end in an empty field.
    engine::Debug::LogError(value.empty()
                                ? ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), message)
                                : ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), message, value));
}

void VarnServicesQRXTracker::VerboseLog(const std::string& message, const std::string& value) const {
    if (!ConsoleLog::EnableVerboseLogs()) return;
    engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), message, value));
}

void VarnServicesQRXTracker::Awake() {
    KorvMono::Awake();
    // Set this early so that TrackingService::GetTracker can find the tracker before it is ready.
    _trackerType = ::TrackerType::VARNOK_QRX;
    engine::Debug::Log("VarnservicesManager -> ctor");
    if (!engine::Application::isEditor) {
        try {
            // Loading through the Java runtime lets Java run the library's JNI_OnLoad, if it has
            // one. The call takes the bare name: "varnservices" stands for the file
            // libvarnservices.so. This must come before the first call into the SDK below.
            const JavaValue runtime = JavaBridge::CallStaticMethod("java.lang.Runtime", "getRuntime");
            JavaBridge::CallMethod(As<std::shared_ptr<JavaObject>>(runtime)
                                       ? std::get<std::shared_ptr<JavaObject>>(runtime)
                                       : nullptr,
                                   "loadLibrary", {std::string("varnservices")});
            _libraryLoaded = true;
        } catch (const std::exception& e) {
            ErrorLog("An error occured while trying to load library, varnservices could not be found",
                     e.what());
            _libraryLoaded = false;
        }
    }
    try {
        varnservices::initializeSdk();
        engine::Debug::Log("Using the engine's current Activity");
        engine::Debug::Log("Injecting current Activity to VarnServices SDK...");
        // The activity is handed over after initializeSdk, once the SDK is up. The returned code
        // is only logged and decides nothing; a result that is not an int is shown as 0.
        const JavaValue injected = JavaBridge::CallStaticMethod("com.varnok.bridge.JavaInterface",
                                                                "injectActivityJava", {CurrentActivity()});
        const int32_t* code = As<int32_t>(injected);
        engine::Debug::Log("VarnServices SDK init done: " + std::to_string(code ? *code : 0));
    } catch (const NativeError& e) {
        ErrorLog("An error occured while initializing VarnServices SDK", e.what());
        // Nothing of the library can be used: Init reports ready at once.
        _libraryLoaded = false;
        return;
    } catch (const platform::JavaException& e) {
        // Unlike the native failure above, this leaves `_libraryLoaded` as it was, so Init still
        // tries to configure the SDK.
        ErrorLog("An error occured while initializing VarnServices SDK", e.what());
        return;
    }
    // The settings may be linked after creation: the identity getters apply it too.
    if (auto settings = ConfigSettings::Settings(); settings && settings->testBuild) {
        _forceDev = true;
        if (_settings) _settings->gameVersion = VarnServicesQRXAsset::GameVersion::DEV;
    }
    // Holds SaveUnsentEvents back until a first sign-in result has come, and lets that first
    // result start WaitForConnect.
    _initEnded = false;
    _facade.reset();
    engine::Debug::Log("VarnservicesManager <- ctor");
}

// Each path that gives up here still reports ready, because TrackingService waits for this
// tracker's report before raising its own event. For a tracker that is already ready the call has
// no effect. Otherwise readiness is reported later, by InitCoroutine on a failed configuration or
// by OnLoginEventHandler on the first sign-in result.
void VarnServicesQRXTracker::Init() {
    if (engine::Application::isEditor || !_libraryLoaded || _isInit) {
        SetAsInitialized();
        return;
    }
    if (!_settings) {
        ErrorLog(kInitError,
                 "no settings has been found. Make sure there is a scriptable object linked to the script");
        SetAsInitialized();
        return;
    }
    if (_settings->AppId().empty()) {
        ErrorLog(kInitError, "no AppId found");
        SetAsInitialized();
        return;
    }
    // The fan-out starts every tracker again after the coordinator did: one configuration only.
    if (_localEventsList) return;
    KorvCoroutine::Start(InitCoroutine(_settings->AppId(), GetBuildId(), GetGameVersion(), GameStartReport(),
                                       PlayerStartReport, EventTypes(), GetGameSku()));
}

// The parameters are taken by value so that they live in the coroutine's own frame: references to
// the temporaries Init passes could dangle once the coroutine is suspended. A failure at any stage
// logs, reports ready and ends without a sign-in.
engine::Routine VarnServicesQRXTracker::InitCoroutine(std::string appId, std::string buildId,
                                                      std::string gameVersion, std::string startEvent,
                                                      std::string playerStartEvent,
                                                      std::vector<std::string> eventTypes,
                                                      std::string gameSku) {
    VerboseLog("InitCoroutine", "start");
    VerboseLog("id", appId);
    VerboseLog("build id", buildId);
    VerboseLog("gameVersion", gameVersion);
    VerboseLog("startEvent", startEvent);
    VerboseLog("playerStartEvent", playerStartEvent);
    VerboseLog("gameSku", gameSku);
    // From here on StoreEvent keeps events, so reports raised while the sign-in is still running
    // are not lost. The list's existence also tells Init that a configuration was already begun.
    _localEventsList.emplace();
    // Made here but started only after a successful sign-in; OnLoginEventHandler and Update rely
    // on it existing by then.
    _timerSenderLoop = std::make_shared<Timer>(SendLoopSeconds, true);
    ConfigureResult result = ConfigureResult::Success;
    try {
        // The native vector gets its full size first and its slots are then filled by index, so
        // the count and the loop must use the same list.
        Vector_EventTypeInfo types(static_cast<int>(eventTypes.size()));
        for (size_t i = 0; i < eventTypes.size(); ++i)
            types.set(static_cast<int>(i), {eventTypes[i], EventType::Custom});
        GameConfigEvent configEvent(gameVersion, gameSku, types, startEvent);
        ApplicationId applicationId(appId);
        // Held as a member through the sign-in attempts; OnLoginEventHandler lets it go after a
        // success.
        _gameConfig =
            std::make_shared<GameConfig>(applicationId, buildId, OnlineAccessContext::Standard, configEvent);
        result = varnservices::configureSdk(*_gameConfig);
        VerboseLog("Config result", Name(result));
    } catch (const NativeError& e) {
        ErrorLog("Error while configuring SDK", e.what());
        SetAsInitialized();
        co_return;
    }
    // An empty game SKU does not stop the sign-in: GetGameSku can give an empty text, and the
    // SDK's answer for that is accepted like a success.
    if (result != ConfigureResult::Success && result != ConfigureResult::VarnokGameSkuIsEmpty) {
        ErrorLog("Error while configuring SDK", Name(result));
        SetAsInitialized();
        co_return;
    }
    try {
        // LoginToQRX uses these four objects without testing them, so all must exist before it
        // starts; if making one throws, no sign-in is begun. The last one carries the player start
        // event together with the unsent events stored by an earlier run.
        _credentials = std::make_shared<PlayerCredentialsSilent>();
        _parametersGroupApplication = std::make_shared<Vector_String>();
        _parametersGroupSpace = std::make_shared<Vector_String>();
        _eventParamsLogin = std::make_shared<EventsParams>(playerStartEvent, GetStoredEvents());
    } catch (const NativeError& e) {
        ErrorLog("Error while configuring SDK", e.what());
        SetAsInitialized();
        co_return;
    }
    VerboseLog("creating session");
    // Attached once, since Init lets the configuration run once. Retries start LoginToQRX directly
    // and do not pass here; a second subscription would handle each result twice.
    OnLoginQRXEvent += engine::Delegate<void(bool)>::Bind(this, &VarnServicesQRXTracker::OnLoginEventHandler);
    // On the tracker's own object, which lives for the run: the shared host ends with its scene,
    // and a sign-in or a retry wait must outlive a scene change.
    StartCoroutine(LoginToQRX());
}

// Makes a single attempt and ends by raising OnLoginQRXEvent once, with true or false, on
// whichever path it leaves. It does not loop over attempts itself: after a failure the handler
// prepares new credentials and starts this coroutine again.
engine::Routine VarnServicesQRXTracker::LoginToQRX() {
    // The handler sets this flag after a failure, so the first attempt starts at once and a retry
    // waits first. The wait is not part of the sign-in timeout, which counts from the session
    // request.
    if (_failedLogin) {
        co_await engine::WaitForSeconds{RetryDelaySeconds};
        _failedLogin = false;
    }
    float elapsed = 0;
    // Stays empty when making the facade or asking for the session throws; `failure` then holds
    // the reason.
    std::optional<AsyncResult_Empty> result;
    std::string failure;
    try {
        _facade = std::make_shared<Facade>();
        result = _facade->createSession(*_credentials, *_parametersGroupApplication, *_parametersGroupSpace,
                                        *_eventParamsLogin);
    } catch (const NativeError& e) {
        failure = e.what();
    }
    if (!result) {
        ErrorLog("Facade Create Session failed", failure);
        OnLoginQRXEvent.Invoke(false);
        co_return;
    }
    for (;;) {
        bool processing = false, failed = false, succeeded = false;
        std::optional<ErrorDetails> error;
        // The states are read together once per pass. Success is asked for only when processing is
        // over, and the error only after a failure.
        try {
            processing = result->isProcessing();
            failed = result->hasFailed();
            succeeded = !processing && result->hasSucceeded();
            if (failed) error = result->getError();
        } catch (const NativeError& e) {
            ErrorLog("Facade Create Session failed", e.what());
            OnLoginQRXEvent.Invoke(false);
            co_return;
        }
        // Still running: wait one frame and add its length to the total. Past SignInTimeoutSeconds
        // the attempt is treated as failed although the library has not answered; the handler's
        // follow-up then deletes that session before the next attempt.
        if (processing && !failed) {
            co_await engine::NextFrame{};
            elapsed += engine::Time::deltaTime;
            if (elapsed > SignInTimeoutSeconds) {
                elapsed = 0;
                if (ConsoleLog::EnableWarningLogs())
                    engine::Debug::LogWarning(ConsoleLog::LogFormat(
                        ConsoleLog::TypeName(*this), "The creation of session took more than 15 seconds..."));
                OnLoginQRXEvent.Invoke(false);
                co_return;
            }
            continue;
        }
        // Both flags can be set at once. The failure counts, and waiting for the processing flag
        // to clear is pointless.
        if (processing) {
            ErrorLog("Facade Create Session failed",
                     error ? error->m_description : std::string("no error found"));
            OnLoginQRXEvent.Invoke(false);
        } else if (succeeded) {
            // The library took the handed-back events with the session.
            engine::PlayerPrefs::DeleteKey(KorvPlayerPrefs::EVENT_UNSET);
            VerboseLog("Login successful, Profile ID", ProfileID().value_or(""));
            std::string deviceId;
            // The device id is wanted for the log alone. Its failure is caught here, and the error
            // text logged in its place, so that it can't keep the successful sign-in from being
            // reported below.
            try {
                deviceId = PlatformHelper::getDeviceId();
            } catch (const NativeError& e) {
                deviceId = e.what();
            }
            VerboseLog("Device ID", deviceId);
            OnLoginQRXEvent.Invoke(true);
        } else {
            // Joins description, code, file name and line number of the library's error with " - "
            // between them.
            std::string details = error
                                      ? error->m_description + " - " + std::to_string(error->m_code) + " - " +
                                            error->m_filename + " - " + std::to_string(error->m_lineNumber)
                                      : std::string("no error found");
            ErrorLog("Login failed with error", details);
            OnLoginQRXEvent.Invoke(false);
        }
        co_return;
    }
}

// Runs at the end of each sign-in attempt. A failure stores the unsent events and uses their
// callback to start the next attempt; a success starts the send loop, and no further attempt
// follows. Readiness is reported either way, so the game does not wait for retries, and a success
// after an earlier failure raises no second event.
void VarnServicesQRXTracker::OnLoginEventHandler(bool result) {
    VerboseLog("Login state", result ? "True" : "False");
    // Must be tested before `_initEnded` is set below: this way the connection wait starts with
    // the first result and not again with each retry.
    if (!_initEnded) StartCoroutine(WaitForConnect());
    if (!result) {
        _failedLogin = true;
        // Has to be set before SaveUnsentEvents, which returns at once while it is false.
        _initEnded = true;
        // Pushes the queue into the library before asking for its unsent events, so that the
        // answer can include events raised during the failed attempt. SendTick asks for no save of
        // its own while signed out; the call below does that.
        SendTick();
        // The callback runs in a later frame, when the tracker may be gone; the reference then
        // gives null and the retry is dropped.
        engine::Ref<VarnServicesQRXTracker> self(this);
        SaveUnsentEvents([self] {
            VarnServicesQRXTracker* t = self.get();
            if (!t) return;
            try {
                t->_credentials = std::make_shared<PlayerCredentialsSilent>();
                // The next attempt hands back what was stored just now, events of the failed
                // attempts included.
                t->_eventParamsLogin = std::make_shared<EventsParams>(PlayerStartReport, GetStoredEvents());
                if (t->_facade) t->_facade->deleteSession();
            } catch (const NativeError& e) {
                t->ErrorLog("Facade Create Session failed", e.what());
            }
            // Outside the try, so the old facade is let go even when deleting the session fails.
            // Until the retry makes a new one, ProfileID gives an empty text and pausing or
            // resuming tells the library nothing. New events wait in the queue meanwhile, as the
            // send timer is not running.
            t->_facade.reset();
            t->StartCoroutine(t->LoginToQRX());
        });
        SetAsInitialized();
        return;
    }
    _initEnded = true;
    _isLoggedIn = true;
    // Only sign-in attempts use these two, and none follows a success.
    _credentials.reset();
    _gameConfig.reset();
    SetAsInitialized();
    // A success comes once per run, so the timer gets this handler once.
    _timerSenderLoop->OnTimerFinishedEvent +=
        engine::Delegate<void()>::Bind(this, &VarnServicesQRXTracker::SendTick);
    _timerSenderLoop->StartTimer();
    // Remembers which host the timer was started on; Update compares against its end.
    _timerHost = KorvCoroutine::_instance;
    VerboseLog("Starting loop sender. Events already counted",
               std::to_string(_localEventsList ? _localEventsList->size() : 0));
}

// Waits frame by frame for the server connection, then posts one request that says whether a
// profile id is known. The id is read after the wait, so a sign-in that succeeded in the meantime
// counts.
engine::Routine VarnServicesQRXTracker::WaitForConnect() {
    while (!(Config::GetInstance() && Config::GetInstance()->Connected)) co_await engine::NextFrame{};
    const bool known = !ProfileID().value_or("").empty();
    ServerRequest::ErrorLog(known).Post(nullptr, nullptr);
}

void VarnServicesQRXTracker::SendTick() {
    if (!_localEventsList || _localEventsList->empty()) return;
    VerboseLog("Sending loop events. Events count", std::to_string(_localEventsList->size()));
    // Events raised by a push's own logging wait for the next tick.
    std::vector<LocalEvent> events = std::move(*_localEventsList);
    // A vector that was moved from is valid but its content is unspecified; clearing makes sure
    // the queue starts empty.
    _localEventsList->clear();
    // A failed push does not stop the rest. With three events of which the second fails, the third
    // is still pushed and one save of the library's unsent events is asked for.
    for (const auto& event : events)
        if (!SendEvent(event.eventName, event.eventValue) && _isLoggedIn) SaveUnsentEvents(nullptr);
}

// True only when the library answers Success. No facade, another answer and a native error all
// give false, which SendTick takes as the sign to save unsent events.
bool VarnServicesQRXTracker::SendEvent(const std::string& eventName, const std::string& eventValue) {
    if (!_facade) return false;
    try {
        PushEventResult result = _facade->getEventClient().pushEvent(EventInfoCustom(eventName, eventValue));
        VerboseLog("[" + Name(result) + "] " + eventName, eventValue);
        return result == PushEventResult::Success;
    } catch (const NativeError& e) {
        ErrorLog("[" + eventName + "] could not be pushed", e.what());
        return false;
    }
}

void VarnServicesQRXTracker::StoreEvent(const std::string& eventName, const std::string& eventValue) {
    // Before InitCoroutine has made the list, the event is dropped.
    if (_localEventsList) _localEventsList->push_back({eventName, eventValue});
}

// Takes the unsent events out of the library and stores them in the player preferences. The
// library answers through an asynchronous result, which a worker polls so that the main thread
// does not block; the text is then stored and the callback run on the main thread.
void VarnServicesQRXTracker::SaveUnsentEvents(Callback callback) {
    if (!_initEnded || !_facade) return;
    AsyncResult_String result;
    try {
        // The stored text goes in with the request, so the answer holds it together with the newly
        // unsent events and may replace it.
        result = _facade->getEventClient().popUnsentEvents(GetStoredEvents());
    } catch (const NativeError& e) {
        ErrorLog("Unsent events could not be asked", e.what());
        // The follow-up is the next sign-in attempt: without it the tracker would never sign
        // in again this run. It comes at the next frame, as after a stored result.
        if (callback) ActionDispatcher::RunOnMainThread(std::move(callback));
        return;
    }
    // Numbers the requests so that late answers can be recognised. If request 2 is answered first,
    // `_unsentStored` becomes 2; the answer to request 1 then fails the test 1 > 2 and is not
    // stored, though its callback still runs.
    const uint64_t asked = ++_unsentAsked;
    // The worker gets copies of the interval and the limit and passes this reference on untouched.
    // It is resolved on the main thread, where the tracker can't be destroyed halfway through its
    // use.
    engine::Ref<VarnServicesQRXTracker> self(this);
    const auto pause = UnsentPollInterval;
    const int pollLimit = UnsentPollLimit;
    // Finished jobs are dropped before a new one is added, or the list would grow with every save
    // during the run.
    std::erase_if(_unsentJobs, [](const engine::ThreadPool::Job& job) { return job.Done(); });
    _unsentJobs.push_back(ActionDispatcher::RunAsync([result = std::move(result), self, asked, pause,
                                                      pollLimit, callback = std::move(callback)]() mutable {
        engine::Debug::Log("Enter SaveUnsentEventsImpl");
        std::optional<std::string> text;
        try {
            bool processing = result.isProcessing();
            // Bounds the wait to `pollLimit` pauses, so a result that never completes can't hold a
            // worker for good.
            for (int polls = 0; processing && polls < pollLimit; ++polls) {
                // The tracker or the run ended: nothing to hand back to.
                if (!engine::ThreadPool::WaitFor(pause)) return;
                processing = result.isProcessing();
            }
            if (processing)
                engine::Debug::LogError("VarnServicesQRXTracker: Unsent events did not come, given up");
            else
                text = result.getResult();
        } catch (const NativeError& e) {
            // Logged directly and not through ErrorLog, which reads the tracker: the worker must
            // not touch it. `text` stays empty, as after giving up.
            engine::Debug::LogError(std::string("VarnServicesQRXTracker: Unsent events could not be read: ") +
                                    e.what());
        }
        result = AsyncResult_String();  // let go of the native result now, not when the pool drops this
        engine::Debug::Log("End pop UnsentEventsImpl : " + text.value_or(""));
        // Posted even without a text, because the callback may be the next sign-in attempt.
        ActionDispatcher::RunOnMainThread([self, asked, text = std::move(text), callback] {
            if (VarnServicesQRXTracker* t = self.get()) t->StoreUnsentEvents(asked, text, callback);
        });
    }));
}

void VarnServicesQRXTracker::StoreUnsentEvents(uint64_t asked, const std::optional<std::string>& text,
                                               const Callback& callback) {
    // Each answer holds every earlier one: an older answer arriving late would drop events. No
    // answer (unreadable, or given up) keeps what is stored.
    if (text && asked > _unsentStored) {
        // Raised together with the save, so the number always belongs to the text now stored.
        _unsentStored = asked;
        SavePoppedEvents(*text);
    }
    // Runs whether or not the text was stored: a stale or missing answer must not stop the next
    // sign-in attempt.
    if (callback) callback();
}

void VarnServicesQRXTracker::OnDestroy() {
    // The waits for unsent events end with the tracker; what they would store is the library's
    // still, and the next session hands it back.
    for (const auto& job : _unsentJobs) job.CancelAndJoin();
    _unsentJobs.clear();
    Tracker::OnDestroy();
}

std::string VarnServicesQRXTracker::GetStoredEvents() {
    // Gives an empty text when nothing is stored, as after a successful sign-in deleted the key.
    return engine::PlayerPrefs::GetString(KorvPlayerPrefs::EVENT_UNSET, "");
}

void VarnServicesQRXTracker::SavePoppedEvents(const std::string& text) {
    engine::PlayerPrefs::SetString(KorvPlayerPrefs::EVENT_UNSET, text);
    // Saved at once: the text was taken out of the library, so it should not depend on a later
    // save.
    engine::PlayerPrefs::Save();
}

// Without a facade, or when the library throws, this gives an empty text and not nullopt as the
// base does. Callers must therefore test for an empty text; having a value does not mean that a
// profile is known.
std::optional<std::string> VarnServicesQRXTracker::ProfileID() const {
    if (!_facade) return std::string();
    try {
        return _facade->getAuthenticationClient().getSessionInfo().getProfileId().getTextUtf8();
    } catch (const NativeError& e) {
        ErrorLog("Trying to retrieve QRX ID but an error occured", e.what());
        return std::string();
    }
}

void VarnServicesQRXTracker::Update() {
    // The send timer counts on the shared host, which ends with its scene: after a scene change
    // the loop goes on in the new one.
    if (!_isLoggedIn || !_timerSenderLoop || _timerHost) return;
    // Stopped first so that the timer starts afresh on the new host. If there is no host yet,
    // `_timerHost` stays null and the next frame tries again.
    _timerSenderLoop->StopTimer();
    _timerSenderLoop->StartTimer();
    _timerHost = KorvCoroutine::_instance;
}

void VarnServicesQRXTracker::OnApplicationPause(bool paused) {
    if (paused)
        OnPause();
    else
        OnResume();
}

void VarnServicesQRXTracker::OnPause() {
    // The state call is static and needs no facade; this test limits it to the time a facade
    // exists. A native error is logged and goes no further, here and in OnResume.
    if (!_facade) return;
    try {
        PlatformHelper::changeState(PlatformHelper::State::Suspended);
    } catch (const NativeError& e) {
        ErrorLog("OnPause", e.what());
    }
}

void VarnServicesQRXTracker::OnResume() {
    if (!_facade) return;
    try {
        PlatformHelper::changeState(PlatformHelper::State::Foreground);
    } catch (const NativeError& e) {
        ErrorLog("OnResume", e.what());
    }
}

// ---- reports ----

void VarnServicesQRXTracker::TrackCustomEvent(const std::string& eventName,
                                              const TrackingParameters& eventParameters,
                                              bool trackCurrentEnergy, bool trackCurrentProgress) {
    // Tests only for the editor and not for readiness, so custom events raised during the sign-in
    // are queued. The Track methods below add the readiness test themselves.
    if (engine::Application::isEditor) return;
    // A copy, because the raiser's map is shared with the other trackers.
    TrackingParameters parameters = eventParameters;
    TrackingEvents::AddDefaultParameters(parameters, trackCurrentEnergy, trackCurrentProgress, *this);
    // The JSON is written now, so the event carries the energy and position of the moment it was
    // raised, even if it is sent much later.
    StoreEvent(GetEventName(eventName), CompactJson::Write(parameters));
}

namespace {
// Keeps an enum's name and number together as one parameter value.
engine::EnumValue EnumName(const char* name, int value) {
    return engine::EnumValue{name, value};
}
}  // namespace

void VarnServicesQRXTracker::TrackAd(TrackingAdPurpose purpose, TrackingAdFormat format,
                                     const std::string& sender, bool adAvailable) {
    // `_isInit` is also true after a failed sign-in; the event then waits in the queue for a later
    // session.
    if (engine::Application::isEditor || !_isInit) return;
    // The six keys here differ from the default ones, so up to seven defaults can follow without a
    // clash. The counts are read from the preferences and are 0 when not yet written.
    TrackCustomEvent("ad.start",
                     {{"nbAdsLtd", engine::PlayerPrefs::GetInt("adsTotalCount", 0)},
                      {"nbAdsSession", engine::PlayerPrefs::GetInt("adsSessionCount", 0)},
                      {"adIsAvailable", adAvailable},
                      {"rewardType", "SoftCurrency_EnergyReward"},
                      {"provider", sender},
                      {"adsType", AdsType(purpose, format)}},
                     true, true);
}

void VarnServicesQRXTracker::TrackAdFinished(TrackingAdPurpose purpose, TrackingAdFormat format,
                                             const std::string& sender, bool isLoaded, int watchTime,
                                             int rewardValue) {
    if (engine::Application::isEditor || !_isInit) return;
    // "maxReached" is true only when the stored value is exactly 1. Neither group of defaults is
    // added.
    TrackCustomEvent("ad.finished",
                     {{"isLoaded", isLoaded},
                      {"provider", sender},
                      {"adsType", AdsType(purpose, format)},
                      {"adViewingDuration", watchTime},
                      {"maxReached", engine::PlayerPrefs::GetInt("adsAlreadyWatched", 0) == 1},
                      {"rewardValue", rewardValue}},
                     false, false);
}

void VarnServicesQRXTracker::TrackPurchase(const std::string& productID, const engine::Decimal& amount,
                                           const std::string& currency, const std::string& transactionID,
                                           const std::string& description) {
    if (engine::Application::isEditor || !_isInit) return;
    // A missing visit count is reported as 1, while a missing purchase count is reported as 0. The
    // amount stays a Decimal up to the JSON writer, with no detour through a float here.
    TrackCustomEvent("player.iap",
                     {{"moneyCurrency", currency},
                      {"moneyIAP", amount},
                      {"itemID", productID},
                      {"totalPurchases", engine::PlayerPrefs::GetInt("iapTotalPurchases", 0)},
                      {"totalStoreVisits", engine::PlayerPrefs::GetInt("shopTotalVisits", 1)},
                      {"promotionType", nullptr},
                      {"storeTransactionID", transactionID},
                      {"itemDescription", description},
                      {"abtesting", Joueur::AbTestingParameter()}},
                     true, true);
}

void VarnServicesQRXTracker::TrackProgress(const std::string& eventName) {
    if (engine::Application::isEditor || !_isInit) return;
    auto parts = TrackingEvents::SplitProgress(eventName);
    // "a:b:c" sends "a" and "b" and leaves out "c"; "a" alone has one part and sends nothing.
    if (parts.size() < 2) return;
    TrackCustomEvent("story.step", {{"Cat", parts[0]}, {"SubCat", parts[1]}}, true, false);
}

void VarnServicesQRXTracker::TrackProgress(int story, int season, int chapter, int scene, int phrase,
                                           EnergySpentType energySpentType) {
    if (engine::Application::isEditor || !_isInit) return;
    // The story and the four position keys come from the caller, so the progress defaults are
    // switched off and just the energy values are added.
    TrackCustomEvent(
        "story.step",
        {{"story", story},
         {"progressSeason", season},
         {"progressChapter", chapter},
         {"progressScene", scene},
         {"progressPhrase", phrase},
         {"energySpentType", EnumName(Name(energySpentType), static_cast<int>(energySpentType))}},
        true, false);
}

void VarnServicesQRXTracker::TrackProgressChoice(int season, int chapter, int scene, int phrase, int choice) {
    if (engine::Application::isEditor || !_isInit) return;
    // The progress defaults are on for the sake of "story", which has no argument here. Since
    // "progressChapter" is present, the four position defaults are left out and the caller's
    // position stands.
    TrackCustomEvent("story.choice",
                     {{"influenceCount", nullptr},
                      {"progressSeason", season},
                      {"progressChapter", chapter},
                      {"progressScene", scene},
                      {"progressPhrase", phrase},
                      {"choice", choice}},
                     false, true);
}

void VarnServicesQRXTracker::TrackSecretSceneOpen(int season, int chapter, int scene, int phrase) {
    if (engine::Application::isEditor || !_isInit) return;
    // As with choices, the caller gives the position and the defaults add only "story".
    TrackCustomEvent("secretScene.opening",
                     {{"progressSeason", season},
                      {"progressChapter", chapter},
                      {"progressScene", scene},
                      {"progressPhrase", phrase}},
                     false, true);
}

void VarnServicesQRXTracker::TrackConsentPopupDisplay(bool fromSettingsMenu) {
    if (engine::Application::isEditor || !_isInit) return;
    TrackCustomEvent("game.consentpopup_display",
                     {{"source", fromSettingsMenu ? "Settings_Page" : "Homepage"}}, false, false);
}

// ---- identity ----

std::string VarnServicesQRXTracker::GetGameSku() const {
    return _settings ? _settings->GetGameSku() : std::string();
}

std::string VarnServicesQRXTracker::GetGameVersion() const {
    // A forced test build and missing settings both give "Dev". This works when the settings are
    // linked after Awake, which could not change their version then.
    return _settings && !_forceDev ? _settings->GetGameVersion() : std::string("Dev");
}

std::string VarnServicesQRXTracker::GetSubVersion() const {
    return _settings ? _settings->GetSubVersion() : std::string();
}

std::string VarnServicesQRXTracker::GetBuildId() const {
    // Must follow the same condition as GetGameVersion, so that the two agree: a FULL game gives
    // "Full" with "PROD", and when forced to a test build "Dev" with the application's version.
    return _settings && !_forceDev ? _settings->GetBuildId() : engine::Application::version;
}

// Goes from the activity to the application context, its package manager and the package's info,
// and reads firstInstallTime, which Android gives in milliseconds since 1970. A step that yields
// the wrong type or throws a JavaException leads to -1, so callers must take -1 as unknown.
int64_t VarnServicesQRXTracker::GetTimeStampInstallDate() {
    try {
        auto activity = CurrentActivity();
        const JavaValue context = JavaBridge::CallMethod(activity, "getApplicationContext");
        const auto* contextObject = As<std::shared_ptr<JavaObject>>(context);
        if (!contextObject || !*contextObject) return -1;
        const JavaValue manager = JavaBridge::CallMethod(*contextObject, "getPackageManager");
        auto settings = ConfigSettings::Settings();
        const std::string bundleId = settings ? settings->bundleID : std::string();
        // The 0 asks for no extra package data; firstInstallTime is filled in without it.
        const JavaValue info = JavaBridge::CallMethod(As<std::shared_ptr<JavaObject>>(manager)
                                                          ? std::get<std::shared_ptr<JavaObject>>(manager)
                                                          : nullptr,
                                                      "getPackageInfo", {bundleId, int32_t{0}});
        const JavaValue time = JavaBridge::GetField(
            As<std::shared_ptr<JavaObject>>(info) ? std::get<std::shared_ptr<JavaObject>>(info) : nullptr,
            "firstInstallTime");
        if (const auto* ms = As<int64_t>(time)) return *ms;
        return -1;
    } catch (const platform::JavaException&) {
        return -1;
    }
}

// Builds the game start event's JSON for the configuration. That happens before the sign-in, so
// "playerID" is a fixed text. "installDate" is written as a number and is -1 when the date can't
// be read; "subVersion" is empty for UAT or without settings.
std::string VarnServicesQRXTracker::GameStartReport() const {
    CompactJson json;
    json.BeginObject()
        .Key("osVersion")
        .Text(engine::Device::OperatingSystem())
        .Key("hardware")
        .Text(engine::Device::DeviceModel())
        .Key("providerAuth")
        .Text("SilentLogin")
        .Key("playerID")
        .Text("NOT_DEFINED")
        .Key("subVersion")
        .Text(GetSubVersion())
        .Key("installDate")
        .Integer(GetTimeStampInstallDate())
        .Key("buildVersionNumber")
        .Text(engine::Application::version)
        .EndObject();
    return json.Take();
}
