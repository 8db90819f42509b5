/*
 * Plays a sign-in service from one shared state: scripted outcome, current session, held callbacks
 * and a record of calls. A sign-in is counted first, then either answered inside the call or
 * queued until FinishSignIn. Both ways end in Answer, which reads the script at that moment, so
 * changing it while sign-ins are held changes their result.
 */
#include "platform/gamesservice/GamesService.h"

#include <optional>

#include "engine/RunReset.h"

namespace platform {

namespace {
struct State {
    bool available = false;
    bool authenticated = false;
    bool succeeds = true;
    std::string message;
    bool hold = false;
    std::vector<GamesService::SignInCallback> held;
    GamesService::Record calls;
};

State& S() {
    static State state;
    return state;
}

void Answer(const GamesService::SignInCallback& callback) {
    auto& s = S();
    bool ok = s.available && s.succeeds;
    std::string message = !s.available ? GamesService::NotAvailable : s.message;
    // Stored before the callback runs, so IsAuthenticated already agrees with the result there. A
    // failed sign-in also ends an earlier session.
    s.authenticated = ok;
    if (callback) callback(ok, message);
}
}  // namespace

bool GamesService::IsAuthenticated() {
    return S().authenticated;
}

void GamesService::Authenticate(bool silent, SignInCallback callback) {
    auto& s = S();
    ++(silent ? s.calls.silentSignIns : s.calls.signIns);
    if (s.hold) {
        s.held.push_back(std::move(callback));
        return;
    }
    Answer(callback);
}

void GamesService::SignOut() {
    ++S().calls.signOuts;
    S().authenticated = false;
}

void GamesService::ReportProgress(const std::string& achievementId, double percent, ReportCallback callback) {
    auto& s = S();
    // Recorded even when signed out; the callback's success flag is what tells the two cases
    // apart.
    s.calls.reports.emplace_back(achievementId, percent);
    if (callback) callback(s.authenticated);
}

void GamesService::ShowAchievementsUI() {
    if (S().authenticated) ++S().calls.achievementsShown;
}

void GamesService::IncrementEvent(const std::string& eventId, int steps) {
    S().calls.events[eventId] += steps;
}

void GamesService::Configure(bool available) {
    S().available = available;
}

void GamesService::ScriptSignIn(bool succeeds, std::string message) {
    S().succeeds = succeeds;
    S().message = std::move(message);
}

void GamesService::HoldSignIns(bool hold) {
    S().hold = hold;
}

void GamesService::FinishSignIn() {
    // The list is moved out first: a callback that signs in again while holding is on joins a new
    // queue and waits for the next FinishSignIn.
    auto held = std::move(S().held);
    S().held.clear();
    for (auto& callback : held) Answer(callback);
}

void GamesService::DropSession() {
    S().authenticated = false;
}

const GamesService::Record& GamesService::Calls() {
    return S().calls;
}

void GamesService::ResetForTests() {
    // Callbacks still held are dropped without an answer.
    S() = State{};
}

}  // namespace platform

namespace {
const engine::RunReset runReset("platform::GamesService", engine::ResetStage::Platform,
                                &platform::GamesService::ResetForTests);
}  // namespace
