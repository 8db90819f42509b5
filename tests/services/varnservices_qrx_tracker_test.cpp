// The publisher tracker over the native services library the build makes: its states, the send
// loop, the unsent events kept across sign-ins and runs, the connection report and its identity.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "GameTest.h"
#include "InProcessGameServer.h"
#include "TempDir.h"
#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "framework/Config.h"
#include "framework/KorvPlayerPrefs.h"
#include "platform/javabridge/JavaBridge.h"
#include "services/tracking/VarnServicesQRXTracker.h"
#include "services/varnservices/VarnServicesControl.h"

using engine::Engine;
using engine::GameObject;
using engine::PlayerPrefs;
using VarnServices::Control;

namespace {
// Order and repeats are kept, so one comparison with an expected list checks which events arrived,
// how often and in what sequence. Payloads are dropped.
std::vector<std::string> Names(const std::vector<Control::Delivery>& deliveries) {
    std::vector<std::string> names;
    for (const auto& d : deliveries) names.push_back(d.name);
    return names;
}
std::vector<std::string> PushNames() {
    std::vector<std::string> names;
    for (const auto& p : Control::Pushes()) names.push_back(p.name);
    return names;
}
// Matches by prefix, so "createSession" counts calls whatever parameters follow, while
// "changeState 2" counts just those with that argument. The comparison adds 0 or 1 per recorded
// call.
size_t CountCalls(const std::string& prefix) {
    size_t n = 0;
    for (const auto& c : Control::Calls()) n += c.starts_with(prefix);
    return n;
}
// The default text tells a missing key from one that holds an empty string, which a plain read
// would not.
std::string Stored() {
    return PlayerPrefs::GetString(KorvPlayerPrefs::EVENT_UNSET, "<absent>");
}
}  // namespace

// Drives a real tracker against the scripted native library. A test scripts the library and
// creates the tracker with Make, starts it with Init, advances game time with the engine's steps,
// then reads what reached the library from Control. Results that come from worker threads need a
// wait in wall time instead, through AwaitOutside or UntilCalls.
class VarnServicesQRXTrackerTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The setting is static and shared by all trackers. Zero removes the pause between a
        // worker's polls, so results arrive quickly in wall time; tests that depend on a slow or
        // endless wait raise it themselves.
        VarnServicesQRXTracker::UnsentPollInterval = std::chrono::milliseconds(0);
    }
    void TearDown() override {
        GameTest::TearDown();  // joins any worker still reading the two settings
        VarnServicesQRXTracker::UnsentPollInterval = std::chrono::milliseconds(100);
        VarnServicesQRXTracker::UnsentPollLimit = 600;
    }
    // The script is set before AddComponent because adding the component already runs the creation
    // step, which talks to the library. The settings are linked after that step, so it runs
    // without them, and a test can still change them until it calls Init.
    VarnServicesQRXTracker* Make(const std::string& script, bool withSettings = true,
                                 std::string appId = "app-guid") {
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function has to return the tracker.
        EXPECT_TRUE(Control::Script(script, &error)) << error;
        auto* t = GameObject::Create("Publisher")->AddComponent<VarnServicesQRXTracker>();
        if (withSettings) {
            t->_settings = std::make_shared<VarnServicesQRXAsset>();
            t->_settings->_appIds._androidKey = std::move(appId);
            t->_settings->gameSKU._androidKey = "sku";
        }
        // Subscribed before any test calls Init, so a ready report raised inside Init is counted
        // too. The handler writes to the fixture, which must outlive the tracker.
        t->OnInitializedEvent() += [this](IInitializable*) { ++reports; };
        return t;
    }
    // The number ends up in the payload, so Raise(t, "faq", 4) is pushed as {"n":4} and a test can
    // tell apart events that share a name.
    void Raise(VarnServicesQRXTracker* t, const std::string& name, int n) {
        t->TrackCustomEvent(name, {{"n", n}}, false, false);
    }
    // Frames of no game time until a worker's unsent-events result has come back: it comes in
    // wall time, from a thread, and the tracker's timers must not move meanwhile.
    bool UntilCalls(const std::string& prefix, size_t count) {
        // At least, not exactly: the count may step past the target between two looks, and an
        // equality test would then wait in vain.
        return AwaitOutside([&] { return CountCalls(prefix) >= count; });
    }
    int reports = 0;
};

// Runs every start outcome through the same steps: ready inside Init or within three frames, the
// log line that names the outcome, whether a custom event is queued, and whether time alone pushes
// it.
TEST_F(VarnServicesQRXTrackerTest, EachStartReportsReadyOnceAndOnlyASessionSends) {
    struct Case {
        const char* name;
        std::string script;
        bool settings;
        std::string appId;
        bool readyInInit;  // else ready after some frames
        bool loggedIn;
        bool queues;  // a custom event enters the queue
        const char* line;
    };
    // The first three cases stop before a queue exists. A refused configuration reports ready at
    // once without a session yet still queues, while "configure 5" carries on to a sign-in. An
    // attempt with polls is answered in a later frame, so Init returns before the ready report.
    const Case cases[] = {
        {"library missing", "library missing", true, "app-guid", true, false, false,
         "varnservices could not be found"},
        {"no settings", "", false, "", true, false, false, "no settings has been found"},
        {"no application id", "", true, "", true, false, false, "no AppId found"},
        {"configuration refused", "configure 1", true, "app-guid", true, false, true,
         "Error while configuring SDK"},
        {"sku missing goes on", "configure 5", true, "app-guid", true, true, true, "Login successful"},
        {"signed in", "attempt success polls 2", true, "app-guid", false, true, true, "Login successful"},
        {"refused with details", "attempt failure 3 40 auth.cpp denied by peer polls 1", true, "app-guid",
         false, false, true, "Login failed with error: denied by peer - 3 - auth.cpp - 40"},
        {"refused without details", "attempt failure-silent polls 1", true, "app-guid", false, false, true,
         "Facade Create Session failed: no error found"},
    };
    // Engine, bridge, library, report count and log all start afresh, since a loaded library, a
    // recorded push or an old log line from the previous case would satisfy or spoil the checks of
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        platform::JavaBridge::ResetForTests();
        Control::ResetForTests();
        reports = 0;
        log.Clear();
        auto* t = Make(c.script, c.settings, c.appId);
        EXPECT_EQ(t->GetTrackerType(), TrackerType::VARNOK_QRX);
        t->Init();
        EXPECT_EQ(reports, c.readyInInit ? 1 : 0);
        Engine::StepFrames(3);
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(t->_isLoggedIn, c.loggedIn);
        EXPECT_TRUE(log.Contains(c.line)) << log.All();
        Raise(t, "story.step", 1);
        // has_value comes first because the early failures never make the queue, and reading an
        // empty optional is undefined. Where there is a queue, the event is still in it: the next
        // send is up to five seconds away.
        EXPECT_EQ(t->_localEventsList.has_value() && t->_localEventsList->size() == 1, c.queues);
        // Six seconds is past the five-second send and short of the ten-second retry, so a refused
        // case cannot gain a second session here. Its queue was empty when the refusal flushed it,
        // so its event has not been pushed.
        Engine::StepSeconds(6);
        EXPECT_EQ(PushNames().empty(), !c.loggedIn) << "only a session's tick pushes";
        t->Init();
        EXPECT_EQ(reports, 1) << "never a second time";
    }
}

// Checks the exact text handed to the library and the order of the three opening calls:
// initialise, configure, create the session.
TEST_F(VarnServicesQRXTrackerTest, ConfiguresWithTheIdentityTheEventTypesAndTheGameStartReport) {
    platform::JavaBridge::SetInstalledPackage("com.brisel.quendal", 1700000000123);
    engine::Application::version = "4.5.6";
    auto* t = Make("");
    t->_settings->gameVersion = VarnServicesQRXAsset::GameVersion::FULL;
    t->_settings->subVersion = VarnServicesQRXAsset::SubVersion::WORLD_LAUNCH;
    t->Init();
    const auto calls = Control::Calls();
    // Fatal on purpose: the indexed reads below would run off the end of a shorter list.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "initializeSdk");
    const std::string& configure = calls[1];
    // Searched for as one piece, so the order of the event types counts. The space after
    // "sidelark.stop" closes the list, and an extra type at its end would fail the test.
    EXPECT_NE(
        configure.find("app=app-guid build=PROD version=Full sku=sku access=0 types=game.start,player.start,"
                       "player.info,mobile.start,mobile.stop,player.iap,game.consentpopup_display,"
                       "game.consentpopup,player.authentication,player.contentDownload,game.cs,game.cp,"
                       "ad.start,ad.finished,story.choice,story.step,popup.energy_display,"
                       "secretScene.opening,secretScene.purchase,faq,chapter.replay,sidelark.start,"
                       "sidelark.stop "),
        std::string::npos)
        << configure;
    // The operating system is read from the device so that the text fits the machine running the
    // test. The install date must come through in full, all thirteen digits, as a JSON number
    // without quotes.
    EXPECT_NE(configure.find("start={\"osVersion\":\"" + engine::Device::OperatingSystem() +
                             "\",\"hardware\":\"Linux PC\",\"providerAuth\":\"SilentLogin\",\"playerID\":"
                             "\"NOT_DEFINED\",\"subVersion\":\"WorldLaunch\",\"installDate\":1700000000123,"
                             "\"buildVersionNumber\":\"4.5.6\"}"),
              std::string::npos)
        << configure;
    EXPECT_EQ(calls[2], "createSession playerStart={\"playerProgress\":\"Null\"} previous=0");
    EXPECT_TRUE(log.Contains("VarnServices SDK init done: 1")) << log.All();
}

TEST_F(VarnServicesQRXTrackerTest, TestBuildsAndUnknownPackagesGiveTheDevIdentity) {
    engine::Application::version = "4.5.6";
    auto* full = Make("");
    full->_settings->gameVersion = VarnServicesQRXAsset::GameVersion::FULL;
    EXPECT_EQ(full->GetBuildId(), "PROD");
    EXPECT_EQ(full->GetGameVersion(), "Full");
    EXPECT_EQ(VarnServicesQRXTracker::GetTimeStampInstallDate(), -1) << "package unknown";
    // A different route to the same -1: above, the package was unknown; here the Java method that
    // leads to it is gone, and the call must still return instead of throwing.
    platform::JavaBridge::RemoveMember("android.app.Activity", "getApplicationContext");
    EXPECT_EQ(VarnServicesQRXTracker::GetTimeStampInstallDate(), -1) << "no application context";

    // A test build overrides the linked settings: the build id turns from "PROD" into the
    // application version, and the game version is "Dev" although the asset says FULL.
    settings->testBuild = true;
    auto* dev = Make("");
    dev->_settings->gameVersion = VarnServicesQRXAsset::GameVersion::FULL;  // linked after creation
    EXPECT_EQ(dev->GetBuildId(), "4.5.6");
    EXPECT_EQ(dev->GetGameVersion(), "Dev");
}

// Follows events raised before the queue exists, during sign-in and after it. The first is lost;
// the others wait together and leave in one batch.
TEST_F(VarnServicesQRXTrackerTest, QueuedEventsGoOutEveryFiveSecondsInRaiseOrder) {
    auto* t = Make("attempt success polls 3");
    Raise(t, "dropped", 0);  // before the configuration made the queue
    t->Init();
    Raise(t, "story.step", 1);  // while signing in
    // The attempt answers after three polls, so four frames are enough to be signed in.
    Engine::StepFrames(4);
    ASSERT_TRUE(t->_isLoggedIn);
    Raise(t, "story.choice", 2);
    Raise(t, "story.step", 3);
    // 4.9 seconds stay short of the five-second send, and the 0.2 that follow cross it. Checking
    // on both sides pins the interval and shows that sign-in itself pushes nothing.
    Engine::StepSeconds(4.9);
    EXPECT_TRUE(Control::Pushes().empty()) << "not one by one";
    Engine::StepSeconds(0.2);
    EXPECT_EQ(Control::Pushes(), (std::vector<Control::Push>{{"story.step", "{\"n\":1}", 0},
                                                             {"story.choice", "{\"n\":2}", 0},
                                                             {"story.step", "{\"n\":3}", 0}}));
    EXPECT_TRUE(t->_localEventsList->empty());
    Raise(t, "faq", 4);
    Engine::StepSeconds(5);
    // The recorded pushes add up over the test: three from the first send and one from the second.
    // A queue that was not emptied would send the first three again.
    EXPECT_EQ(PushNames().size(), 4u);
    EXPECT_EQ(Names(Control::Deliveries()),
              (std::vector<std::string>{"story.step", "story.choice", "story.step", "faq"}));
}

TEST_F(VarnServicesQRXTrackerTest, SignInTakesTheStoredEventsAndARefusedPushIsStoredAgain) {
    // One stored event per line: an id, the event name and its JSON, separated by tabs and ended
    // by a newline.
    PlayerPrefs::SetString(KorvPlayerPrefs::EVENT_UNSET, "old-1\tgame.cs\t{\"from\":\"last run\"}\n");
    auto* t = Make("push 1");
    t->Init();
    EXPECT_TRUE(t->_isLoggedIn);
    EXPECT_EQ(Stored(), "<absent>") << "taken by the session";
    // The stored event is delivered by the sign-in without being recorded as a push, which is why
    // exactly one push is expected after the next send.
    EXPECT_EQ(Control::Deliveries(),
              (std::vector<Control::Delivery>{{"game.cs", "{\"from\":\"last run\"}"}}));

    Raise(t, "story.step", 1);
    Engine::StepSeconds(5.1);
    ASSERT_EQ(Control::Pushes().size(), 1u);
    EXPECT_EQ(Control::Pushes()[0].result, 1);
    // The refused event returns through the library's unsent events, read by a worker, so its
    // arrival in the preferences is awaited in wall time.
    ASSERT_TRUE(AwaitOutside([] { return PlayerPrefs::HasKey(KorvPlayerPrefs::EVENT_UNSET); }));
    EXPECT_NE(Stored().find("story.step\t{\"n\":1}"), std::string::npos) << Stored();
    EXPECT_TRUE(t->_localEventsList->empty()) << "cleared whatever the results";
}

// Traces one event through a failed sign-in: pushed on refusal, read back as unsent, stored, then
// taken by the second session and delivered once.
TEST_F(VarnServicesQRXTrackerTest, AFailedSignInFlushesStoresAndRetriesTenSecondsAfterTheStore) {
    auto* t = Make("attempt failure 3 40 auth.cpp denied polls 1\nattempt success");
    t->Init();
    Raise(t, "story.step", 1);
    Engine::Step();  // refused: the tick pushes into the library's unsent buffer
    EXPECT_TRUE(t->IsInit());
    EXPECT_FALSE(t->_isLoggedIn);
    EXPECT_EQ(PushNames(), std::vector<std::string>{"story.step"});
    // deleteSession comes after the store, so once it is seen the stored text can be read and the
    // ten seconds to the retry are counting.
    ASSERT_TRUE(UntilCalls("deleteSession", 1));
    EXPECT_NE(Stored().find("story.step"), std::string::npos) << "stored before the retry";
    EXPECT_EQ(t->_facade, nullptr) << "none while waiting";
    // 9.9 seconds leave the single first attempt; 0.2 more pass the ten-second mark and bring the
    // second.
    Engine::StepSeconds(9.9);
    EXPECT_EQ(CountCalls("createSession"), 1u);
    Engine::StepSeconds(0.2);
    EXPECT_EQ(CountCalls("createSession"), 2u);
    EXPECT_TRUE(t->_isLoggedIn);
    // Raised before the first sign-in, delivered with the second session: nothing lost.
    EXPECT_EQ(Names(Control::Deliveries()), std::vector<std::string>{"story.step"});
    EXPECT_EQ(Stored(), "<absent>");
}

TEST_F(VarnServicesQRXTrackerTest, AnAttemptWithoutAnswerEndsAfterFifteenSecondsAndFreesWhatItHeld) {
    // Taken before the tracker exists, so the handles of both attempts are measured against it.
    const int64_t before = Control::LiveHandles();
    auto* t = Make("attempt never\nattempt success");
    t->Init();
    // 14.9 and then 0.2 seconds straddle the fifteen-second limit. Timing out counts as an answer:
    // the tracker reports ready although it has no session.
    Engine::StepSeconds(14.9);
    EXPECT_FALSE(t->IsInit());
    Engine::StepSeconds(0.2);
    EXPECT_TRUE(t->IsInit());
    EXPECT_TRUE(log.Contains("The creation of session took more than 15 seconds...")) << log.All();
    ASSERT_TRUE(UntilCalls("deleteSession", 1));
    Engine::StepSeconds(10.1);
    EXPECT_TRUE(t->_isLoggedIn);
    EXPECT_EQ(CountCalls("createSession"), 2u);
    // A live tracker still holds the facade of its second session, so it has to go before the
    // handles are compared.
    engine::Object::DestroyImmediate(t->gameObject());
    Engine::Step();
    // Lower only when a worker of an earlier test let go of its own meanwhile.
    EXPECT_LE(Control::LiveHandles(), before) << "no handle left behind";
}

// Two events raised around two failed attempts must both survive a restart, in raise order, with
// the preferences on disk as their only carrier.
TEST_F(VarnServicesQRXTrackerTest, EventsOfARunWhoseSignInsAllFailedArriveInTheNextRun) {
    testsupport::TempDir data;
    PlayerPrefs::SetDataFolder(data.Path());
    auto* t = Make("attempt failure-silent polls 1");
    t->Init();
    Raise(t, "story.step", 1);
    ASSERT_TRUE(UntilCalls("deleteSession", 1));
    Raise(t, "story.choice", 2);  // while waiting to retry
    Engine::StepSeconds(10.1);    // the second attempt fails too, and flushes
    ASSERT_TRUE(UntilCalls("deleteSession", 2));
    EXPECT_TRUE(Control::Deliveries().empty());

    // A new process: the library's memory is gone, the stored text is read back from disk.
    Engine::Reset();
    Control::ResetForTests();
    PlayerPrefs::ReloadForTests();
    auto* next = Make("");
    next->Init();
    EXPECT_TRUE(next->_isLoggedIn);
    EXPECT_EQ(Names(Control::Deliveries()), (std::vector<std::string>{"story.step", "story.choice"}));
}

// Two unsent results are under way at once and finish in the opposite order. The first holds only
// story.step, so letting it win would lose story.choice.
TEST_F(VarnServicesQRXTrackerTest, AnOlderUnsentResultArrivingLateNeverOverwritesANewerOne) {
    // With 1 ms between polls, 300 polls take at least 300 ms, long enough for the second request
    // to overtake the first. At zero they could finish first.
    VarnServicesQRXTracker::UnsentPollInterval = std::chrono::milliseconds(1);
    auto* t = Make("push 1\npop polls 300");
    t->Init();
    Raise(t, "story.step", 1);
    Engine::StepSeconds(5.1);  // refused; its result takes 300 polls
    // The new script has no pop line, so the second request is answered without the 300 polls the
    // first one is still working through.
    ASSERT_TRUE(Control::Script("push 1"));
    Raise(t, "story.choice", 2);
    Engine::StepSeconds(5);  // refused; its result, holding both, comes at once
    // Both results must have ended before the text is read; after one, the late overwrite could
    // not have happened yet.
    ASSERT_TRUE(AwaitOutside([this] { return log.Count("End pop UnsentEventsImpl") == 2; }));
    Engine::StepFrames(2);
    EXPECT_NE(Stored().find("story.step"), std::string::npos) << Stored();
    EXPECT_NE(Stored().find("story.choice"), std::string::npos) << Stored();
}

// Here asking for the unsent events fails outright. The session must still be deleted and the
// retry scheduled, or the tracker would stay signed out.
TEST_F(VarnServicesQRXTrackerTest, AFailedSignInRetriesEvenWhenTheUnsentEventsCannotBeAsked) {
    auto* t = Make("attempt failure-silent polls 1\nattempt success\npop refused");
    t->Init();
    Engine::StepFrames(3);
    EXPECT_TRUE(log.Contains("Unsent events could not be asked: varnservices: unsent events unavailable"))
        << log.All();
    EXPECT_EQ(CountCalls("deleteSession"), 1u) << "the follow-up ran all the same";
    Engine::StepSeconds(10.1);
    EXPECT_EQ(CountCalls("createSession"), 2u);
    EXPECT_TRUE(t->_isLoggedIn);
}

TEST_F(VarnServicesQRXTrackerTest, AnUnsentResultThatNeverComesIsGivenUpAndKeepsWhatIsStored) {
    // Three polls against an answer that needs two billion: the worker gives up almost at once.
    VarnServicesQRXTracker::UnsentPollLimit = 3;
    PlayerPrefs::SetString(KorvPlayerPrefs::EVENT_UNSET, "old-1\tgame.cs\t{}\n");
    auto* t = Make("attempt failure-silent polls 1\nattempt success\npop polls 2000000000");
    t->Init();
    ASSERT_TRUE(AwaitOutside([this] { return log.Contains("End pop UnsentEventsImpl"); }));
    EXPECT_TRUE(log.Contains("Unsent events did not come, given up")) << log.All();
    ASSERT_TRUE(UntilCalls("deleteSession", 1)) << "the retry follows";
    EXPECT_EQ(Stored(), "old-1\tgame.cs\t{}\n") << "no answer is no reason to forget what was kept";
    Engine::StepSeconds(10.1);
    EXPECT_TRUE(t->_isLoggedIn);
}

TEST_F(VarnServicesQRXTrackerTest, AWaitForUnsentEventsEndsWithItsTrackerOrItsRun) {
    VarnServicesQRXTracker::UnsentPollInterval = std::chrono::milliseconds(1);
    // A million polls at 1 ms is over a quarter of an hour, so the worker cannot give up by itself
    // during the test. Only the end of the tracker or of the run can stop it.
    VarnServicesQRXTracker::UnsentPollLimit = 1'000'000;
    for (const bool runEnds : {false, true}) {
        SCOPED_TRACE(runEnds ? "the run ends" : "the tracker goes");
        Engine::Reset();
        Control::ResetForTests();
        log.Clear();
        const int64_t before = Control::LiveHandles();
        auto* t = Make("push 1\npop polls 2000000000");
        t->Init();
        Raise(t, "story.step", 1);
        Engine::StepSeconds(5.1);  // refused: a worker waits for the library's answer
        // The worker must already be waiting when its owner goes; otherwise the test would end
        // something that had not begun.
        ASSERT_TRUE(AwaitOutside([this] { return log.Contains("Enter SaveUnsentEventsImpl"); }));
        if (runEnds)
            Engine::Reset();
        else
            engine::Object::DestroyImmediate(t->gameObject());
        Engine::Step();
        // The worker has let go of the library's result: nothing of it outlives its owner.
        EXPECT_LE(Control::LiveHandles(), before);
        // That line is logged even when a wait is given up, so its absence shows the wait was cut
        // short.
        EXPECT_FALSE(log.Contains("End pop UnsentEventsImpl"));
    }
}

TEST_F(VarnServicesQRXTrackerTest, PauseAndResumeReachTheLibraryOnlyWithAFacade) {
    auto* t = Make("library missing");
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    EXPECT_EQ(CountCalls("changeState"), 0u) << "nothing before any facade";
    // The reset ends the first tracker, so the pointer is assigned anew before it is used again.
    Engine::Reset();
    platform::JavaBridge::ResetForTests();
    t = Make("");
    t->Init();
    engine::Application::SetPaused(true);
    engine::Application::SetPaused(false);
    // One pause and one resume give one call each. The zero checked above rules out calls left
    // over from the first tracker.
    EXPECT_EQ(CountCalls("changeState 2"), 1u);
    EXPECT_EQ(CountCalls("changeState 0"), 1u);
}

// The report needs both a library session and a game-server connection: thirty frames with just
// the first send nothing, and setting Connected releases a single report.
TEST_F(VarnServicesQRXTrackerTest, ProfileIdAndConnectionReportOncePerRunAgainstTheGameServer) {
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    settings->host = server->BaseUrl();
    auto* config = GameObject::Create("Config")->AddComponent<Config>();
    auto* t = Make("profile-id 9a8b7c6d-0000-4000-8000-000000000042\nsession-token st-SECRET-77");
    EXPECT_EQ(t->ProfileID(), "") << "no facade yet";
    t->Init();
    EXPECT_EQ(t->ProfileID(), "9a8b7c6d-0000-4000-8000-000000000042");
    Engine::StepFrames(30);
    EXPECT_EQ(server->ErrorLog().Reports(), 0) << "waits for the game-server session";
    config->Connected = true;
    ASSERT_TRUE(StepFramesUntil([&] { return server->ErrorLog().Reports() == 1; }));
    std::string saveId;
    // The id the client sent is not known beforehand, so it is read from the captured error_log
    // request and used to look up what the server recorded under it.
    for (const auto& r : server->Requests())
        if (r.action == "error_log")
            for (const auto& [name, value] : r.fields)
                if (name == "id") saveId = value;
    EXPECT_EQ(server->ErrorLog().QrxConnect(saveId), "true");
    Engine::StepFrames(30);
    EXPECT_EQ(server->ErrorLog().Reports(), 1) << "once per run";
    EXPECT_FALSE(log.Contains("st-SECRET-77")) << "the session token is never logged";
}

TEST_F(VarnServicesQRXTrackerTest, TheSendLoopAndARetryGoOnAcrossASceneChange) {
    engine::SceneManager::RegisterScene("Next", [](engine::Scene&) {});
    auto* t = Make("attempt failure 3 40 auth.cpp denied\nattempt success");
    // Without this the tracker's object would be destroyed with its scene, and nothing could go on
    // across the change.
    GameObject::DontDestroyOnLoad(t->gameObject());
    t->Init();
    ASSERT_TRUE(UntilCalls("deleteSession", 1));
    engine::SceneManager::LoadSceneImmediate("Next");  // the shared host of the first scene ends
    Engine::StepSeconds(10.1);
    ASSERT_TRUE(t->_isLoggedIn) << "the retry waited on the tracker itself";
    // The second change comes after sign-in and so tests the send loop, as the first tested the
    // wait for the retry.
    engine::SceneManager::LoadSceneImmediate("Next");
    Raise(t, "story.step", 1);
    Engine::StepSeconds(5.1);
    EXPECT_EQ(PushNames(), std::vector<std::string>{"story.step"});
}

// Nine reports follow readiness and eight entries are expected, because one of them produces no
// event.
TEST_F(VarnServicesQRXTrackerTest, TypedReportsWaitForReadinessThenQueueTheirParametersInOrder) {
    auto* t = Make("attempt success polls 2");
    t->Init();
    t->TrackProgress(0, 1, 2, 3, 4, EnergySpentType::DAILY);  // queue made, but not ready yet
    EXPECT_TRUE(t->_localEventsList->empty());
    Engine::StepFrames(3);
    ASSERT_TRUE(t->IsInit());
    // Read back by the advertising events: the 7 appears as nbAdsLtd in ad.start.
    PlayerPrefs::SetInt("adsTotalCount", 7);
    PlayerPrefs::SetInt("adsAlreadyWatched", 1);
    t->TrackProgress(0, 1, 2, 3, 4, EnergySpentType::DAILY);
    t->TrackProgress("menu:open");
    // "menu:open" splits at the colon into Cat and SubCat. Without a colon there is no pair, and
    // nothing is queued.
    t->TrackProgress("menu");
    t->TrackProgressChoice(1, 2, 3, 4, 1);
    // 349 with two decimals must appear as 3.49, unquoted, and the quotes inside the description
    // must be escaped in the JSON.
    t->TrackPurchase("pack1", engine::Decimal(349, 2), "EUR", "tx-9", "Pack \"one\"");
    t->TrackAd(TrackingAdPurpose::Rewarded, TrackingAdFormat::Video, "net", true);
    t->TrackAdFinished(TrackingAdPurpose::Rewarded, TrackingAdFormat::Video, "net", false, 30, 5);
    t->TrackSecretSceneOpen(1, 2, 3, 4);
    t->TrackConsentPopupDisplay(true);
    const std::string ads = "\"" + AdsType(TrackingAdPurpose::Rewarded, TrackingAdFormat::Video) + "\"";
    const std::vector<VarnServicesQRXTracker::LocalEvent> expected = {
        {"story.step",
         "{\"story\":0,\"progressSeason\":1,\"progressChapter\":2,\"progressScene\":3,\"progressPhrase\":4,"
         "\"energySpentType\":\"DAILY\"}"},
        {"story.step", "{\"Cat\":\"menu\",\"SubCat\":\"open\"}"},
        {"story.choice",
         "{\"influenceCount\":null,\"progressSeason\":1,\"progressChapter\":2,\"progressScene\":3,"
         "\"progressPhrase\":4,\"choice\":1}"},
        {"player.iap",
         "{\"moneyCurrency\":\"EUR\",\"moneyIAP\":3.49,\"itemID\":\"pack1\",\"totalPurchases\":0,"
         "\"totalStoreVisits\":1,\"promotionType\":null,\"storeTransactionID\":\"tx-9\","
         "\"itemDescription\":\"Pack \\\"one\\\"\",\"abtesting\":null}"},
        {"ad.start",
         "{\"nbAdsLtd\":7,\"nbAdsSession\":0,\"adIsAvailable\":true,\"rewardType\":"
         "\"SoftCurrency_EnergyReward\",\"provider\":\"net\",\"adsType\":" +
             ads + "}"},
        {"ad.finished", "{\"isLoaded\":false,\"provider\":\"net\",\"adsType\":" + ads +
                            ",\"adViewingDuration\":30,\"maxReached\":true,\"rewardValue\":5}"},
        {"secretScene.opening",
         "{\"progressSeason\":1,\"progressChapter\":2,\"progressScene\":3,\"progressPhrase\":4}"},
        {"game.consentpopup_display", "{\"source\":\"Settings_Page\"}"},
    };
    // No time has passed since the reports, so no send has emptied the queue and the whole list
    // can be compared in order.
    EXPECT_EQ(*t->_localEventsList, expected);
}

TEST_F(VarnServicesQRXTrackerTest, AFailedActivityHandOverEndsTheCreationButTheLibraryStillServes) {
    // Set before Make because the activity is handed over in the creation step, which runs as the
    // component is added.
    platform::JavaBridge::ThrowFrom("com.varnok.bridge.JavaInterface", "injectActivityJava",
                                    "java.lang.ClassNotFoundException: com.varnok.bridge.JavaInterface");
    auto* t = Make("");
    EXPECT_TRUE(log.Contains(
        "An error occured while initializing VarnServices SDK: java.lang.ClassNotFoundException"))
        << log.All();
    // This line is logged later in the creation step, so its absence shows that the exception cut
    // the step short.
    EXPECT_FALSE(log.Contains("VarnservicesManager <- ctor"));
    t->Init();
    EXPECT_TRUE(t->_isLoggedIn);
}
