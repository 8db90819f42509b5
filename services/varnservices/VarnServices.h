#pragma once
// The binding of the publisher's native services library. Each object owns one reference to
// its native handle. Every symbol is resolved when the library is first used after it was
// loaded (through the Java runtime's loadLibrary); with the library or any symbol missing, every
// call throws NativeError, as does a call the library answers with an error (its text after the
// call). Pending results may be polled from any thread.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

struct vs_object;

namespace VarnServices {

class NativeError : public std::runtime_error {
public:
    NativeError(int code, const std::string& text) : std::runtime_error(text), _code(code) {}
    int Code() const { return _code; }

private:
    int _code;
};

// True when every symbol of the loaded library resolves; `error` says why not.
bool IsAvailable(std::string* error = nullptr);

class Handle {
public:
    using Counter = void (*)(vs_object*);

    Handle() = default;
    Handle(const Handle& other);
    Handle(Handle&& other) noexcept
        : _handle(std::exchange(other._handle, nullptr)), _retain(other._retain), _release(other._release) {}
    Handle& operator=(Handle other) noexcept {
        std::swap(_handle, other._handle);
        std::swap(_retain, other._retain);
        std::swap(_release, other._release);
        return *this;
    }
    ~Handle();
    vs_object* get() const { return _handle; }
    explicit operator bool() const { return _handle != nullptr; }

protected:
    // Adopts a handle the library just made.
    explicit Handle(vs_object* adopted);
    // After a constructor wrote `_handle`: released through the library that made it, even
    // once the loader no longer lists it.
    void Bind(Counter retain, Counter release) {
        _retain = retain;
        _release = release;
    }
    vs_object* _handle = nullptr;

private:
    Counter _retain = nullptr;
    Counter _release = nullptr;
};

enum class EventType { Custom = 16 };
struct EventTypeInfo {
    std::string name;
    EventType type = EventType::Custom;
};

class ApplicationId : public Handle {
public:
    explicit ApplicationId(const std::string& guidText);
};

class Vector_EventTypeInfo : public Handle {
public:
    explicit Vector_EventTypeInfo(int count);
    void set(int index, const EventTypeInfo& info);
};

class GameConfigEvent : public Handle {
public:
    GameConfigEvent(const std::string& gameStartEventGameVersion, const std::string& gameSku,
                    const Vector_EventTypeInfo& eventTypesForSaveGame,
                    const std::string& gameStartEventCustomData);
};

enum class OnlineAccessContext { Standard = 0 };

class GameConfig : public Handle {
public:
    GameConfig(const ApplicationId& applicationId, const std::string& applicationBuildId,
               OnlineAccessContext onlineAccessContext, const GameConfigEvent& gameConfigEvent);
};

enum class ConfigureResult {
    Success = 0,
    ApplicationIdNotValid = 1,
    ApplicationBuildIdNotValid = 2,
    EnvironmentNotValid = 3,
    FirstPartyModulesNotLoaded = 4,
    VarnokGameSkuIsEmpty = 5,
    ApplicationFirstPartyProductIdIsEmpty = 6,
};
std::string Name(ConfigureResult result);

enum class PushEventResult {
    Success = 0,
    ContextCreationInvalid = 1,
    ContextCreationButAlreadyExist = 2,
    ContextDeletionButDoesNotExist = 3,
    PopEndOfGameCalled = 4,
};
std::string Name(PushEventResult result);

class PlayerCredentialsSilent : public Handle {
public:
    PlayerCredentialsSilent();
};

class Vector_String : public Handle {
public:
    Vector_String();
};

class EventsParams : public Handle {
public:
    EventsParams(const std::string& playerStartEventCustomData, const std::string& previousEventSessions);
};

struct ErrorDetails {
    int m_code = 0;
    std::string m_description;
    std::string m_filename;
    unsigned m_lineNumber = 0;
};

class AsyncResult : public Handle {
public:
    bool isProcessing() const;
    bool hasSucceeded() const;
    bool hasFailed() const;
    // None when it failed without details.
    std::optional<ErrorDetails> getError() const;

protected:
    using Handle::Handle;
};

class AsyncResult_Empty : public AsyncResult {
    friend class Facade;
    using AsyncResult::AsyncResult;
};

class AsyncResult_String : public AsyncResult {
public:
    std::string getResult() const;

private:
    friend class EventClient;
    using AsyncResult::AsyncResult;
};

class EventInfoCustom : public Handle {
public:
    EventInfoCustom(const std::string& name, const std::string& customDataJson);
};

class EventClient : public Handle {
public:
    PushEventResult pushEvent(const EventInfoCustom& eventInfo);
    AsyncResult_String popUnsentEvents(const std::string& previousSessions);

private:
    friend class Facade;
    using Handle::Handle;
};

class Guid : public Handle {
public:
    std::string getTextUtf8() const;

private:
    friend class SessionInfo;
    using Handle::Handle;
};

class SessionInfo : public Handle {
public:
    Guid getProfileId() const;

private:
    friend class AuthenticationClient;
    using Handle::Handle;
};

class AuthenticationClient : public Handle {
public:
    SessionInfo getSessionInfo() const;

private:
    friend class Facade;
    using Handle::Handle;
};

class Facade : public Handle {
public:
    Facade();
    AsyncResult_Empty createSession(const PlayerCredentialsSilent& credentials,
                                    const Vector_String& parametersGroupApplication,
                                    const Vector_String& parametersGroupSpace,
                                    const EventsParams& eventsParams);
    void deleteSession();
    EventClient getEventClient();
    AuthenticationClient getAuthenticationClient();
};

class PlatformHelper {
public:
    enum class State { Foreground = 0, Background = 1, Suspended = 2 };
    static void changeState(State state);
    static std::string getDeviceId();
};

class varnservices {
public:
    static void initializeSdk();
    static ConfigureResult configureSdk(const GameConfig& gameConfig);
};

}  // namespace VarnServices
