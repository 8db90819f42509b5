#pragma once
// Stand-in for the games service: sign-in (interactive or silent), sign-out, achievement
// progress, the achievements list and events. Unless configured, every sign-in fails with
// NotAvailable. Results are delivered inside the call; a test may hold sign-ins and answer them
// later (HoldSignIns / FinishSignIn).
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

class GamesService {
public:
    static constexpr const char* NotAvailable = "not available on this device";
    using SignInCallback = std::function<void(bool success, const std::string& message)>;
    using ReportCallback = std::function<void(bool success)>;

    static bool IsAuthenticated();
    // silent: no dialog; fails at once unless a silent sign-in is possible.
    static void Authenticate(bool silent, SignInCallback callback);
    static void SignOut();
    static void ReportProgress(const std::string& achievementId, double percent, ReportCallback callback);
    static void ShowAchievementsUI();
    static void IncrementEvent(const std::string& eventId, int steps);

    // ---- configuration and scripting ----
    static void Configure(bool available);
    // Outcome of the next sign-ins (true by default once available).
    static void ScriptSignIn(bool succeeds, std::string message = {});
    static void HoldSignIns(bool hold);
    // Answers the held sign-ins with the scripted outcome.
    static void FinishSignIn();
    // Signs the player out from outside the game (the service's own settings).
    static void DropSession();

    struct Record {
        int signIns = 0;
        int silentSignIns = 0;
        int signOuts = 0;
        int achievementsShown = 0;
        std::vector<std::pair<std::string, double>> reports;
        std::map<std::string, int> events;
    };
    static const Record& Calls();
    static void ResetForTests();
};

}  // namespace platform
