#pragma once
// The only client of the game server. Every call is one signed form POST to the configured
// host; every reply is a JSON object signed the same way. A verified reply first goes through
// the global dispatch of its well-known keys (energy, news, version gate, shop tiers, promotion,
// story reload...), then to the caller. A request ends in exactly one of its two callbacks, or
// in neither when the scene changes first (the carrier object dies with its scene).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Delegate.h"
#include "engine/Json.h"
#include "engine/WWWForm.h"
#include "engine/WebRequest.h"
#include "framework/KorvMono.h"

class GetWWWCrypt : public KorvMono {
public:
    using CallbackEventHandler = engine::Delegate<void(const engine::Json&)>;
    using CallbackEventErrorHandler = engine::Delegate<void()>;

    // The platform's culture-aware text order: alphabetical with letter case deciding only
    // between otherwise equal names ("appleid", "apps", "id", "MyId", "ParrainId", "platform").
    struct FieldOrder {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    // A request's field table, kept in wire order whatever order it was filled in.
    using Fields = std::map<std::string, std::string, FieldOrder>;

    static constexpr const char* ContainerName = "GetWWWCryptContainer";
    static constexpr const char* AppsTag = "apps1";
    // Bodies longer than this (in 16-bit text units) are logged and handled a frame later.
    static constexpr size_t LargeBodyLength = 409600;
    static constexpr size_t LoggedContentLength = 80960;

    static engine::Ref<GetWWWCrypt> _instance;

    // The live client, made on a fresh "GetWWWCryptContainer" object when there is none.
    static GetWWWCrypt* GetInstance();
    // The request-signing constant shared with the game server (a build setting).
    static std::string CryptoKey();

    // Sends one request to the host followed by `url`; "apps", "platform", "version", the save
    // id as "id" when asked for and known, and "chk" are added here. Either callback may be empty.
    std::shared_ptr<engine::WebRequest> POST(std::string url, Fields post, CallbackEventHandler callback,
                                             CallbackEventErrorHandler callbackError, bool addPlayerId);

    // Every field in table order, then "chk".
    static engine::WWWForm BuildFormFromDict(const Fields& table);

    // MD5 (32 lower-case hex digits) of "name=value&" for every pair but "chk" and "checksum",
    // followed by the constant: over a request's fields, or over a reply's top-level members
    // in document order.
    static std::string GetCheckSum(const Fields& pairs);
    static std::string GetCheckSum(const engine::Json& reply);

    // A reply value's text as the checksum reads it: strings decoded, numbers in invariant general
    // text of up to 15 significant digits, "True"/"False", "null", nested values as "".
    static std::string GetValueText(const engine::Json& value);
    static void AppendValueText(std::string& out, const engine::Json& value);

    static std::string GetLogCode(std::string code, const std::string& /*color*/) { return code; }

    // Sends the request, waits for it, verifies and dispatches the reply, then calls back.
    engine::Routine WaitForRequest(std::shared_ptr<engine::WebRequest> request, CallbackEventHandler callback,
                                   CallbackEventErrorHandler callbackError);

    void Awake() override;

private:
    static std::string FinishCheckSum();
    void Dispatch(engine::Json& reply);

    static std::string _checkSumBuffer;  // reused by every checksum, emptied before and after
};

// How replies are read value by value: a value that is absent or does not parse counts as
// absent, never as an error.
struct ReplyValue {
    // A whole number: optional white space, an optional sign and decimal digits, in 32-bit range.
    static std::optional<int> ParseInt(std::string_view text);
    // "true" or "false" in any letter case, white space around allowed.
    static std::optional<bool> ParseBool(std::string_view text);
    // The member's text parsed as a whole number; nothing when absent or not a whole number.
    static std::optional<int> Int(const engine::Json& reply, std::string_view key);
    // The member's text as a whole number equal to 1.
    static bool IsOne(const engine::Json& reply, std::string_view key);
    // The member's text; nothing when absent.
    static std::optional<std::string> Text(const engine::Json& reply, std::string_view key);
};
