/*
 * Plays a social-login SDK from one unlocked State, so calls belong on one thread. The scripting
 * calls set the answers beforehand, and the SDK calls read them, update the single session and run
 * the callback before returning, except for a deferred Init, which waits for ReportInit. Nothing
 * ticks: a delayed log-out is only a deadline, applied when IsLoggedIn is next asked, directly or
 * through the user id, token and graph calls. App events share the State but do not depend on the
 * session.
 */
#include "platform/social/SocialLoginSdk.h"

#include <charconv>
#include <utility>

#include "engine/Json.h"
#include "engine/RunReset.h"
#include "engine/Text.h"
#include "engine/Time.h"

namespace platform {

namespace {
struct Session {
    SocialLoginSdk::Account account;
    std::string secret;  // the token's own credential part
};

struct State {
    bool available = false;
    bool initialized = false;
    bool deferInit = false;
    bool failInit = false;
    std::vector<SocialLoginSdk::AppEvent> appEvents;
    std::function<void(const SocialLoginSdk::AppEvent&)> appEventListener;
    SocialLoginSdk::InitCallback pendingInit;
    SocialLoginSdk::Outcome outcome = SocialLoginSdk::Outcome::Error;
    SocialLoginSdk::Account scripted;
    std::string scriptedError;
    std::optional<Session> session;
    float logOutDelay = 0;
    // Engine time at which the open session ends; empty while no log-out is pending. Whatever
    // opens a new session must clear it, or the old deadline would end the new session.
    std::optional<double> logOutAt;
    std::string graphError;
    std::vector<SocialLoginSdk::Account> deviceAccounts;
    size_t deviceAccount = 0;
    bool switchAccount = false;  // the next log-in is the web-view one
    std::function<void(const std::string&)> dialogListener;
    int issued = 0;
    SocialLoginSdk::Record calls;
};

State& S() {
    static State state;
    return state;
}

// The text SetCurrentAccessToken reads back. It needs only "token" and "user_id"; the permissions
// are a fixed list, whatever the log-in asked for.
std::string TokenText(const Session& session) {
    engine::Json token = engine::Json::object();
    token["token"] = session.secret;
    token["user_id"] = session.account.userId;
    token["permissions"] = engine::Json::array({"public_profile", "email"});
    return engine::DumpJson(token);
}

Session NewSession(SocialLoginSdk::Account account) {
    // The account is copied, not moved, because the secret beside it still reads its user id. The
    // counter makes each token differ, even for one account: "tok-7-1", then "tok-7-2".
    return Session{account, "tok-" + account.userId + "-" + std::to_string(++S().issued)};
}
}  // namespace

void SocialLoginSdk::ApplyPendingLogOut() {
    auto& s = S();
    // With a delay of 2 s, a log-out at 10.0 leaves the session open at 11.9 and ends it at the
    // first query from 12.0 on.
    if (s.logOutAt && engine::Time::unscaledTimeAsDouble >= *s.logOutAt) {
        s.logOutAt.reset();
        s.session.reset();
    }
}

bool SocialLoginSdk::IsInitialized() {
    return S().initialized;
}

void SocialLoginSdk::Init(InitCallback onInitComplete) {
    auto& s = S();
    ++s.calls.initCalls;
    if (s.deferInit) {
        // Only one callback is held: a second deferred Init replaces the first.
        s.pendingInit = std::move(onInitComplete);
        return;
    }
    // The callback runs after a failed init too, so a caller has to ask IsInitialized to learn the
    // result.
    s.initialized = !s.failInit;
    if (onInitComplete) onInitComplete();
}

void SocialLoginSdk::ReportInit() {
    auto& s = S();
    s.initialized = !s.failInit;
    // Taken out before it is called, so that a callback which calls Init again can leave a new one
    // pending without it being cleared here.
    auto callback = std::move(s.pendingInit);
    s.pendingInit = nullptr;
    if (callback) callback();
}

void SocialLoginSdk::FailInit(bool fails) {
    S().failInit = fails;
}

void SocialLoginSdk::LogAppEvent(std::string name, std::optional<float> valueToSum,
                                 engine::ValueMap parameters) {
    AppEvent event;
    event.name = std::move(name);
    event.valueToSum = valueToSum;
    event.parameters = std::move(parameters);
    // The list gets a copy and the listener the local event, so a listener that logs another event
    // cannot have its argument moved by the growing list.
    S().appEvents.push_back(event);
    if (S().appEventListener) S().appEventListener(event);
}

void SocialLoginSdk::LogPurchase(engine::Decimal amount, std::string currency, engine::ValueMap parameters) {
    AppEvent event;
    event.kind = AppEvent::Kind::Purchase;
    event.amount = amount;
    event.currency = std::move(currency);
    event.parameters = std::move(parameters);
    S().appEvents.push_back(event);
    if (S().appEventListener) S().appEventListener(event);
}

const std::vector<SocialLoginSdk::AppEvent>& SocialLoginSdk::AppEvents() {
    return S().appEvents;
}

void SocialLoginSdk::SetAppEventListener(std::function<void(const AppEvent&)> listener) {
    S().appEventListener = std::move(listener);
}

std::string SocialLoginSdk::Describe(const AppEvent& event) {
    if (event.kind == AppEvent::Kind::Activate) return "activate";
    std::string text;
    if (event.kind == AppEvent::Kind::Purchase) {
        text = "purchase " + event.amount.ToString() + " " + event.currency;
    } else {
        text = event.name;
        if (event.valueToSum) {
            char buffer[32];
            // Writes the shortest digits that read back as the same float, whatever the locale:
            // 2.5 for "level" gives "level=2.5".
            auto written = std::to_chars(buffer, buffer + sizeof buffer, *event.valueToSum);
            text += "=" + std::string(buffer, written.ptr);
        }
    }
    return text + " " + event.parameters.Describe();
}

void SocialLoginSdk::ActivateApp() {
    AppEvent activation;
    activation.kind = AppEvent::Kind::Activate;
    // Activations go in the same list as events, in order, but the listener is not called for
    // them.
    S().appEvents.push_back(std::move(activation));
    ++S().calls.activateCalls;
}

bool SocialLoginSdk::IsLoggedIn() {
    ApplyPendingLogOut();
    return S().session.has_value();
}

std::optional<std::string> SocialLoginSdk::CurrentUserId() {
    // IsLoggedIn applies a log-out that is due, so the session read below is surely there.
    if (!IsLoggedIn()) return std::nullopt;
    return S().session->account.userId;
}

void SocialLoginSdk::LogInWithReadPermissions(std::vector<std::string> permissions, LogInCallback callback) {
    auto& s = S();
    ++s.calls.logInCalls;
    s.calls.permissions = std::move(permissions);
    LogInResult result;
    // Read and cleared at once: the switch counts for this log-in alone, even if it fails.
    const bool switchAccount = std::exchange(s.switchAccount, false);
    // The order decides: an unavailable SDK refuses first, then device accounts win over the
    // scripted outcome, which matters only while the account list is empty.
    if (!s.available) {
        result.error = NotAvailable;
    } else if (!s.deviceAccounts.empty()) {
        // Steps round the list: with 3 accounts, index 2 goes to (2 + 1) % 3 = 0. A single account
        // stays at 0.
        if (switchAccount) s.deviceAccount = (s.deviceAccount + 1) % s.deviceAccounts.size();
        s.logOutAt.reset();
        s.session = NewSession(s.deviceAccounts[s.deviceAccount]);
    } else if (s.outcome == Outcome::Cancel) {
        result.cancelled = true;
    } else if (s.outcome == Outcome::Error) {
        result.error = s.scriptedError.empty() ? "log-in failed" : s.scriptedError;
    } else {
        s.logOutAt.reset();
        s.session = NewSession(s.scripted);
    }
    engine::Json raw = engine::Json::object();
    raw["cancelled"] = result.cancelled;
    raw["error"] = result.error;
    // The token goes in as a string holding JSON text, not as a nested object, so it can be handed
    // to SetCurrentAccessToken as it is.
    if (s.session) raw["access_token"] = TokenText(*s.session);
    result.rawResult = engine::DumpJson(raw);
    // A cancelled log-in has no error text, so the dialog stays silent. On a failure it speaks
    // before the caller hears of it.
    if (!result.error.empty() && s.dialogListener) s.dialogListener(result.error);
    if (callback) callback(result);
}

void SocialLoginSdk::SetWebViewOnlyLogin() {
    // This flag stays set as a record of the call, while the switch below is used up by the next
    // log-in.
    S().calls.webViewOnly = true;
    S().switchAccount = true;
}

void SocialLoginSdk::LogOut() {
    auto& s = S();
    ++s.calls.logOutCalls;
    // The call is counted even without a session, but then no deadline is set.
    if (!s.session) return;
    if (s.logOutDelay <= 0) {
        s.session.reset();
        s.logOutAt.reset();
    } else {
        s.logOutAt = engine::Time::unscaledTimeAsDouble + s.logOutDelay;
    }
}

void SocialLoginSdk::GraphRequest(std::string query, std::string method, GraphCallback callback) {
    auto& s = S();
    s.calls.graphQueries.push_back(method + " " + query);
    GraphResult result;
    if (!s.graphError.empty())
        result.error = s.graphError;
    else if (!IsLoggedIn())
        result.error = "no session";
    else {
        // A plain search of the whole query: "me?fields=name" fills the name and leaves the e-mail
        // empty, which tells a field not asked for from one that is blank.
        if (query.find("name") != std::string::npos) result.name = s.session->account.name;
        if (query.find("email") != std::string::npos) result.email = s.session->account.email;
    }
    if (callback) callback(result);
}

std::string SocialLoginSdk::CurrentAccessToken() {
    if (!IsLoggedIn()) return {};
    return TokenText(*S().session);
}

bool SocialLoginSdk::SetCurrentAccessToken(const std::string& tokenText) {
    auto parsed = engine::ParseJson(tokenText);
    // Everything is checked before the state is touched, so text that does not read leaves the
    // open session and its deadline alone.
    if (!parsed || !parsed->is_object()) return false;
    auto token = parsed->find("token");
    auto user = parsed->find("user_id");
    if (token == parsed->end() || user == parsed->end() || !token->is_string() || !user->is_string())
        return false;
    auto& s = S();
    // Built aside because the old session is still needed for its profile. For a different user
    // id, name and e-mail stay blank.
    Session session;
    session.secret = token->get<std::string>();
    session.account.userId = user->get<std::string>();
    // The profile comes back with the fetch; keep what is known of the same account.
    if (s.session && s.session->account.userId == session.account.userId)
        session.account = s.session->account;
    s.session = std::move(session);
    s.logOutAt.reset();
    return true;
}

void SocialLoginSdk::FetchProfileForCurrentToken() {
    ++S().calls.profileFetches;
}

void SocialLoginSdk::RefreshCurrentAccessToken() {
    ++S().calls.refreshCalls;
}

void SocialLoginSdk::Configure(bool available) {
    S().available = available;
}

bool SocialLoginSdk::IsAvailable() {
    return S().available;
}

void SocialLoginSdk::DeferInit(bool deferred) {
    S().deferInit = deferred;
}

void SocialLoginSdk::ScriptLogIn(Outcome outcome, Account account, std::string error) {
    auto& s = S();
    s.outcome = outcome;
    s.scripted = std::move(account);
    s.scriptedError = std::move(error);
}

void SocialLoginSdk::SetSession(Account account) {
    S().session = NewSession(std::move(account));
    S().logOutAt.reset();
}

void SocialLoginSdk::SetLogOutDelay(float seconds) {
    S().logOutDelay = seconds;
}

void SocialLoginSdk::FailGraph(std::string error) {
    S().graphError = std::move(error);
}

void SocialLoginSdk::SetDeviceAccounts(std::vector<Account> accounts) {
    auto& s = S();
    // Set even for an empty list; log-ins then follow the scripted outcome.
    s.available = true;
    s.deviceAccounts = std::move(accounts);
    // Starts at the first account again, as the old index might lie beyond a shorter list.
    s.deviceAccount = 0;
}

std::optional<SocialLoginSdk::Account> SocialLoginSdk::AccountFromText(const std::string& text) {
    Account account;
    std::string name = text;
    if (const size_t open = text.find('<'); open != std::string::npos) {
        const size_t close = text.find('>', open);
        // Without a closing ">" the rest of the text is the e-mail. "Ann Lee <E>" gives the e-mail
        // "E" and, once trimmed, the name "Ann Lee".
        account.email =
            text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        name = text.substr(0, open);
    }
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!name.empty() && blank(name.back())) name.pop_back();
    while (!name.empty() && blank(name.front())) name.erase(name.begin());
    // Checked after trimming, so blanks alone, or an e-mail with no name before it, give no
    // account.
    if (name.empty()) return std::nullopt;
    account.name = name;
    // The id keeps the name's letters and digits, ASCII lower-cased, runs of anything else as one "-".
    account.userId = "local-";
    // Set while skipping other characters; the "-" is written only when a kept one follows, so
    // none trails. The prefix's own "-" stops a second one at the start. "J. R. Roe!" becomes
    // "local-j-r-roe".
    bool gap = false;
    for (char c : name) {
        // The bytes of other letters are kept as they are.
        if (engine::IsAsciiLetterOrDigit(c) || static_cast<unsigned char>(c) >= 0x80) {
            if (gap && account.userId.back() != '-') account.userId += '-';
            account.userId += engine::ToLowerAscii(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return account;
}

void SocialLoginSdk::SetDialogListener(std::function<void(const std::string&)> listener) {
    S().dialogListener = std::move(listener);
}

const SocialLoginSdk::Record& SocialLoginSdk::Calls() {
    return S().calls;
}

void SocialLoginSdk::ResetForTests() {
    // Drops the listeners and a pending init callback too, and restarts the token counter, so the
    // same script yields the same tokens again.
    S() = State{};
}

}  // namespace platform

namespace {
const engine::RunReset runReset("platform::SocialLoginSdk", engine::ResetStage::Platform,
                                &platform::SocialLoginSdk::ResetForTests);
}  // namespace
