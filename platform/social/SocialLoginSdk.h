#pragma once
// Stand-in for the social-login SDK the account linker talks to. It keeps one session (user id,
// name, e-mail and an access token handed out as opaque text) and answers each call as a test
// scripts it: a log-in succeeds, is cancelled or fails; a log-out can take a while (engine time);
// a graph request can fail. Unless configured, the SDK initialises but has no session on this
// device and every log-in fails with NotAvailable.
//
// It also carries the app-events half of the same SDK: activations, app events and purchases,
// recorded in order and handed to a listener (the play command prints them).
//
// Callbacks are delivered inside the call that asks for them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Decimal.h"
#include "engine/ValueMap.h"

namespace platform {

class SocialLoginSdk {
public:
    static constexpr const char* NotAvailable = "not available on this device";

    struct Account {
        std::string userId;
        std::string name;
        std::string email;
    };
    enum class Outcome { Success, Cancel, Error };
    struct LogInResult {
        bool cancelled = false;
        std::string error;
        // The SDK's own dump of the result. It carries the access token: never log it.
        std::string rawResult;
    };
    struct GraphResult {
        std::optional<std::string> name;
        std::optional<std::string> email;
        std::string error;  // empty on success
    };
    using InitCallback = std::function<void()>;
    using LogInCallback = std::function<void(const LogInResult&)>;
    using GraphCallback = std::function<void(const GraphResult&)>;

    // ---- the SDK's calls ----
    static bool IsInitialized();
    static void Init(InitCallback onInitComplete);
    static void ActivateApp();
    static bool IsLoggedIn();
    // The user id of the current access token; none without one.
    static std::optional<std::string> CurrentUserId();
    static void LogInWithReadPermissions(std::vector<std::string> permissions, LogInCallback callback);
    static void SetWebViewOnlyLogin();
    static void LogOut();
    // Answers "name" and "email" fields of the current user for "me?fields=...".
    static void GraphRequest(std::string query, std::string method, GraphCallback callback);
    // The current token in the SDK's own text form; empty without a session.
    static std::string CurrentAccessToken();
    // Makes a token of that text form current; false (nothing changes) when it does not read.
    static bool SetCurrentAccessToken(const std::string& tokenText);
    static void FetchProfileForCurrentToken();
    static void RefreshCurrentAccessToken();

    // ---- app events ----
    struct AppEvent {
        enum class Kind { Activate, Event, Purchase };
        Kind kind = Kind::Event;
        std::string name;                 // of an event
        std::optional<float> valueToSum;  // of an event
        engine::Decimal amount;           // of a purchase
        std::string currency;             // of a purchase
        engine::ValueMap parameters;
        friend bool operator==(const AppEvent&, const AppEvent&) = default;
    };
    static void LogAppEvent(std::string name, std::optional<float> valueToSum, engine::ValueMap parameters);
    static void LogPurchase(engine::Decimal amount, std::string currency, engine::ValueMap parameters);
    // Every activation, event and purchase, in order.
    static const std::vector<AppEvent>& AppEvents();
    // Told of every event and purchase, after it was recorded.
    static void SetAppEventListener(std::function<void(const AppEvent&)> listener);
    // "name {key: value, ...}" (a value to sum as "=value"); a purchase as "purchase 3.49 EUR {...}".
    static std::string Describe(const AppEvent& event);

    // ---- configuration and scripting ----
    // Makes the SDK usable on this device; until then log-ins answer NotAvailable.
    static void Configure(bool available);
    static bool IsAvailable();
    // Init reports back later, on ReportInit, instead of at once.
    static void DeferInit(bool deferred);
    static void ReportInit();
    // Init answers, but the SDK stays uninitialised (a wrong application id).
    static void FailInit(bool fails);
    // The account and outcome of every log-in from now on.
    static void ScriptLogIn(Outcome outcome, Account account = {}, std::string error = {});
    // A session already open (as left by an earlier run).
    static void SetSession(Account account);
    // Log-outs take this long (engine unscaled seconds) before the session is gone.
    static void SetLogOutDelay(float seconds);
    // Graph requests fail with this error (empty: they succeed).
    static void FailGraph(std::string error);
    // The accounts this device signs in with; makes the SDK usable. The first log-in takes the
    // first account; a log-in that replaces an open session (the web-view log-in, where a player
    // types another account) takes the next one, round the list; any other log-in, the account
    // signed in last.
    static void SetDeviceAccounts(std::vector<Account> accounts);
    // "NAME" or "NAME <EMAIL>": an account whose user id is made of its name, so that the same
    // name is the same account from one run to the next. None for an empty name.
    static std::optional<Account> AccountFromText(const std::string& text);
    // Told what the log-in dialog says when a log-in fails (not when it is cancelled).
    static void SetDialogListener(std::function<void(const std::string&)> listener);

    struct Record {
        int initCalls = 0;
        int activateCalls = 0;
        int logInCalls = 0;
        int logOutCalls = 0;
        int refreshCalls = 0;
        int profileFetches = 0;
        bool webViewOnly = false;
        std::vector<std::string> permissions;  // of the last log-in
        std::vector<std::string> graphQueries;
    };
    static const Record& Calls();
    static void ResetForTests();

private:
    static void ApplyPendingLogOut();
};

}  // namespace platform
