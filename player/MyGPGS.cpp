/*
 * Signs the player in to the games service and reports achievements through it. Start reports at
 * once when already signed in; otherwise it may begin a sign-in, interactive or silent. Every
 * sign-in goes through Authenticate and its answer reaches OnSignIn, which on success runs the
 * waiting callback, updates the button and reports the stored chapters. Update compares the
 * service's state with authed and writes GP_GS when they differ, so a change made elsewhere is
 * recorded too.
 */
#include "player/MyGPGS.h"

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "platform/gamesservice/GamesService.h"
#include "player/MyGPGSBtn.h"

using Service = platform::GamesService;

engine::Ref<MyGPGS> MyGPGS::Instance;

namespace {
std::string Flag(bool b) {
    return b ? "True" : "False";
}

int StoredChapter() {
    return MyPlayerPrefs::GetInt(KorvPlayerPrefs::PLAYER_CHAPTER, 0);
}
}  // namespace

void MyGPGS::Start() {
    // Read into a member here because authed starts true: the first Update without a sign-in
    // writes 0 over the preference.
    SilentLoginMaybeAvailable = MyPlayerPrefs::GetInt(KorvPlayerPrefs::GP_GS, 0) == 1;
    const int already = MyPlayerPrefs::GetInt(KorvPlayerPrefs::GP_GS_ALREADY, 0);
    if (ConsoleLog::EnableVerboseLogs()) {
        engine::Debug::Log("GPGS Start MyGPGS authenticated?" + Flag(Service::IsAuthenticated()));
        engine::Debug::Log("GPGS Start MyGPGS gpgs_SilentLoginMaybeAvailable?" +
                           Flag(SilentLoginMaybeAvailable));
        engine::Debug::Log("GPGS Start MyGPGS gpgs_already2?" + std::to_string(already));
    }
    if (Service::IsAuthenticated()) {
        UnlockChapter(StoredChapter());
    } else if (already == 0) {
        SignIn(nullptr);
        if (ConsoleLog::EnableVerboseLogs()) engine::Debug::Log("GPGS Start MyGPGS auto once");
        // Set whatever the answer turns out to be, so a refused sign-in is not started
        // automatically again at the next launch.
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::GP_GS_ALREADY, 1);
    } else if (SilentLoginMaybeAvailable) {
        Authenticate(true, nullptr);
    }
    if (!Instance)
        Instance = this;
    else if (Instance.get() != this)
        engine::GameObject::Destroy(gameObject());
}

void MyGPGS::Update() {
    const bool now = Service::IsAuthenticated();
    if (authed && !now) {
        authed = false;
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::GP_GS, 0);
    } else if (!authed && now) {
        authed = true;
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::GP_GS, 1);
    }
}

void MyGPGS::SignIn(CallbackEventHandler onSuccess) {
    Authenticate(false, std::move(onSuccess));
}

void MyGPGS::Authenticate(bool silent, CallbackEventHandler onSuccess) {
    // One slot serves every sign-in: a new call replaces a callback that is still waiting, and a
    // null one clears it.
    callback = std::move(onSuccess);
    engine::Ref<MyGPGS> self(this);
    Service::Authenticate(silent, [self](bool success, const std::string& message) {
        if (self) self->OnSignIn(success, message);
    });
}

void MyGPGS::SetButtonSignedIn(bool signedIn) {
    MyGPGSBtn* button = MyGPGSBtn::GetInstance();
    if (!button) return;
    if (button->textLabel)
        button->textLabel->text = i18n::GetInstance()->getTranslation(signedIn ? "DISCONNECT" : "CONNECT");
    if (button->listBtn) button->listBtn->SetActive(signedIn);
}

void MyGPGS::OnSignIn(bool success, const std::string& message) {
    if (ConsoleLog::EnableWarningLogs())
        engine::Debug::LogWarning("GPGS Authenticate : " + Flag(success) + " " + message);
    if (success) {
        // Moved out and cleared before it runs, so a callback that starts another sign-in can
        // store its own without losing it here.
        CallbackEventHandler done = std::move(callback);
        callback = nullptr;
        if (done) done();
        SetButtonSignedIn(true);
        UnlockChapter(StoredChapter());
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::GP_GS, 1);
    } else {
        callback = nullptr;
        SetButtonSignedIn(false);
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::GP_GS, 0);
    }
}

void MyGPGS::SignOut() {
    Service::SignOut();
    SetButtonSignedIn(false);
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::GP_GS, 0);
}

void MyGPGS::UnlockChapter(int ch) {
    // With ch 4, last is 3 and chapters 1 to 3 are reported; with 0 (nothing stored) or 1 the loop
    // does not run. One report that may sign in is enough, because OnSignIn calls this method
    // again for the stored chapter.
    const int last = std::min(ch - 1, static_cast<int>(ChapterAchievements.size()));
    for (int k = 1; k <= last; ++k)
        UnlockAchievement(ChapterAchievements[k - 1], 100, k == 1 && SilentLoginMaybeAvailable);
}

void MyGPGS::UnlockAchievement(std::string id, double progress, bool forceAuthenticate) {
    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log("UnlockAchievement 1 " + id + " " + std::to_string(progress));
    if (Service::IsAuthenticated()) {
        if (ConsoleLog::EnableVerboseLogs()) engine::Debug::Log("UnlockAchievement authenticated");
        Service::ReportProgress(id, progress, [](bool ok) {
            if (ConsoleLog::EnableErrorLogs()) engine::Debug::LogError("GPGS Unlock success:" + Flag(ok));
        });
        return;
    }
    if (ConsoleLog::EnableVerboseLogs()) engine::Debug::Log("UnlockAchievement !authenticated");
    if (!forceAuthenticate) return;
    engine::Ref<MyGPGS> self(this);
    // The second try passes false, so it cannot start a further sign-in if the service still
    // answers signed out.
    SignIn([self, id, progress] {
        if (self) self->UnlockAchievement(id, progress, false);
    });
}

void MyGPGS::ShowAchievements() {
    if (Service::IsAuthenticated()) {
        Service::ShowAchievementsUI();
        return;
    }
    SignIn([] { Service::ShowAchievementsUI(); });
}

void MyGPGS::ProgressScreenshot() {
    // The count is stored whether signed in or not, and the report carries the total: the third
    // screenshot sends 30, the tenth 100.
    const int count = MyPlayerPrefs::GetInt(KorvPlayerPrefs::PLAYER_NB_SCREENSHOTS, 0) + 1;
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_NB_SCREENSHOTS, count);
    UnlockAchievement(ScreenshotAchievement, count * 10.0, false);
}

void MyGPGS::IncrementEvent(std::string eventId) {
    Service::IncrementEvent(eventId, 1);
}
