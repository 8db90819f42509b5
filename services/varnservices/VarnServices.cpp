/*
 * Puts C++ classes over a C library that is loaded at run time, so nothing here links against its
 * functions. Each wrapper call first gets the table of function pointers from Get, calls through
 * it, and lets Check turn a status other than VS_OK into a NativeError. Objects the library hands
 * back are held in Handle, which counts references with the library's own retain and release
 * functions. The table is looked up on first use and then shared under a lock. Work that takes
 * time comes back as an AsyncResult, which the caller polls for its state before reading its error
 * or text.
 */
#include "services/varnservices/VarnServices.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/javabridge/JavaBridge.h"
#include "platform/varnservices/VarnServicesNative.h"

namespace VarnServices {

namespace {
// Each symbol is named once here and expanded twice, as a pointer field of Api and as a lookup in
// Get. For example, X(vs_retain) gives a field vs_retain and a dlsym call for "vs_retain". A name
// added here must be declared in the native header, since its pointer type is taken from that
// declaration, and a library without it then counts as unusable as a whole.
#define VS_SYMBOLS(X)                      \
    X(vs_last_error)                       \
    X(vs_retain)                           \
    X(vs_release)                          \
    X(vs_initialize_sdk)                   \
    X(vs_configure_sdk)                    \
    X(vs_application_id_create)            \
    X(vs_event_type_infos_create)          \
    X(vs_event_type_infos_set)             \
    X(vs_game_config_event_create)         \
    X(vs_game_config_create)               \
    X(vs_player_credentials_silent_create) \
    X(vs_strings_create)                   \
    X(vs_events_params_create)             \
    X(vs_facade_create)                    \
    X(vs_facade_create_session)            \
    X(vs_facade_delete_session)            \
    X(vs_facade_event_client)              \
    X(vs_facade_authentication_client)     \
    X(vs_authentication_session_info)      \
    X(vs_session_info_profile_id)          \
    X(vs_guid_text)                        \
    X(vs_event_info_custom_create)         \
    X(vs_event_client_push)                \
    X(vs_event_client_pop_unsent)          \
    X(vs_async_is_processing)              \
    X(vs_async_has_succeeded)              \
    X(vs_async_has_failed)                 \
    X(vs_async_error)                      \
    X(vs_async_text)                       \
    X(vs_error_details)                    \
    X(vs_platform_change_state)            \
    X(vs_platform_device_id)

struct Api {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is a symbol name, not an expression
#define VS_POINTER(name) decltype(&::name) name = nullptr;
    VS_SYMBOLS(VS_POINTER)
#undef VS_POINTER
};

// The status carried by errors raised in Get, where no library call was made that could have given
// one.
constexpr int NotLoaded = -1;

struct Resolved {
    Api api;
    std::string error;  // empty when every symbol resolved
};

// Resolved once per loaded library and kept: callers on other threads may still read one.
std::mutex resolveLock;
// Keyed by the library's handle. The map is changed on lookup, so callers must hold resolveLock.
std::map<void*, std::unique_ptr<Resolved>>& Cache() {
    static std::map<void*, std::unique_ptr<Resolved>> resolved;
    return resolved;
}

// The symbols of the library loaded now; throws when it cannot be used.
const Api& Get() {
    // Asked on every call and not remembered when null, so a call made once the library is loaded
    // can succeed after earlier ones threw.
    void* library = platform::JavaBridge::LoadedLibrary("varnservices");
    if (!library) throw NativeError(NotLoaded, "varnservices: the library is not loaded");
    // Guards the lookup alone. It is released when Get returns, so the library calls themselves
    // are not serialised here.
    std::lock_guard lock(resolveLock);
    auto& slot = Cache()[library];
    if (!slot) {
        slot = std::make_unique<Resolved>();
        Resolved& r = *slot;
// Every symbol is tried even after a miss, but only the first missing name is kept as the error.
#define VS_RESOLVE(name)                                                     \
    r.api.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    if (!r.api.name && r.error.empty()) r.error = "varnservices: symbol " #name " not found";
        VS_SYMBOLS(VS_RESOLVE)
#undef VS_RESOLVE
    }
    // A failed lookup stays in the cache too, so later calls with the same library handle throw
    // the same message without searching again.
    if (!slot->error.empty()) throw NativeError(NotLoaded, slot->error);
    // The reference outlives the lock because the entry sits behind a unique_ptr and is never
    // erased; adding another library to the map does not move it.
    return slot->api;
}

// Callers make the library call as the argument, so vs_last_error is read directly after it on the
// same thread. Keep other library calls from slipping in between, or the message may belong to one
// of those.
void Check(const Api& api, int status) {
    if (status != VS_OK) throw NativeError(status, std::string("varnservices: ") + api.vs_last_error());
}

// Copies the characters, so the result does not depend on how long the library keeps its buffer.
// Null becomes an empty string, and callers cannot tell the two apart.
std::string Text(const char* text) {
    return text ? std::string(text) : std::string();
}
}  // namespace

// Runs the full symbol lookup, so true means that every listed symbol was found. The error text is
// written only on failure, and the pointer may be null.
bool IsAvailable(std::string* error) {
    try {
        Get();
        return true;
    } catch (const NativeError& e) {
        if (error) *error = e.what();
        return false;
    }
}

// Takes over the reference that came with the pointer and therefore does not retain it. Passing a
// pointer that something else will also release would release it twice.
Handle::Handle(vs_object* adopted) : _handle(adopted) {
    const Api& api = Get();
    Bind(api.vs_retain, api.vs_release);
}

// Both copies share one library object. An adopted object starts with one reference here; a copy
// adds a second, and the two destructors give back both. The function pointers are copied as well,
// so no lookup is needed.
Handle::Handle(const Handle& other)
    : _handle(other._handle), _retain(other._retain), _release(other._release) {
    if (_handle) _retain(_handle);
}

Handle::~Handle() {
    // Uses the stored pointer instead of Get, which can throw and must not do so from a
    // destructor.
    if (_handle) _release(_handle);
}

// The pattern of the constructors that create a library object: the call writes the new object
// into _handle, Check throws if it was refused, and Bind supplies the functions that copying and
// destruction use. Leaving out Bind would break both for a non-null handle.
ApplicationId::ApplicationId(const std::string& guidText) {
    const Api& api = Get();
    Check(api, api.vs_application_id_create(guidText.c_str(), &_handle));
    Bind(api.vs_retain, api.vs_release);
}

Vector_EventTypeInfo::Vector_EventTypeInfo(int count) {
    const Api& api = Get();
    Check(api, api.vs_event_type_infos_create(count, &_handle));
    Bind(api.vs_retain, api.vs_release);
}

// The index is passed on unchecked, and a refusal by the library surfaces as a NativeError. The
// enum goes over as its number, so its values must match the library's.
void Vector_EventTypeInfo::set(int index, const EventTypeInfo& info) {
    const Api& api = Get();
    Check(api,
          api.vs_event_type_infos_set(_handle, index, info.name.c_str(), static_cast<int32_t>(info.type)));
}

GameConfigEvent::GameConfigEvent(const std::string& gameStartEventGameVersion, const std::string& gameSku,
                                 const Vector_EventTypeInfo& eventTypesForSaveGame,
                                 const std::string& gameStartEventCustomData) {
    const Api& api = Get();
    Check(api, api.vs_game_config_event_create(gameStartEventGameVersion.c_str(), gameSku.c_str(),
                                               eventTypesForSaveGame.get(), gameStartEventCustomData.c_str(),
                                               &_handle));
    Bind(api.vs_retain, api.vs_release);
}

GameConfig::GameConfig(const ApplicationId& applicationId, const std::string& applicationBuildId,
                       OnlineAccessContext onlineAccessContext, const GameConfigEvent& gameConfigEvent) {
    const Api& api = Get();
    Check(api, api.vs_game_config_create(applicationId.get(), applicationBuildId.c_str(),
                                         static_cast<int32_t>(onlineAccessContext), gameConfigEvent.get(),
                                         &_handle));
    Bind(api.vs_retain, api.vs_release);
}

std::string Name(ConfigureResult result) {
    switch (result) {
        case ConfigureResult::Success:
            return "Success";
        case ConfigureResult::ApplicationIdNotValid:
            return "ApplicationIdNotValid";
        case ConfigureResult::ApplicationBuildIdNotValid:
            return "ApplicationBuildIdNotValid";
        case ConfigureResult::EnvironmentNotValid:
            return "EnvironmentNotValid";
        case ConfigureResult::FirstPartyModulesNotLoaded:
            return "FirstPartyModulesNotLoaded";
        case ConfigureResult::VarnokGameSkuIsEmpty:
            return "VarnokGameSkuIsEmpty";
        case ConfigureResult::ApplicationFirstPartyProductIdIsEmpty:
            return "ApplicationFirstPartyProductIdIsEmpty";
    }
    // Reached when the library returns a number that has no enumerator, since results are cast
    // unchecked: an unlisted 42 would give "42". Having no default case lets compilers warn when a
    // new enumerator is not handled above.
    return std::to_string(static_cast<int>(result));
}

std::string Name(PushEventResult result) {
    switch (result) {
        case PushEventResult::Success:
            return "Success";
        case PushEventResult::ContextCreationInvalid:
            return "ContextCreationInvalid";
        case PushEventResult::ContextCreationButAlreadyExist:
            return "ContextCreationButAlreadyExist";
        case PushEventResult::ContextDeletionButDoesNotExist:
            return "ContextDeletionButDoesNotExist";
        case PushEventResult::PopEndOfGameCalled:
            return "PopEndOfGameCalled";
    }
    return std::to_string(static_cast<int>(result));
}

PlayerCredentialsSilent::PlayerCredentialsSilent() {
    const Api& api = Get();
    Check(api, api.vs_player_credentials_silent_create(&_handle));
    Bind(api.vs_retain, api.vs_release);
}

Vector_String::Vector_String() {
    const Api& api = Get();
    Check(api, api.vs_strings_create(&_handle));
    Bind(api.vs_retain, api.vs_release);
}

EventsParams::EventsParams(const std::string& playerStartEventCustomData,
                           const std::string& previousEventSessions) {
    const Api& api = Get();
    Check(api, api.vs_events_params_create(playerStartEventCustomData.c_str(), previousEventSessions.c_str(),
                                           &_handle));
    Bind(api.vs_retain, api.vs_release);
}

namespace {
// Shared by the three state queries below. A failed query throws, so false always means that the
// library answered zero.
bool Flag(int (*query)(vs_object*, int32_t*), const Api& api, vs_object* handle) {
    int32_t out = 0;
    Check(api, query(handle, &out));
    return out != 0;
}
}  // namespace

bool AsyncResult::isProcessing() const {
    const Api& api = Get();
    return Flag(api.vs_async_is_processing, api, _handle);
}

bool AsyncResult::hasSucceeded() const {
    const Api& api = Get();
    return Flag(api.vs_async_has_succeeded, api, _handle);
}

bool AsyncResult::hasFailed() const {
    const Api& api = Get();
    return Flag(api.vs_async_has_failed, api, _handle);
}

std::optional<ErrorDetails> AsyncResult::getError() const {
    const Api& api = Get();
    vs_object* raw = nullptr;
    Check(api, api.vs_async_error(_handle, &raw));
    // No error object means there is no error to report, which is not a failure of the query.
    if (!raw) return std::nullopt;
    // Owns raw from here on, so it is released on return and also when the details query throws.
    struct Owned : Handle {
        explicit Owned(vs_object* h) : Handle(h) {}
    } details(raw);
    int32_t code = 0;
    const char* description = nullptr;
    const char* fileName = nullptr;
    uint32_t line = 0;
    Check(api, api.vs_error_details(details.get(), &code, &description, &fileName, &line));
    // The texts are copied while details still holds the error object they were read from.
    return ErrorDetails{code, Text(description), Text(fileName), line};
}

// Does not wait or look at the state; callers should first see that the work has ended and
// succeeded.
std::string AsyncResult_String::getResult() const {
    const Api& api = Get();
    const char* text = nullptr;
    Check(api, api.vs_async_text(_handle, &text));
    return Text(text);
}

EventInfoCustom::EventInfoCustom(const std::string& name, const std::string& customDataJson) {
    const Api& api = Get();
    Check(api, api.vs_event_info_custom_create(name.c_str(), customDataJson.c_str(), &_handle));
    Bind(api.vs_retain, api.vs_release);
}

// Two kinds of failure: a failed call throws, while an event the library turned down comes back as
// a value that the caller has to check.
PushEventResult EventClient::pushEvent(const EventInfoCustom& eventInfo) {
    const Api& api = Get();
    int32_t result = 0;
    Check(api, api.vs_event_client_push(_handle, eventInfo.get(), &result));
    return static_cast<PushEventResult>(result);
}

// The returned handle stands for the request; its text is read with getResult once processing is
// over.
AsyncResult_String EventClient::popUnsentEvents(const std::string& previousSessions) {
    const Api& api = Get();
    vs_object* raw = nullptr;
    Check(api, api.vs_event_client_pop_unsent(_handle, previousSessions.c_str(), &raw));
    return AsyncResult_String(raw);
}

// The copy lets callers chain from a client through its session info to this text, although the
// temporary wrappers are released at the end of the expression.
std::string Guid::getTextUtf8() const {
    const Api& api = Get();
    const char* text = nullptr;
    Check(api, api.vs_guid_text(_handle, &text));
    return Text(text);
}

Guid SessionInfo::getProfileId() const {
    const Api& api = Get();
    vs_object* raw = nullptr;
    Check(api, api.vs_session_info_profile_id(_handle, &raw));
    return Guid(raw);
}

SessionInfo AuthenticationClient::getSessionInfo() const {
    const Api& api = Get();
    vs_object* raw = nullptr;
    Check(api, api.vs_authentication_session_info(_handle, &raw));
    return SessionInfo(raw);
}

Facade::Facade() {
    const Api& api = Get();
    Check(api, api.vs_facade_create(&_handle));
    Bind(api.vs_retain, api.vs_release);
}

// Check covers only the making of the request. Whether the sign-in worked is learnt later from the
// returned result, through hasSucceeded, hasFailed and getError.
AsyncResult_Empty Facade::createSession(const PlayerCredentialsSilent& credentials,
                                        const Vector_String& parametersGroupApplication,
                                        const Vector_String& parametersGroupSpace,
                                        const EventsParams& eventsParams) {
    const Api& api = Get();
    vs_object* raw = nullptr;
    Check(api, api.vs_facade_create_session(_handle, credentials.get(), parametersGroupApplication.get(),
                                            parametersGroupSpace.get(), eventsParams.get(), &raw));
    return AsyncResult_Empty(raw);
}

// Has to be called explicitly: destroying a Facade only gives back its reference.
void Facade::deleteSession() {
    const Api& api = Get();
    Check(api, api.vs_facade_delete_session(_handle));
}

EventClient Facade::getEventClient() {
    const Api& api = Get();
    vs_object* raw = nullptr;
    Check(api, api.vs_facade_event_client(_handle, &raw));
    return EventClient(raw);
}

AuthenticationClient Facade::getAuthenticationClient() {
    const Api& api = Get();
    vs_object* raw = nullptr;
    Check(api, api.vs_facade_authentication_client(_handle, &raw));
    return AuthenticationClient(raw);
}

void PlatformHelper::changeState(State state) {
    const Api& api = Get();
    Check(api, api.vs_platform_change_state(static_cast<int32_t>(state)));
}

std::string PlatformHelper::getDeviceId() {
    const Api& api = Get();
    const char* text = nullptr;
    Check(api, api.vs_platform_device_id(&text));
    return Text(text);
}

void varnservices::initializeSdk() {
    const Api& api = Get();
    Check(api, api.vs_initialize_sdk());
}

// Returning normally does not mean that the configuration was accepted. Callers must compare the
// value with Success, and Name gives a text for the log.
ConfigureResult varnservices::configureSdk(const GameConfig& gameConfig) {
    const Api& api = Get();
    int result = 0;
    Check(api, api.vs_configure_sdk(gameConfig.get(), &result));
    return static_cast<ConfigureResult>(result);
}

}  // namespace VarnServices
