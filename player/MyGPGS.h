#pragma once
// The games-service session: a one-time automatic sign-in on the first run, a silent sign-in
// later when the last one succeeded, chapter achievements and the achievements list. The
// silent-sign-in preference mirrors the service's sign-in state.
#include <array>
#include <functional>
#include <string>

#include "engine/Object.h"
#include "framework/KorvMono.h"

class MyGPGS : public KorvMono {
public:
    using CallbackEventHandler = std::function<void()>;

    // Entry k - 1 is the achievement for finishing chapter k.
    static constexpr std::array<const char*, 11> ChapterAchievements = {
        "achievement_chapter_1", "achievement_chapter_2",  "achievement_chapter_3", "achievement_chapter_4",
        "achievement_chapter_5", "achievement_chapter_6",  "achievement_chapter_7", "achievement_chapter_8",
        "achievement_chapter_9", "achievement_chapter_10", "achievement_chapter_11"};
    static constexpr const char* ScreenshotAchievement = "achievement_screenshots";

    static engine::Ref<MyGPGS> Instance;
    CallbackEventHandler callback;
    bool SilentLoginMaybeAvailable = false;
    bool authed = true;

    static MyGPGS* GetInstance() { return Instance.get(); }

    void SignIn(CallbackEventHandler onSuccess);
    void SignOut();
    // Reports chapters 1 to min(ch - 1, 11) as done; only the first report may sign in.
    void UnlockChapter(int ch);
    void UnlockAchievement(std::string id, double progress, bool forceAuthenticate);
    void ShowAchievements();
    void ProgressScreenshot();
    void IncrementEvent(std::string eventId);

protected:
    void Start() override;
    void Update() override;

private:
    void Authenticate(bool silent, CallbackEventHandler onSuccess);
    void OnSignIn(bool success, const std::string& message);
    static void SetButtonSignedIn(bool signedIn);
};
