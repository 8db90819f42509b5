// The native services library: configuration, sessions with results completed on the library's
// own thread, synchronous pushes, a buffer of the events it could not deliver, and the control
// part that scripts all of it and records what was asked.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/varnservices/VarnServicesNative.h"

// Gives each entry point its plain C name and keeps it visible in the shared library even when the
// rest is built with hidden symbols. A caller that looks names up at run time needs both.
#define VS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Static TLS, not the dynamic kind a loaded library gets by default: the leak checker of the
// sanitizer build misreads dynamic TLS blocks on this C library and crashes at exit.
thread_local std::string lastError __attribute__((tls_model("initial-exec")));
// Counts living objects, not references: the constructor of vs_object adds one and its destructor
// takes one off, so a handle retained three times still counts once.
std::atomic<int64_t> liveHandles{0};

// Used as `return Fail(...)`, so the code and its text are set together. The text belongs to the
// calling thread, and a failure on the library's thread would not show up in the caller's
// vs_last_error().
int Fail(int code, std::string text) {
    lastError = std::move(text);
    return code;
}
// Clears the text as well, so that after a success vs_last_error() does not still show an older
// failure of the same thread.
int Ok() {
    lastError.clear();
    return VS_OK;
}

}  // namespace

// The base of every handle. The kind is fixed at construction and read without a lock by As(); the
// count starts at 1, which is the creator's own reference. The destructor is virtual because
// Release() deletes through this base.
struct vs_object {
    enum class Kind {
        ApplicationId,
        EventTypeInfos,
        GameConfigEvent,
        GameConfig,
        Credentials,
        Strings,
        EventsParams,
        Facade,
        EventClient,
        AuthenticationClient,
        SessionInfo,
        Guid,
        EventInfoCustom,
        AsyncResult,
        ErrorDetails,
    };
    explicit vs_object(Kind k) : kind(k) { ++liveHandles; }
    virtual ~vs_object() { --liveHandles; }
    vs_object(const vs_object&) = delete;
    vs_object& operator=(const vs_object&) = delete;

    const Kind kind;
    std::atomic<int> refs{1};
};

namespace {

// Relaxed order is enough here: the caller already holds a reference, so the object cannot go away
// meanwhile. For a pointer that is not owned, use TryRetain().
void Retain(vs_object* o) {
    o->refs.fetch_add(1, std::memory_order_relaxed);
}
// A reference only while the object is still alive (its count above zero).
bool TryRetain(vs_object* o) {
    // A plain increment could lift the count from 0 to 1 on an object whose destructor is already
    // running. The loop adds one only to a count it has seen above zero; a failed exchange reloads
    // n, so the test is made again on the fresh value.
    int n = o->refs.load(std::memory_order_relaxed);
    while (n > 0)
        if (o->refs.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) return true;
    return false;
}
// fetch_sub returns the count before the subtraction, so 1 means this was the last reference. The
// acquire-release order makes what other threads wrote before their own release visible to the
// thread that deletes. Null is ignored.
void Release(vs_object* o) {
    if (o && o->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete o;
}

// An owning reference.
template <class T>
class Strong {
public:
    Strong() = default;
    // Takes over a reference the caller already has, without adding one: right for a fresh `new`
    // or after TryRetain(). For a pointer that someone else owns use Share(), or the object is
    // released once too often.
    explicit Strong(T* adopted) : _p(adopted) {}
    static Strong Share(T* p) {
        if (p) Retain(p);
        return Strong(p);
    }
    Strong(const Strong& o) : _p(o._p) {
        if (_p) Retain(_p);
    }
    Strong(Strong&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    // The argument is taken by value and swapped in, so the old pointer is released when the
    // argument dies. This covers copy, move and self-assignment alike.
    Strong& operator=(Strong o) {
        std::swap(_p, o._p);
        return *this;
    }
    ~Strong() { Release(_p); }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    // Hands the reference to the caller and leaves this one empty, so the destructor does not
    // release it. This is how a result goes out through a C out parameter.
    T* Give() { return std::exchange(_p, nullptr); }

private:
    T* _p = nullptr;
};

struct Event {
    std::string id;
    std::string name;
    std::string json;
};

// Unsent events as text: one "id TAB name TAB json" line each, with backslash escapes.
std::string Escape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // The backslash has to be escaped too: without that, a text holding a backslash followed
        // by the letter t would come back from Unescape() as a tab.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        // The letters t and n give a tab and a newline; any other escaped character stands for
        // itself, which also turns a doubled backslash back into one.
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
    }
    return out;
}
// Once the fields are escaped, a raw tab or newline in the text can only be a separator, which is
// what lets Decode() split before it unescapes.
std::string Encode(const std::vector<Event>& events) {
    std::string out;
    for (const auto& e : events) out += Escape(e.id) + '\t' + Escape(e.name) + '\t' + Escape(e.json) + '\n';
    return out;
}
// Lines that are not three fields are skipped: the text comes back from the game's storage.
std::vector<Event> Decode(const std::string& text) {
    std::vector<Event> events;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Example: in "1-1 TAB level TAB {}" the tabs are at a = 3 and b = 9, so the id is the
        // first 3 characters, the name the 5 (9 - 3 - 1) after the first tab, and the json the
        // rest. A third tab makes the line invalid.
        size_t a = line.find('\t');
        if (a == std::string::npos) continue;
        size_t b = line.find('\t', a + 1);
        if (b == std::string::npos || line.find('\t', b + 1) != std::string::npos) continue;
        events.push_back({Unescape(line.substr(0, a)), Unescape(line.substr(a + 1, b - a - 1)),
                          Unescape(line.substr(b + 1))});
    }
    return events;
}

// One scripted outcome of a session creation. The defaults describe a success after no polls, so
// with an empty script a session is open by the time vs_facade_create_session returns.
struct Attempt {
    enum class End { Success, Failure, FailureSilent, Never };
    End end = End::Success;
    int polls = 0;
    int code = 0;
    uint32_t line = 0;
    std::string file, description;
};

// The defaults apply to whatever a script leaves out: vsctl_script replaces the whole object, so
// settings do not carry over from one script to the next.
struct Script {
    int configure = 0;
    std::vector<Attempt> attempts;
    std::deque<int> pushes;
    int popPolls = 0;
    bool popRefused = false;  // popUnsentEvents answers with an error
    std::string profileId = "3f6c2a9e-7b41-4d0c-9e58-1a2b3c4d5e6f";
    std::string deviceId = "varn-device-0001";
    std::string sessionToken = "st-5c1e9f0a2b7d";
};

struct Delivery {
    std::string name, json;
};

// The library's own thread: result completions run there, one at a time, while the caller waits.
class Worker {
public:
    ~Worker() {
        {
            // The flag is set under the mutex so that the thread cannot test it, find it false and
            // then miss the wake-up before it starts to wait.
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        if (_thread.joinable()) _thread.join();
    }
    // Blocks until the work has run. It must not be called from the library thread, which would
    // wait for itself, nor with a lock held that the work takes: for completions these are the
    // State, facade and result mutexes.
    void RunAndWait(std::function<void()> work) {
        auto done = std::make_shared<bool>(false);
        std::unique_lock lock(_mutex);
        // The thread starts with the first piece of work. _mutex is held here, so two first
        // callers cannot both start one.
        if (!_thread.joinable()) _thread = std::thread([this] { Loop(); });
        _queue.push_back([work = std::move(work), done, this]() mutable {
            work();
            work = nullptr;  // what it held goes before the caller goes on
            std::lock_guard inner(_mutex);
            *done = true;
            _finished.notify_all();
        });
        _wake.notify_all();
        // Waiting gives up _mutex, which lets the thread reach the queue. Several callers can
        // share _finished, so each one tests its own flag.
        _finished.wait(lock, [&] { return *done; });
    }

private:
    void Loop() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
            // Reached with an empty queue only after _stop, so work already queued is still done
            // before the thread ends.
            if (_queue.empty()) return;
            auto work = std::move(_queue.front());
            _queue.pop_front();
            // Work runs without the lock: the queued wrapper takes _mutex itself to report that it
            // is done, and other callers can queue more meanwhile.
            lock.unlock();
            work();
            lock.lock();
        }
    }
    std::mutex _mutex;
    std::condition_variable _wake, _finished;
    std::deque<std::function<void()>> _queue;
    bool _stop = false;
    std::thread _thread;
};

// Everything the library keeps, under one lock.
struct State {
    std::mutex mutex;
    bool initialized = false;
    bool configured = false;
    Script script;
    // Index of the next attempt to use. It keeps growing past the end of the list; the reader
    // limits it to the last entry.
    size_t attemptIndex = 0;
    std::vector<Event> unsent;
    std::string runToken;
    uint64_t sequence = 0;
    // The records are deques because adding at the end leaves existing elements where they are.
    // The text pointers handed out by the control part therefore survive later calls and hold
    // until vsctl_reset clears the records.
    std::deque<std::string> calls;
    std::deque<Event> pushes;
    // Runs parallel to `pushes`: the same index belongs to the same push, so both must be added to
    // and cleared together.
    std::deque<int32_t> pushResults;
    std::deque<Delivery> deliveries;

    State() {
        // A random start for this run's event ids. Unsent events can come back from storage in a
        // later run, where a bare sequence number would match unrelated events and make them look
        // like duplicates.
        std::random_device random;
        std::ostringstream token;
        token << std::hex << random() << random();
        runToken = token.str();
    }
    void Call(std::string text) { calls.push_back(std::move(text)); }
};

State& Sdk() {
    static State state;
    return state;
}
// Work is done only for an AsyncResult, and creating one goes through Sdk() first. State is thus
// built before the worker and destroyed after it, so the thread is joined while the state still
// exists.
Worker& LibraryThread() {
    static Worker worker;
    return worker;
}

struct ApplicationId : vs_object {
    ApplicationId() : vs_object(Kind::ApplicationId) {}
    std::string guid;
};
struct EventTypeInfos : vs_object {
    EventTypeInfos() : vs_object(Kind::EventTypeInfos) {}
    std::vector<std::pair<std::string, int32_t>> entries;
};
struct GameConfigEvent : vs_object {
    GameConfigEvent() : vs_object(Kind::GameConfigEvent) {}
    std::string gameVersion, gameSku, customData;
    std::vector<std::pair<std::string, int32_t>> types;
};
struct GameConfig : vs_object {
    GameConfig() : vs_object(Kind::GameConfig) {}
    std::string applicationId, buildId;
    int32_t onlineAccessContext = 0;
    Strong<GameConfigEvent> event;
};
struct Credentials : vs_object {
    Credentials() : vs_object(Kind::Credentials) {}
    std::string sessionToken;
};
struct Strings : vs_object {
    Strings() : vs_object(Kind::Strings) {}
};
struct EventsParams : vs_object {
    EventsParams() : vs_object(Kind::EventsParams) {}
    std::string playerStart, previous;
};
struct ErrorDetails : vs_object {
    ErrorDetails() : vs_object(Kind::ErrorDetails) {}
    int32_t code = 0;
    uint32_t line = 0;
    std::string description, file;
};
struct Guid : vs_object {
    Guid() : vs_object(Kind::Guid) {}
    std::string text;
};
struct EventInfoCustom : vs_object {
    EventInfoCustom() : vs_object(Kind::EventInfoCustom) {}
    std::string name, json;
};

struct AsyncResult;

// The facade points at its pending creation without owning it, while that creation owns the
// facade. Two owning references would form a cycle and neither object would ever be freed.
struct Facade : vs_object {
    Facade() : vs_object(Kind::Facade) {}
    std::mutex mutex;  // the fields below
    bool open = false;
    std::string profileId;
    AsyncResult* pending = nullptr;  // not owned: the creation result clears it as it goes
};

// Something the caller polls. Its status leaves Processing once, through `complete`, which runs on
// the library thread. The facade, credentials and params are set only for session creations and
// stay empty for a request for unsent events.
struct AsyncResult : vs_object {
    AsyncResult() : vs_object(Kind::AsyncResult) {}
    ~AsyncResult() override;

    std::mutex mutex;  // the fields below
    enum class Status { Processing, Succeeded, Failed } status = Status::Processing;
    // Polls do not complete such a result; only deleting the session ends it.
    bool never = false;
    // A creation that failed without details keeps reporting that it is processing.
    bool stillProcessing = false;
    int pollsLeft = 0;
    std::string text;
    Strong<ErrorDetails> error;
    // Runs on the library thread, once, when the result completes by its polls.
    std::function<void(AsyncResult&)> complete;
    // A session creation's inputs, held until it ends.
    Strong<Facade> facade;
    Strong<Credentials> credentials;
    Strong<EventsParams> params;
};

AsyncResult::~AsyncResult() {
    // EndCreation() moves the facade out, so this concerns creations dropped before they ended.
    // Clearing the pointer under the facade's lock is what keeps `pending` from dangling: whoever
    // holds that lock and sees it set can still read the object's count.
    if (facade) {
        std::lock_guard lock(facade->mutex);
        // A later creation on the same facade may have replaced the pointer, and that one must
        // stay.
        if (facade->pending == this) facade->pending = nullptr;
    }
}

struct EventClient : vs_object {
    EventClient() : vs_object(Kind::EventClient) {}
    Strong<Facade> facade;
};
struct AuthenticationClient : vs_object {
    AuthenticationClient() : vs_object(Kind::AuthenticationClient) {}
    Strong<Facade> facade;
};
struct SessionInfo : vs_object {
    SessionInfo() : vs_object(Kind::SessionInfo) {}
    std::string profileId;
};

// Null and a handle of another kind both give null. The kind is checked first because static_cast
// checks nothing itself.
template <class T>
T* As(vs_handle* h, vs_object::Kind kind) {
    return h && h->kind == kind ? static_cast<T*>(h) : nullptr;
}
// Returns from the calling function, so it only fits functions that answer a status. A null handle
// is also reported as the wrong type.
#define VS_REQUIRE(ptr, what) \
    if (!(ptr)) return Fail(VS_ERROR_WRONG_TYPE, std::string("expected a ") + (what))
#define VS_REQUIRE_OUT(out) \
    if (!(out)) return Fail(VS_ERROR_INVALID_ARGUMENT, "no place for the answer")

// Turns null into an empty text; building a std::string from a null pointer is undefined.
std::string Text(const char* s) {
    return s ? std::string(s) : std::string();
}

// Completes the result now, on the library thread, unless it already has.
void CompleteOnLibraryThread(AsyncResult& result) {
    Strong<AsyncResult> keep = Strong<AsyncResult>::Share(&result);
    LibraryThread().RunAndWait([keep] {
        std::function<void(AsyncResult&)> complete;
        {
            std::lock_guard lock(keep->mutex);
            // Two threads may poll at the same moment and both get here. Work runs one piece at a
            // time, so the second finds the status changed, or `complete` already moved out, and
            // does nothing.
            if (keep->status != AsyncResult::Status::Processing) return;
            complete = std::move(keep->complete);
        }
        // Called outside the lock because both kinds of completion lock the result's mutex
        // themselves.
        if (complete) complete(*keep);
    });
}

Strong<ErrorDetails> MakeError(int32_t code, std::string description, std::string file, uint32_t line) {
    Strong<ErrorDetails> e(new ErrorDetails);
    e->code = code;
    e->description = std::move(description);
    e->file = std::move(file);
    e->line = line;
    return e;
}

// The end of a session creation, on the library thread.
void EndCreation(AsyncResult& result, const Attempt& attempt) {
    // Declared before the locks so that they are destroyed after them. This may be the facade's
    // last reference, and its mutex must not be destroyed while facadeLock still holds it.
    Strong<Facade> facade;
    Strong<EventsParams> params;
    {
        std::lock_guard lock(result.mutex);
        facade = std::move(result.facade);
        params = std::move(result.params);
        result.credentials = Strong<Credentials>();
    }
    State& sdk = Sdk();
    // The order is state, facade, result. The other functions hold one of these at a time; code
    // that nests them must keep this order or it can deadlock.
    std::lock_guard sdkLock(sdk.mutex);
    std::lock_guard facadeLock(facade->mutex);
    if (facade->pending == &result) facade->pending = nullptr;
    std::lock_guard lock(result.mutex);
    if (attempt.end != Attempt::End::Success) {
        result.status = AsyncResult::Status::Failed;
        // A silent failure has the status Failed, so vs_async_has_failed answers 1, yet
        // vs_async_is_processing goes on answering 1 too, and vs_async_error gives null.
        result.stillProcessing = attempt.end == Attempt::End::FailureSilent;
        if (attempt.end == Attempt::End::Failure)
            result.error = MakeError(attempt.code, attempt.description, attempt.file, attempt.line);
        return;
    }
    // Only a success gets this far. After a failure the facade stays closed and the unsent events
    // stay in the buffer for the next request.
    facade->open = true;
    facade->profileId = sdk.script.profileId;
    // The handed-back events go out with the new session.
    for (auto& event : Decode(params->previous)) {
        sdk.deliveries.push_back({event.name, event.json});
        // Matched by id, not by name or json, since two events may be equal in both. Without this,
        // the next request for unsent events would return events that have already gone out.
        std::erase_if(sdk.unsent, [&](const Event& e) { return e.id == event.id; });
    }
    result.status = AsyncResult::Status::Succeeded;
}

// Hands the object's first reference to the caller, so it needs no extra retain.
int Create(vs_object* object, vs_handle** out) {
    *out = object;
    return Ok();
}

}  // namespace

VS_EXPORT const char* vs_last_error(void) {
    return lastError.c_str();
}
VS_EXPORT void vs_retain(vs_handle* handle) {
    if (handle) Retain(handle);
}
VS_EXPORT void vs_release(vs_handle* handle) {
    Release(handle);
}

VS_EXPORT int vs_initialize_sdk(void) {
    State& sdk = Sdk();
    std::lock_guard lock(sdk.mutex);
    sdk.Call("initializeSdk");
    sdk.initialized = true;
    return Ok();
}

// The status tells whether the call could be made, and *configureResult what configuring gave: a
// scripted failure still answers VS_OK. The call is recorded before the initialization check, so
// refused calls appear in the record too.
VS_EXPORT int vs_configure_sdk(vs_handle* gameConfig, int* configureResult) {
    auto* config = As<GameConfig>(gameConfig, vs_object::Kind::GameConfig);
    VS_REQUIRE(config, "game config");
    VS_REQUIRE_OUT(configureResult);
    State& sdk = Sdk();
    std::lock_guard lock(sdk.mutex);
    std::string types;
    for (const auto& [name, kind] : config->event->types) types += (types.empty() ? "" : ",") + name;
    sdk.Call("configureSdk app=" + config->applicationId + " build=" + config->buildId +
             " version=" + config->event->gameVersion + " sku=" + config->event->gameSku +
             " access=" + std::to_string(config->onlineAccessContext) + " types=" + types +
             " start=" + config->event->customData);
    if (!sdk.initialized) return Fail(VS_ERROR_NOT_INITIALIZED, "the SDK is not initialized");
    *configureResult = sdk.script.configure;
    // The results 0 and 5 both let sessions be created. With any other, vs_facade_create_session
    // answers VS_ERROR_NOT_INITIALIZED.
    sdk.configured = sdk.script.configure == 0 || sdk.script.configure == 5;
    return Ok();
}

VS_EXPORT int vs_application_id_create(const char* guidText, vs_handle** out) {
    VS_REQUIRE_OUT(out);
    auto* id = new ApplicationId;
    id->guid = Text(guidText);
    return Create(id, out);
}

VS_EXPORT int vs_event_type_infos_create(int32_t count, vs_handle** out) {
    VS_REQUIRE_OUT(out);
    // Checked before the cast, which would turn -1 into an enormous size.
    if (count < 0) return Fail(VS_ERROR_INVALID_ARGUMENT, "negative count");
    auto* list = new EventTypeInfos;
    // The entries start with empty names and kind 0 and are filled one by one by
    // vs_event_type_infos_set, which takes indexes 0 to count - 1 and does not grow the list.
    list->entries.resize(static_cast<size_t>(count));
    return Create(list, out);
}

VS_EXPORT int vs_event_type_infos_set(vs_handle* handle, int32_t index, const char* name, int32_t kind) {
    auto* list = As<EventTypeInfos>(handle, vs_object::Kind::EventTypeInfos);
    VS_REQUIRE(list, "list of event types");
    if (index < 0 || static_cast<size_t>(index) >= list->entries.size())
        return Fail(VS_ERROR_OUT_OF_RANGE, "index " + std::to_string(index) + " out of range");
    list->entries[static_cast<size_t>(index)] = {Text(name), kind};
    return Ok();
}

VS_EXPORT int vs_game_config_event_create(const char* gameVersion, const char* gameSku, vs_handle* eventTypes,
                                          const char* gameStartCustomData, vs_handle** out) {
    auto* types = As<EventTypeInfos>(eventTypes, vs_object::Kind::EventTypeInfos);
    VS_REQUIRE(types, "list of event types");
    VS_REQUIRE_OUT(out);
    auto* event = new GameConfigEvent;
    event->gameVersion = Text(gameVersion);
    event->gameSku = Text(gameSku);
    event->customData = Text(gameStartCustomData);
    // A copy, so changing or releasing the list afterwards does not affect this event.
    event->types = types->entries;
    return Create(event, out);
}

VS_EXPORT int vs_game_config_create(vs_handle* applicationId, const char* buildId,
                                    int32_t onlineAccessContext, vs_handle* gameConfigEvent,
                                    vs_handle** out) {
    auto* id = As<ApplicationId>(applicationId, vs_object::Kind::ApplicationId);
    auto* event = As<GameConfigEvent>(gameConfigEvent, vs_object::Kind::GameConfigEvent);
    VS_REQUIRE(id, "application id");
    VS_REQUIRE(event, "game config event");
    VS_REQUIRE_OUT(out);
    auto* config = new GameConfig;
    config->applicationId = id->guid;
    config->buildId = Text(buildId);
    config->onlineAccessContext = onlineAccessContext;
    // Shared rather than copied: the config keeps the event alive, so the caller may release its
    // own handle at once.
    config->event = Strong<GameConfigEvent>::Share(event);
    return Create(config, out);
}

VS_EXPORT int vs_player_credentials_silent_create(vs_handle** out) {
    VS_REQUIRE_OUT(out);
    auto* credentials = new Credentials;
    State& sdk = Sdk();
    std::lock_guard lock(sdk.mutex);
    // Takes the token the script has at this moment; a later script does not change credentials
    // that already exist.
    credentials->sessionToken = sdk.script.sessionToken;
    return Create(credentials, out);
}

VS_EXPORT int vs_strings_create(vs_handle** out) {
    VS_REQUIRE_OUT(out);
    return Create(new Strings, out);
}

VS_EXPORT int vs_events_params_create(const char* playerStartCustomData, const char* previousEventSessions,
                                      vs_handle** out) {
    VS_REQUIRE_OUT(out);
    auto* params = new EventsParams;
    params->playerStart = Text(playerStartCustomData);
    params->previous = Text(previousEventSessions);
    return Create(params, out);
}

VS_EXPORT int vs_facade_create(vs_handle** out) {
    VS_REQUIRE_OUT(out);
    return Create(new Facade, out);
}

// Takes the next scripted attempt and ties it to a new result that holds the facade, credentials
// and params, so the caller may release those handles while it waits. A call refused for missing
// configuration is recorded but uses up no attempt.
VS_EXPORT int vs_facade_create_session(vs_handle* facadeHandle, vs_handle* credentialsHandle,
                                       vs_handle* applicationGroups, vs_handle* spaceGroups,
                                       vs_handle* eventsParams, vs_handle** out) {
    auto* facade = As<Facade>(facadeHandle, vs_object::Kind::Facade);
    auto* credentials = As<Credentials>(credentialsHandle, vs_object::Kind::Credentials);
    auto* params = As<EventsParams>(eventsParams, vs_object::Kind::EventsParams);
    VS_REQUIRE(facade, "facade");
    VS_REQUIRE(credentials, "credentials");
    VS_REQUIRE(As<Strings>(applicationGroups, vs_object::Kind::Strings), "list of texts");
    VS_REQUIRE(As<Strings>(spaceGroups, vs_object::Kind::Strings), "list of texts");
    VS_REQUIRE(params, "events params");
    VS_REQUIRE_OUT(out);
    Attempt attempt;
    {
        State& sdk = Sdk();
        std::lock_guard lock(sdk.mutex);
        sdk.Call("createSession playerStart=" + params->playerStart +
                 " previous=" + std::to_string(Decode(params->previous).size()));
        if (!sdk.configured) return Fail(VS_ERROR_NOT_INITIALIZED, "the SDK is not configured");
        if (!sdk.script.attempts.empty())
            attempt = sdk.script.attempts[std::min(sdk.attemptIndex++, sdk.script.attempts.size() - 1)];
    }
    Strong<AsyncResult> result(new AsyncResult);
    result->facade = Strong<Facade>::Share(facade);
    result->credentials = Strong<Credentials>::Share(credentials);
    result->params = Strong<EventsParams>::Share(params);
    result->never = attempt.end == Attempt::End::Never;
    result->pollsLeft = attempt.polls;
    // The attempt is captured by value, since the script may be replaced before the result
    // completes.
    result->complete = [attempt](AsyncResult& r) { EndCreation(r, attempt); };
    {
        std::lock_guard lock(facade->mutex);
        // Any session still open counts as closed from here on, so events pushed while the new one
        // is being created go to the unsent buffer.
        facade->open = false;
        facade->pending = result.get();
    }
    // Comes after `pending` is set: EndCreation() clears that pointer, and in the opposite order
    // the facade would keep pointing at a finished creation.
    if (!result->never && attempt.polls == 0) CompleteOnLibraryThread(*result);
    return Create(result.Give(), out);
}

// Closes the session and ends a creation still under way before it returns. With nothing pending
// it only marks the facade closed, so it can be called repeatedly.
VS_EXPORT int vs_facade_delete_session(vs_handle* facadeHandle) {
    auto* facade = As<Facade>(facadeHandle, vs_object::Kind::Facade);
    VS_REQUIRE(facade, "facade");
    {
        State& sdk = Sdk();
        std::lock_guard lock(sdk.mutex);
        sdk.Call("deleteSession");
    }
    Strong<AsyncResult> pending;
    {
        std::lock_guard lock(facade->mutex);
        facade->open = false;
        // The pointer is not owned, and its last reference may be going away on another thread.
        // TryRetain() then refuses, and the dying result needs no cancelling.
        if (facade->pending && TryRetain(facade->pending)) pending = Strong<AsyncResult>(facade->pending);
        facade->pending = nullptr;
    }
    // A creation still under way ends as failed and lets go of what it held.
    if (pending) {
        Attempt cancelled;
        cancelled.end = Attempt::End::Failure;
        cancelled.code = -1;
        cancelled.description = "session deleted";
        {
            std::lock_guard lock(pending->mutex);
            pending->never = false;
            // Replaces the scripted outcome. Completing ignores the polls left, so the result
            // fails at once, with code -1 and the text "session deleted". If it ended in the
            // meantime, its first outcome stands.
            pending->complete = [cancelled](AsyncResult& r) { EndCreation(r, cancelled); };
        }
        CompleteOnLibraryThread(*pending);
    }
    return Ok();
}

VS_EXPORT int vs_facade_event_client(vs_handle* facadeHandle, vs_handle** out) {
    auto* facade = As<Facade>(facadeHandle, vs_object::Kind::Facade);
    VS_REQUIRE(facade, "facade");
    VS_REQUIRE_OUT(out);
    auto* client = new EventClient;
    client->facade = Strong<Facade>::Share(facade);
    return Create(client, out);
}

VS_EXPORT int vs_facade_authentication_client(vs_handle* facadeHandle, vs_handle** out) {
    auto* facade = As<Facade>(facadeHandle, vs_object::Kind::Facade);
    VS_REQUIRE(facade, "facade");
    VS_REQUIRE_OUT(out);
    auto* client = new AuthenticationClient;
    client->facade = Strong<Facade>::Share(facade);
    return Create(client, out);
}

// Works only while a session is open. The profile id is copied, so the info keeps it even after
// the session is deleted.
VS_EXPORT int vs_authentication_session_info(vs_handle* handle, vs_handle** out) {
    auto* client = As<AuthenticationClient>(handle, vs_object::Kind::AuthenticationClient);
    VS_REQUIRE(client, "authentication client");
    VS_REQUIRE_OUT(out);
    std::lock_guard lock(client->facade->mutex);
    if (!client->facade->open) return Fail(VS_ERROR_NOT_INITIALIZED, "no session");
    auto* info = new SessionInfo;
    info->profileId = client->facade->profileId;
    return Create(info, out);
}

VS_EXPORT int vs_session_info_profile_id(vs_handle* handle, vs_handle** out) {
    auto* info = As<SessionInfo>(handle, vs_object::Kind::SessionInfo);
    VS_REQUIRE(info, "session info");
    VS_REQUIRE_OUT(out);
    auto* guid = new Guid;
    guid->text = info->profileId;
    return Create(guid, out);
}

VS_EXPORT int vs_guid_text(vs_handle* handle, const char** text) {
    auto* guid = As<Guid>(handle, vs_object::Kind::Guid);
    VS_REQUIRE(guid, "guid");
    VS_REQUIRE_OUT(text);
    *text = guid->text.c_str();
    return Ok();
}

VS_EXPORT int vs_event_info_custom_create(const char* name, const char* customDataJson, vs_handle** out) {
    VS_REQUIRE_OUT(out);
    auto* info = new EventInfoCustom;
    info->name = Text(name);
    info->json = Text(customDataJson);
    return Create(info, out);
}

// Records each push and puts the event either in the deliveries or, for any result but 0, in the
// unsent buffer. The status is VS_OK in both cases, so the caller has to look at *pushResult.
VS_EXPORT int vs_event_client_push(vs_handle* clientHandle, vs_handle* eventInfo, int32_t* pushResult) {
    auto* client = As<EventClient>(clientHandle, vs_object::Kind::EventClient);
    auto* info = As<EventInfoCustom>(eventInfo, vs_object::Kind::EventInfoCustom);
    VS_REQUIRE(client, "event client");
    VS_REQUIRE(info, "custom event");
    VS_REQUIRE_OUT(pushResult);
    bool open;
    {
        std::lock_guard lock(client->facade->mutex);
        open = client->facade->open;
    }
    State& sdk = Sdk();
    std::lock_guard lock(sdk.mutex);
    sdk.Call("pushEvent " + info->name);
    int32_t result = 1;  // ContextCreationInvalid: no session to take it
    // Without a session the scripted results are left alone. With "push 0 3" and an open session,
    // the first push is delivered, the second answers 3 and stays unsent, and the third answers 0
    // again.
    if (open) {
        result = 0;
        if (!sdk.script.pushes.empty()) {
            result = sdk.script.pushes.front();
            sdk.script.pushes.pop_front();
        }
    }
    // The id is the run token and a number counted up under the lock, so no two pushes of a run
    // share one, even with the same name and json.
    Event event{sdk.runToken + "-" + std::to_string(++sdk.sequence), info->name, info->json};
    sdk.pushes.push_back(event);
    sdk.pushResults.push_back(result);
    if (result == 0)
        sdk.deliveries.push_back({event.name, event.json});
    else
        sdk.unsent.push_back(std::move(event));
    *pushResult = result;
    return Ok();
}

// Only reads the buffer: events leave it when a session is created with them as its previous
// sessions. Asking twice therefore gives the same events again rather than losing them.
VS_EXPORT int vs_event_client_pop_unsent(vs_handle* clientHandle, const char* previousSessions,
                                         vs_handle** out) {
    auto* client = As<EventClient>(clientHandle, vs_object::Kind::EventClient);
    VS_REQUIRE(client, "event client");
    VS_REQUIRE_OUT(out);
    int polls;
    // What was handed in, then every event unsent at the time of asking that it does not hold.
    std::vector<Event> events = Decode(Text(previousSessions));
    {
        State& sdk = Sdk();
        std::lock_guard lock(sdk.mutex);
        sdk.Call("popUnsentEvents");
        if (sdk.script.popRefused) return Fail(VS_ERROR_NO_RESULT, "unsent events unavailable");
        polls = sdk.script.popPolls;
        // Joins without duplicates, by id: if the text handed in has events 1 and 2 and the buffer
        // 2 and 3, the result has 1, 2 and 3, in that order.
        for (const auto& e : sdk.unsent)
            if (std::none_of(events.begin(), events.end(), [&](const Event& x) { return x.id == e.id; }))
                events.push_back(e);
    }
    Strong<AsyncResult> result(new AsyncResult);
    result->pollsLeft = polls;
    // The text is fixed here, at the time of asking. An event pushed while the caller is still
    // polling is not in it and waits for the next request.
    result->complete = [text = Encode(events)](AsyncResult& r) {
        std::lock_guard lock(r.mutex);
        r.text = text;
        r.status = AsyncResult::Status::Succeeded;
    };
    if (polls == 0) CompleteOnLibraryThread(*result);
    return Create(result.Give(), out);
}

// This poll is also what moves a result forward; the other queries only read. With "polls 2" the
// first two calls answer 1 and bring the count to 0, and the third completes the result and
// answers with its final state.
VS_EXPORT int vs_async_is_processing(vs_handle* handle, int32_t* out) {
    auto* result = As<AsyncResult>(handle, vs_object::Kind::AsyncResult);
    VS_REQUIRE(result, "pending result");
    VS_REQUIRE_OUT(out);
    {
        std::lock_guard lock(result->mutex);
        if (result->status != AsyncResult::Status::Processing || result->never || result->pollsLeft > 0) {
            if (result->status == AsyncResult::Status::Processing && !result->never) --result->pollsLeft;
            *out = result->status == AsyncResult::Status::Processing || result->stillProcessing ? 1 : 0;
            return Ok();
        }
    }
    // The block above has released the result's mutex by now. Holding it here would deadlock, as
    // this thread waits for work that needs the same mutex.
    CompleteOnLibraryThread(*result);
    std::lock_guard lock(result->mutex);
    *out = result->status == AsyncResult::Status::Processing || result->stillProcessing ? 1 : 0;
    return Ok();
}

VS_EXPORT int vs_async_has_succeeded(vs_handle* handle, int32_t* out) {
    auto* result = As<AsyncResult>(handle, vs_object::Kind::AsyncResult);
    VS_REQUIRE(result, "pending result");
    VS_REQUIRE_OUT(out);
    std::lock_guard lock(result->mutex);
    *out = result->status == AsyncResult::Status::Succeeded ? 1 : 0;
    return Ok();
}

VS_EXPORT int vs_async_has_failed(vs_handle* handle, int32_t* out) {
    auto* result = As<AsyncResult>(handle, vs_object::Kind::AsyncResult);
    VS_REQUIRE(result, "pending result");
    VS_REQUIRE_OUT(out);
    std::lock_guard lock(result->mutex);
    *out = result->status == AsyncResult::Status::Failed ? 1 : 0;
    return Ok();
}

VS_EXPORT int vs_async_error(vs_handle* handle, vs_handle** out) {
    auto* result = As<AsyncResult>(handle, vs_object::Kind::AsyncResult);
    VS_REQUIRE(result, "pending result");
    VS_REQUIRE_OUT(out);
    // The copy made below adds a reference and Give() passes it to the caller, while the result
    // keeps its own. An empty error gives null, still with VS_OK.
    std::lock_guard lock(result->mutex);
    *out = Strong<ErrorDetails>(result->error).Give();
    return Ok();
}

VS_EXPORT int vs_async_text(vs_handle* handle, const char** text) {
    auto* result = As<AsyncResult>(handle, vs_object::Kind::AsyncResult);
    VS_REQUIRE(result, "pending result");
    VS_REQUIRE_OUT(text);
    std::lock_guard lock(result->mutex);
    // The text is written before the status turns to Succeeded and not changed afterwards, so the
    // pointer handed out stays good without the lock. For a session creation it is an empty text.
    if (result->status != AsyncResult::Status::Succeeded) return Fail(VS_ERROR_NO_RESULT, "no result yet");
    *text = result->text.c_str();
    return Ok();
}

VS_EXPORT int vs_error_details(vs_handle* handle, int32_t* code, const char** description,
                               const char** fileName, uint32_t* lineNumber) {
    auto* details = As<ErrorDetails>(handle, vs_object::Kind::ErrorDetails);
    VS_REQUIRE(details, "error details");
    // All four places are checked before the first is written, so a refused call leaves them
    // untouched.
    if (!code || !description || !fileName || !lineNumber)
        return Fail(VS_ERROR_INVALID_ARGUMENT, "no place for the answer");
    *code = details->code;
    *description = details->description.c_str();
    *fileName = details->file.c_str();
    *lineNumber = details->line;
    return Ok();
}

VS_EXPORT int vs_platform_change_state(int32_t state) {
    State& sdk = Sdk();
    std::lock_guard lock(sdk.mutex);
    sdk.Call("changeState " + std::to_string(state));
    return Ok();
}

// The text belongs to the script and not to a handle, so the pointer must not be used after
// vsctl_script or vsctl_reset has replaced the script.
VS_EXPORT int vs_platform_device_id(const char** text) {
    VS_REQUIRE_OUT(text);
    State& sdk = Sdk();
    std::lock_guard lock(sdk.mutex);
    sdk.Call("getDeviceId");
    *text = sdk.script.deviceId.c_str();
    return Ok();
}

// ---- control part ----

namespace {
// Accepts a word only if all of it is a number: for "12x" std::stoi reads 2 of the 3 characters,
// which is refused. Words that are no number or do not fit an int make it throw, and that is
// caught here. It leaves the error text to the caller.
int ParseInt(const std::string& word, int* value) {
    try {
        size_t used = 0;
        *value = std::stoi(word, &used);
        return used == word.size() ? VS_OK : VS_ERROR_SCRIPT;
    } catch (...) {
        return VS_ERROR_SCRIPT;
    }
}

// Reads into the script it is given and stops at the first bad line, so after an error that script
// is partly filled and should be dropped. Empty lines and comments still count in the reported
// line number.
int ParseScript(const std::string& text, Script& script) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto bad = [&number](const std::string& why) {
        return Fail(VS_ERROR_SCRIPT, "script line " + std::to_string(number) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto rest = [&line, &w](size_t from) {
            // The words from `from` on, as written.
            size_t at = 0;
            // Each search starts after the previous word, so repeated words are told apart. For
            // "device-id my  pad", rest(1) is "my  pad" with both inner spaces kept.
            for (size_t i = 0; i < from; ++i) at = line.find(w[i], at) + w[i].size();
            size_t start = line.find_first_not_of(" \t", at);
            return start == std::string::npos
                       ? std::string()
                       : line.substr(start, line.find_last_not_of(" \t\r") + 1 - start);
        };
        int value = 0;
        // A condition that fails, such as "configure x", falls through the whole chain and ends in
        // the "unknown line" message.
        if (w[0] == "configure" && w.size() == 2 && ParseInt(w[1], &value) == VS_OK) {
            script.configure = value;
        } else if (w[0] == "push" && w.size() >= 2) {
            for (size_t i = 1; i < w.size(); ++i) {
                if (ParseInt(w[i], &value) != VS_OK) return bad("push takes result numbers");
                script.pushes.push_back(value);
            }
        } else if (w[0] == "pop" && w.size() == 3 && w[1] == "polls" && ParseInt(w[2], &value) == VS_OK &&
                   value >= 0) {
            script.popPolls = value;
        } else if (w[0] == "pop" && w.size() == 2 && w[1] == "refused") {
            script.popRefused = true;
        } else if ((w[0] == "profile-id" || w[0] == "device-id" || w[0] == "session-token") &&
                   w.size() >= 2) {
            (w[0] == "profile-id"  ? script.profileId
             : w[0] == "device-id" ? script.deviceId
                                   : script.sessionToken) = rest(1);
        } else if (w[0] == "attempt" && w.size() >= 2) {
            Attempt a;
            size_t end = w.size();
            // The ending is taken off first so that a description does not swallow it. "attempt
            // failure 7 12 a.cpp no net polls 2" has 9 words; end becomes 7 and the description is
            // words 5 and 6, "no net". A description cannot itself end in "polls" and one more
            // word.
            if (end >= 4 && w[end - 2] == "polls") {
                if (ParseInt(w[end - 1], &value) != VS_OK || value < 0) return bad("polls takes a count");
                a.polls = value;
                end -= 2;
            }
            if (w[1] == "success" && end == 2) {
                a.end = Attempt::End::Success;
            } else if (w[1] == "failure-silent" && end == 2) {
                a.end = Attempt::End::FailureSilent;
            } else if (w[1] == "never" && end == 2) {
                a.end = Attempt::End::Never;
            } else if (w[1] == "failure" && end >= 5) {
                int line2 = 0;
                // A negative line number is refused because the field it goes to is unsigned.
                if (ParseInt(w[2], &a.code) != VS_OK || ParseInt(w[3], &line2) != VS_OK || line2 < 0)
                    return bad("failure takes a code, a line number, a file name and a description");
                a.end = Attempt::End::Failure;
                a.line = static_cast<uint32_t>(line2);
                a.file = w[4];
                std::string description;
                // The words are joined with single spaces, so unlike the texts read with rest() a
                // description loses its original spacing.
                for (size_t i = 5; i < end; ++i) description += (i > 5 ? " " : "") + w[i];
                a.description = description;
            } else {
                return bad("unknown attempt \"" + rest(1) + "\"");
            }
            script.attempts.push_back(std::move(a));
        } else {
            return bad("unknown line \"" + rest(0) + "\"");
        }
    }
    return Ok();
}
}  // namespace

// Back to the state before initialization, with the default script. The run token and the sequence
// go on, so events that were stored before a reset keep ids different from those pushed after it.
// Handles still held stay alive and counted.
VS_EXPORT int vsctl_reset(void) {
    State& sdk = Sdk();
    std::lock_guard lock(sdk.mutex);
    sdk.initialized = sdk.configured = false;
    sdk.script = Script{};
    sdk.attemptIndex = 0;
    sdk.unsent.clear();
    sdk.calls.clear();
    sdk.pushes.clear();
    sdk.pushResults.clear();
    sdk.deliveries.clear();
    return Ok();
}

VS_EXPORT int vsctl_script(const char* text) {
    Script script;
    // Parsed into a local object first: a script with an error changes nothing, and its message is
    // in vs_last_error().
    if (int status = ParseScript(Text(text), script); status != VS_OK) return status;
    State& sdk = Sdk();
    std::lock_guard lock(sdk.mutex);
    sdk.script = std::move(script);
    // The new script starts at its first attempt. The record of calls, the unsent events and the
    // initialized and configured flags are kept.
    sdk.attemptIndex = 0;
    return Ok();
}

VS_EXPORT size_t vsctl_call_count(void) {
    State& sdk = Sdk();
    std::lock_guard lock(sdk.mutex);
    return sdk.calls.size();
}

// Answers null past the end and sets no error text. The calls are in the order they were made,
// including those refused for missing initialization or configuration.
VS_EXPORT const char* vsctl_call(size_t index) {
    State& sdk = Sdk();
    std::lock_guard lock(sdk.mutex);
    return index < sdk.calls.size() ? sdk.calls[index].c_str() : nullptr;
}

VS_EXPORT size_t vsctl_push_count(void) {
    State& sdk = Sdk();
    std::lock_guard lock(sdk.mutex);
    return sdk.pushes.size();
}

VS_EXPORT int vsctl_push(size_t index, const char** name, const char** json, int32_t* result) {
    if (!name || !json || !result) return Fail(VS_ERROR_INVALID_ARGUMENT, "no place for the answer");
    State& sdk = Sdk();
    std::lock_guard lock(sdk.mutex);
    if (index >= sdk.pushes.size()) return Fail(VS_ERROR_OUT_OF_RANGE, "no such push");
    *name = sdk.pushes[index].name.c_str();
    *json = sdk.pushes[index].json.c_str();
    *result = sdk.pushResults[index];
    return Ok();
}

VS_EXPORT size_t vsctl_delivery_count(void) {
    State& sdk = Sdk();
    std::lock_guard lock(sdk.mutex);
    return sdk.deliveries.size();
}

// Deliveries hold the pushes answered with 0 and the earlier events that went out with a new
// session, in the order they were delivered.
VS_EXPORT int vsctl_delivery(size_t index, const char** name, const char** json) {
    if (!name || !json) return Fail(VS_ERROR_INVALID_ARGUMENT, "no place for the answer");
    State& sdk = Sdk();
    std::lock_guard lock(sdk.mutex);
    if (index >= sdk.deliveries.size()) return Fail(VS_ERROR_OUT_OF_RANGE, "no such delivery");
    *name = sdk.deliveries[index].name.c_str();
    *json = sdk.deliveries[index].json.c_str();
    return Ok();
}

// Also counts objects that only the library's own objects still hold, such as the params of an
// unfinished session creation, so zero is reached only when the results have been released too.
VS_EXPORT int64_t vsctl_live_handles(void) {
    return liveHandles.load();
}
