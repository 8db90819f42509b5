// The shop's timed video against the in-process game server and the mediation stand-in: the
// countdown and its reminder, the offer off or absent, the request limits, and the claim made
// only for a granted reward (the video of the day's as well).
#include <gtest/gtest.h>

#include "AdsSupport.h"
#include "GameTest.h"
#include "InProcessGameServer.h"
#include "LocalNotifications.h"
#include "RewardPoll.h"
#include "economy/BanquePopup.h"
#include "economy/UI_VideoEveryXHours.h"
#include "engine/Button.h"
#include "engine/PlayerPrefs.h"
#include "framework/Config.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "platform/ads/AdMediation.h"
#include "player/Energie.h"
#include "player/Joueur.h"
#include "player/SavesManager.h"
#include "scenes/GlobalPopups.h"
#include "server/GetTimeStamp.h"
#include "services/notifications/DeviceLocalNotification.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

using engine::Engine;
using platform::AdMediation;
using State = KorvUI::DisplayStateAttribute;

namespace {
// The fixture builds the shop scene, the server and one widget wired by hand. Tests open the shop
// through BanquePopup, step frames, then compare three places: the widget's own fields, the
// requests the server recorded and the save it holds.
class VideoEveryXHoursTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The server takes the key held in the client settings, and the settings take the server's
        // address. Both are in place before the scene loads, so its components start with the
        // right host.
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
        // Server time is the fixture's now and does not follow the frames stepped: however long a
        // test steps, the server sees the same instant unless a test writes now.
        server->Saves().SetClock([this] { return now; });
        engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            engine::GameObject::Create("Config")->AddComponent<Config>()->Connected = true;
            engine::GameObject::Create("Energie")->AddComponent<Energie>();
            auto* shop = engine::GameObject::Create("BanquePopup");
            shop->AddComponent<KorvUI>();
            shop->AddComponent<BanquePopup>();
        });
        engine::SceneManager::LoadSceneImmediate("Main");
        Engine::Step();
        testsupport::OpenLocalNotifications();
        id = server->Saves().Issue();
        SavesManager::Instance()->_currentSaveId = id;
        ads = testsupport::StartLinkedAdsService();
        tracker = testsupport::AttachAdTracker();

        auto* go = engine::GameObject::Create("UI_VideoEveryXHours");
        widget = go->AddComponent<UI_VideoEveryXHours>();
        // The widget's references are filled in by hand, as no prefab supplies them. All of them
        // must be set before the Engine::Step at the end, which runs its first frame.
        widget->image = go->AddComponent<engine::Image>();
        widget->spriteOff = std::make_shared<engine::Sprite>();
        widget->spriteOn = std::make_shared<engine::Sprite>();
        auto* timerGo = engine::GameObject::Create("Timer", go->transform());
        widget->timer = timerGo->AddComponent<Chrono>();
        widget->timer->_label = timerGo->AddComponent<engine::RichText>();
        widget->subButton = engine::GameObject::Create("Sub", go->transform());
        widget->title =
            engine::GameObject::Create("Title", go->transform())->AddComponent<engine::RichText>();
        widget->mainButton =
            engine::GameObject::Create("Main", go->transform())->AddComponent<engine::Button>();
        Engine::Step();  // its first frame: it listens
    }
    int StateRequests() const { return Count("videoEveryXHoursGet"); }
    int Count(const std::string& action) const {
        int n = 0;
        // The action must match whole: a claim, videoEveryXHours, is not counted among the state
        // requests, videoEveryXHoursGet, although one name begins with the other.
        for (const auto& r : server->Requests()) n += r.action == action;
        return n;
    }
    // Opens the shop and waits for the state's reply.
    void OpenShop() {
        BanquePopup::Instance->Open();
        ASSERT_TRUE(StepFramesUntil([&] { return widget->isInitialized; }));
    }
    bool AlertShown() const { return UI_Alert::Instance()->DisplayState() == State::SHOWN; }
    std::string AlertText() const { return UI_Alert::Instance()->_mainTextLabel->text; }

    std::shared_ptr<gameserver::GameServer> server;
    int64_t now = 20000 * 86400LL;
    std::string id;
    AdsService* ads = nullptr;
    testsupport::AdTracker* tracker = nullptr;
    UI_VideoEveryXHours* widget = nullptr;
};
}  // namespace

TEST_F(VideoEveryXHoursTest, AnHourToWaitCountsDownWithAReminderThenTheVideoIsAvailable) {
    server->Ads().SetVideoPeriod(3600);
    // The last video is put at the server's present instant, so with a period of 3600 s the full
    // hour is still to wait when the shop opens.
    server->Ads().RecordVideo(id, now);
    OpenShop();
    EXPECT_EQ(widget->image->sprite, widget->spriteOff);
    EXPECT_TRUE(widget->timer->_isStarted);
    EXPECT_FALSE(widget->isAvailableNow);
    EXPECT_EQ(widget->title->text, i18n::Translate("VIDEO_PROCHAINE"))
        << "not \"ready\" while it counts down";
    Engine::Step();
    const int reminder = MyPlayerPrefs::GetInt(UI_VideoEveryXHours::ReminderKey, 0);
    auto scheduled = DeviceLocalNotification::GetNotif(reminder);
    ASSERT_TRUE(scheduled) << "a reminder for the next video";
    Engine::StepSeconds(1.1);
    EXPECT_TRUE(widget->subButton->activeSelf()) << "rechecked a second later: initialised, a video ready";

    // With the 1.1 s already stepped this passes the hour, and the widget turns available by its
    // own countdown, as the server's clock has not moved.
    Engine::StepSeconds(3600, 0.5);
    EXPECT_TRUE(widget->isAvailableNow);
    EXPECT_EQ(widget->image->sprite, widget->spriteOn);
    EXPECT_EQ(widget->DisplayState(), State::SHOWN);
    EXPECT_EQ(widget->title->text, i18n::Translate("VIDEO_DISPO"));

    // Available at once: the waiting reminder is cancelled and none replaces it.
    widget->UpdateUI(engine::Json{{"rv_xh_gain", "20"}, {"rv_xh_sec", "0"}});
    Engine::Step();
    EXPECT_TRUE(widget->isAvailableNow);
    EXPECT_FALSE(DeviceLocalNotification::GetNotif(reminder));
}

TEST_F(VideoEveryXHoursTest, TheOfferOffOrAbsentHidesTheWidgetWithoutAnAlert) {
    struct Case {
        const char* name;
        engine::Json reply;
        bool hidden;
    } const cases[] = {
        {"disabled True", {{"rv_xh_gain", "20"}, {"rv_xh_disable", "True"}, {"rv_xh_sec", "0"}}, true},
        {"disabled 1 reads false", {{"rv_xh_gain", "20"}, {"rv_xh_disable", "1"}, {"rv_xh_sec", "0"}}, false},
        {"no gain", {{"rv_xh_sec", "0"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Shown again before each case, so a widget hidden by the case before cannot pass for
        // hidden by this one.
        widget->Show();
        widget->UpdateUI(c.reply);
        EXPECT_EQ(widget->DisplayState() == State::HIDDEN, c.hidden);
    }
    server->Ads().SetSwitches("videoEveryXHoursGet",
                              {.refuse = false, .drop = {"rv_xh_gain"}, .unreadable = {}});
    widget->Show();
    OpenShop();
    EXPECT_EQ(widget->DisplayState(), State::HIDDEN);
    EXPECT_FALSE(AlertShown()) << "no alert and no reload of the story scene";
    BanquePopup::Instance->Close();
    BanquePopup::Instance->Open();
    // Six seconds is past the five-second spacing, so a count still at 1 cannot be put down to
    // that limit.
    Engine::StepSeconds(6);
    EXPECT_EQ(StateRequests(), 1) << "an absent offer is not asked for again at each opening";
}

TEST_F(VideoEveryXHoursTest, StateRequestsAreFiveSecondsApartOneAtATimeAndOnlyWhileConnected) {
    Config::GetInstance()->Connected = false;
    widget->CheckAvailable();
    Engine::StepSeconds(3);
    EXPECT_EQ(StateRequests(), 0) << "not connected: rechecked each second, nothing sent";
    Config::GetInstance()->Connected = true;
    // With no answer the request stays in flight and isInitializing stays set, which is the state
    // the next opening has to respect.
    server->Misbehave(gameserver::Misbehaviour::NoAnswer, "videoEveryXHoursGet");
    Engine::StepSeconds(1.1);
    EXPECT_EQ(StateRequests(), 1);
    EXPECT_TRUE(widget->isInitializing);
    widget->OnBanqueOpen();
    Engine::StepSeconds(2);
    EXPECT_EQ(StateRequests(), 1) << "while one runs, nothing more";
    // Once the server behaves, the held request completes: the count is still 1 further down, so
    // no second one was needed.
    server->Behave();
    ASSERT_TRUE(StepFramesUntil([&] { return widget->isInitialized; }));

    widget->isInitialized = false;  // as if a reply had not applied: asked again 5 s after the last
    // The five seconds are counted from this moment: after 3 s the recheck must still hold back,
    // after 3 + 3 = 6 s the second request has gone.
    widget->lastInitTry = engine::Time::realtimeSinceStartup();
    widget->CheckAvailable();
    Engine::StepSeconds(3);
    EXPECT_EQ(StateRequests(), 1);
    Engine::StepSeconds(3);
    EXPECT_EQ(StateRequests(), 2);
}

TEST_F(VideoEveryXHoursTest, AGrantedVideoClaimsTheServersGainAndAVideoClosedEarlyClaimsNothing) {
    // 30 is not the usual gain, 20, so finding it in the question, the alert and the save shows
    // that the server's figure was used throughout.
    server->Ads().SetVideoGain(30);
    OpenShop();
    Engine::StepSeconds(0.2);
    ASSERT_TRUE(widget->isAvailableNow);
    widget->PlayVideo();
    ASSERT_EQ(UI_Confirm::Instance()->DisplayState(), State::SHOWN);
    EXPECT_NE(UI_Confirm::Instance()->_mainTextLabel->text.find("30"), std::string::npos);
    const int before = server->Saves().Get(id).energy;
    UI_Confirm::Instance()->Yes();
    ASSERT_TRUE(StepFramesUntil([&] { return AlertShown(); }, 600));
    EXPECT_NE(AlertText().find("30"), std::string::npos) << AlertText();
    // The save already holds the gain while the alert is up; the energy shown to the player rises
    // by it at the OK below.
    EXPECT_EQ(server->Saves().Get(id).energy, before + 30);
    // The report of a granted video and that of one closed early differ in the flag and the number
    // after it; the gain, 30, stands in both.
    EXPECT_EQ(tracker->reports, (std::vector<std::string>{"ad Video_every_x_hours true",
                                                          "finished Video_every_x_hours true 3 30"}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(KorvPlayerPrefs::ADS_TOTAL_COUNT, 0), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(KorvPlayerPrefs::ADS_SESSION_COUNT, 0), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(KorvPlayerPrefs::ADS_ALREADY_WATCHED, 0), 1);
    const int shown = Energie::GetInstance()->CurrentEnergy();
    UI_Alert::Instance()->Yes();
    EXPECT_EQ(Energie::GetInstance()->CurrentEnergy(), shown + 30);
    EXPECT_FALSE(widget->isAvailableNow) << "the claim starts the next wait";

    // Closed before the reward: no claim, no count.
    AdMediation::SetRewardedOutcome(AdMediation::RewardedOutcome::ClosedEarly);
    widget->SetNextVideoAvailable(true, 0);
    Engine::StepSeconds(AdMediation::DefaultLoadSeconds + 0.2);
    widget->PlayVideo();
    UI_Confirm::Instance()->Yes();
    // No alert will come to wait for, so the test steps past the full length of an ad before
    // checking that nothing was claimed.
    Engine::StepSeconds(AdMediation::DefaultRewardedLengthSeconds + 0.5);
    EXPECT_EQ(Count("videoEveryXHours"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(KorvPlayerPrefs::ADS_TOTAL_COUNT, 0), 1);
    EXPECT_EQ(tracker->reports.back(), "finished Video_every_x_hours false 1 30");
    EXPECT_FALSE(AlertShown());
}

// The claim puts the reward on the server's figure at once: a poll that brings that figure before
// the reward alert's OK is not added to again, and one after the OK shows the number the OK did.
TEST_F(VideoEveryXHoursTest, TheRewardShowsOnceWhetherTheEnergyPollComesBeforeTheOkOrAfter) {
    // No wait between videos, so the second pass of the loop can play one straight after the first
    // pass's claim.
    server->Ads().SetVideoPeriod(0);
    auto* poll = GetTimeStamp::GetInstance();
    // An interval of 1,000,000 s, over eleven days, keeps the poll from firing by itself. Poll
    // below sets the elapsed time to twice that, which makes it due at the next frame.
    poll->secondesBetweenCheckServer = 1e6f;  // polled by hand below
    auto Poll = [&] {
        const int before = Count("ts_nrj");
        poll->elapseTime = 2e6f;
        // The server counts the request before the client has applied the answer, hence the extra
        // 0.1 s after the count goes up.
        ASSERT_TRUE(StepFramesUntil([&] { return Count("ts_nrj") > before; }));
        Engine::StepSeconds(0.1);  // its reply
    };
    Energie* energy = Energie::GetInstance();
    testsupport::RewardPollCheck check(*energy, Poll);
    OpenShop();
    for (bool pollFirst : {true, false}) {
        SCOPED_TRACE(pollFirst ? "the poll before the OK" : "the poll after the OK");
        // Each pass starts from 16 on the server and, after a poll, on screen. The gain of 20
        // makes 36, the figure both orders must end on.
        server->Saves().SetEnergy(id, 16, 0);
        Poll();
        ASSERT_EQ(energy->CurrentEnergy(), 16);
        Engine::StepSeconds(AdMediation::DefaultLoadSeconds + 0.2);
        widget->PlayVideo();
        ASSERT_EQ(UI_Confirm::Instance()->DisplayState(), State::SHOWN);
        UI_Confirm::Instance()->Yes();
        ASSERT_TRUE(StepFramesUntil([&] { return AlertShown(); }, 600));
        ASSERT_EQ(server->Saves().Get(id).energy, 36);
        check.AnswerAlert(pollFirst, 36);
    }
}

TEST_F(VideoEveryXHoursTest, ATapWithoutAVideoSaysItIsNotReady) {
    widget->PlayVideo();
    ASSERT_TRUE(AlertShown());
    EXPECT_EQ(AlertText(), i18n::Translate("VIDEO_PAS_ENCORE_DISPO"));
}

TEST_F(VideoEveryXHoursTest, TheVideoOfTheDayClaimsOnlyAGrantedReward) {
    auto* joueur = engine::GameObject::Create("Joueur")->AddComponent<Joueur>();
    for (auto outcome : {AdMediation::RewardedOutcome::ClosedEarly, AdMediation::RewardedOutcome::Granted}) {
        const bool granted = outcome == AdMediation::RewardedOutcome::Granted;
        SCOPED_TRACE(granted ? "granted" : "closed early");
        AdMediation::SetRewardedOutcome(outcome);
        Engine::StepSeconds(AdMediation::DefaultLoadSeconds + 0.2);
        Config::GetInstance()->video_jour = true;
        joueur->SeeVideoDuJour();
        Engine::StepSeconds(AdMediation::DefaultRewardedLengthSeconds + 0.5);
        // The count adds up over both passes, so the closed video must come first: 0 after it, 1
        // after the granted one.
        EXPECT_EQ(Count("videodujour"), granted ? 1 : 0);
    }
}

TEST_F(VideoEveryXHoursTest, AWidgetInsideTheOpenShopAsksOnItsFirstFrame) {
    BanquePopup::Instance->Open();
    Engine::StepSeconds(6);
    EXPECT_EQ(StateRequests(), 1) << "the fixture's widget, at the opening";
    // This widget is created after the opening, so it cannot learn of it from the event and has to
    // find the shop already open.
    auto* late = engine::GameObject::Create("LateWidget")->AddComponent<UI_VideoEveryXHours>();
    Engine::Step();
    EXPECT_TRUE(late->isInitializing || late->isInitialized);
    EXPECT_EQ(StateRequests(), 2);
}
