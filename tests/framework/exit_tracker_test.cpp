// Play time and the stop and resume reports of the exit tracker, on the stepped clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTest.h"
#include "TempDir.h"
#include "ValueMapJson.h"
#include "engine/PlayerPrefs.h"
#include "framework/ExitTracker.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "platform/javabridge/JavaBridge.h"
#include "player/Joueur.h"
#include "services/tracking/TrackingService.h"

using namespace engine;

namespace {
struct Probe : Tracker {
    std::vector<std::string>* sent = nullptr;
    void Init() override { SetAsInitialized(); }
    void TrackCustomEvent(const std::string& name, const TrackingParameters& parameters, bool energy,
                          bool progress) override {
        if (name.rfind("mobile.", 0) != 0) return;
        sent->push_back(name + (energy ? "+energy" : "") + (progress ? "+progress" : "") + " " +
                        testsupport::ToJson(parameters).dump());
    }
};

constexpr const char* kSceneWithTracker = "ExitTrackerTest.Home";
constexpr const char* kSceneWithout = "ExitTrackerTest.Story";

std::string Stop(int session, int total, int paying = 0) {
    return "mobile.stop+energy+progress {\"isPayingSession\":" + std::to_string(paying) +
           ",\"stopCause\":\"app_closed\",\"totalPlaytime\":" + std::to_string(total) +
           ",\"sessionPlaytime\":" + std::to_string(session) + "}";
}
}  // namespace

class ExitTrackerTest : public testsupport::GameTest {
protected:
    std::vector<std::string> sent;

    void SetUp() override {
        GameTest::SetUp();
        SceneManager::RegisterScene(kSceneWithTracker, [](Scene&) {
            GameObject::Create("ExitTracker")->AddComponent<ExitTracker>();
        });
        SceneManager::RegisterScene(kSceneWithout, [](Scene&) {});
        // The analytics service outlives the scenes, so every report is seen.
        auto* go = GameObject::Create("TrackingService");
        GameObject::DontDestroyOnLoad(go);
        auto* service = go->AddComponent<TrackingService>();
        auto* probe = GameObject::Create("Probe", go->transform())->AddComponent<Probe>();
        probe->sent = &sent;
        service->_trackersList = {probe};
    }

    // Loads the scene with the tracker between frames, so it starts counting with the next one.
    void Wake() { ASSERT_TRUE(SceneManager::LoadSceneImmediate(kSceneWithTracker)); }
    static int Total() { return MyPlayerPrefs::GetInt(KorvPlayerPrefs::PLAYER_TOTAL_PLAYTIME); }
};

TEST_F(ExitTrackerTest, EachPauseReportsOnlyWhatWasPlayedSinceTheLastStop) {
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_TOTAL_PLAYTIME, 1000);
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_PAYING_SESSION, 1);
    Wake();
    Engine::StepSeconds(100, 0.5);
    Application::SetPaused(true);
    EXPECT_EQ(Total(), 1100);
    // No frames run in the background.
    Application::SetPaused(false);
    Engine::StepSeconds(50, 0.5);
    Application::SetPaused(true);
    EXPECT_EQ(Total(), 1150);
    EXPECT_EQ(sent, (std::vector<std::string>{Stop(100, 1100, 1), Stop(50, 1150, 1)}));
}

TEST_F(ExitTrackerTest, PlayTimeKeepsCountingAcrossSceneChanges) {
    Wake();
    Engine::StepSeconds(30, 0.5);
    SceneManager::LoadScene(kSceneWithout);  // takes effect at the start of the next frame
    Engine::StepSeconds(40, 0.5);
    SceneManager::LoadScene(kSceneWithTracker);  // back home: the tracker there stands aside
    Engine::StepSeconds(20, 0.5);
    ASSERT_TRUE(SceneManager::LoadSceneImmediate(kSceneWithout));
    Engine::StepSeconds(10, 0.5);
    Application::SetPaused(true);
    EXPECT_EQ(sent, std::vector<std::string>{Stop(100, 100)});
    EXPECT_EQ(Total(), 100);
}

TEST_F(ExitTrackerTest, SessionTimeIsTruncatedToWholeSeconds) {
    Wake();
    Engine::StepSeconds(0.9, 0.3);
    Application::SetPaused(true);
    Application::SetPaused(false);
    Engine::StepSeconds(2.7, 0.3);
    Application::SetPaused(true);
    EXPECT_EQ(sent, (std::vector<std::string>{Stop(0, 0), Stop(2, 2)}));
}

TEST_F(ExitTrackerTest, ResumeSendsMobileStartOnlyWithAPlayerSession) {
    Wake();
    Engine::StepSeconds(5, 0.5);
    Application::SetFocused(false);  // focus alone is neither a stop nor a resume
    Application::SetFocused(true);
    EXPECT_TRUE(sent.empty());
    Application::SetPaused(true);
    Application::SetPaused(false);  // home scene: no session yet
    ASSERT_EQ(sent.size(), 1u);
    Joueur::GetInstance();  // a stand-in session that never connects does not count
    Application::SetPaused(false);
    EXPECT_EQ(sent.size(), 1u);

    GameObject::Create("Joueur")->AddComponent<Joueur>();
    Application::SetPaused(false);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].rfind("mobile.start ", 0), 0u) << sent[1] << ": without energy and position";
}

TEST_F(ExitTrackerTest, QuitAfterAPauseAddsOnlyTheTimeSinceThePause) {
    Wake();
    Engine::StepSeconds(10, 0.5);
    Application::SetPaused(true);
    Application::SetPaused(false);
    Engine::StepSeconds(7, 0.5);
    Application::Quit();
    EXPECT_EQ(Total(), 17);
    EXPECT_EQ(sent.back(), Stop(7, 17));
}

// The platform's exit call ends the run through the quit path: one stop report, settings saved.
TEST_F(ExitTrackerTest, PlatformExitTakesTheQuitPathOnce) {
    testsupport::TempDir dir;
    PlayerPrefs::SetDataFolder(dir.Path());
    Wake();
    Engine::StepSeconds(12, 0.5);
    platform::JavaBridge::CallStatic("java.lang.System", "exit", {0});
    EXPECT_TRUE(Application::QuitRequested());
    Application::Quit();
    platform::JavaBridge::CallStatic("java.lang.System", "exit", {0});
    EXPECT_EQ(sent, std::vector<std::string>{Stop(12, 12)});

    PlayerPrefs::SetDataFolder(dir.Path());  // drops memory, reads the saved file back
    EXPECT_EQ(Total(), 12);
}
