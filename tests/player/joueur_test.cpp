// The connect reply as the session applies it: start event and A/B group, tokens, progress
// document, reminders, referral count; the advertising-id statics.
#include <gtest/gtest.h>

#include <algorithm>

#include "InProcessGameServer.h"
#include "LocalNotifications.h"
#include "PlayerFixture.h"
#include "ValueMapJson.h"
#include "economy/BanquePopup.h"
#include "economy/UI_VideoEveryXHours.h"
#include "engine/DataFolder.h"
#include "engine/Device.h"
#include "engine/Time.h"
#include "framework/Config.h"
#include "framework/ExitTracker.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/i18n.h"
#include "platform/advertising/AdvertisingIdentifier.h"
#include "platform/notifications/NotificationController.h"
#include "platform/push/PushService.h"
#include "scenes/GlobalPopups.h"
#include "services/notifications/DeviceLocalNotification.h"
#include "services/notifications/NotificationManager.h"
#include "services/notifications/NotificationServices.h"
#include "services/tracking/TrackingService.h"
#include "story/HistoireDB.h"
#include "story/HistoireDBRow.h"
#include "story/HistoireEngine.h"
#include "story/Progression.h"
#include "ui/screens/Accueil.h"
#include "ui/toolkit/UI_Alert.h"

using engine::Json;
using State = KorvUI::DisplayStateAttribute;

namespace {
// Tracker that appends custom events, with their parameters turned into JSON, to a vector it does
// not own. TrackCustomEvent dereferences the pointer unchecked, so it has to be set before the
// first event comes in.
struct Recorder : Tracker {
    std::vector<std::pair<std::string, Json>>* events = nullptr;
    void Init() override { SetAsInitialized(); }
    void TrackCustomEvent(const std::string& name, const TrackingParameters& parameters, bool,
                          bool) override {
        events->emplace_back(name, testsupport::ToJson(parameters));
    }
};

// Builds the smallest reply the session accepts, then lets the caller's fields replace or extend
// it, so Reply({}) is the bare form. The progress document travels as JSON text inside the JSON,
// and its 6 is the last chapter that later checks count from.
Json Reply(Json extra) {
    Json reply{{"ok", "1"}, {"progress", R"({"s0": {"sl": [6]}})"}};
    for (const auto& [k, v] : extra.items()) reply[k] = v;
    return reply;
}

// Finds which of the eight named reminders are planted by matching the id stored under the name in
// the preferences with the ids the platform holds. A key that is missing or reset to 0 counts as
// not planted, and a reminder whose id is under none of these names, such as the comeback one, is
// left out.
std::set<std::string> ScheduledKeys() {
    std::set<std::string> keys;
    for (const auto& s : platform::NotificationController::Reminders())
        for (const char* key : {"localnotif_nrj", "localnotif_2j", "localnotif_3j", "localnotif_5j",
                                "localnotif_7j", "localnotif_10j", "localnotif_15j", "localnotif_30j"})
            if (MyPlayerPrefs::GetInt(key, 0) == s.id) keys.insert(key);
    return keys;
}
}  // namespace

class JoueurTest : public testsupport::PlayerTest {
protected:
    std::vector<std::pair<std::string, Json>> events;
    // These four pointers are borrowed: the scene's game objects hold the components, and the
    // pointers stay null until the scene callback in SetUp has run.
    Joueur* joueur = nullptr;
    Config* config = nullptr;
    HistoireEngine* histoire = nullptr;

    // The order matters: the callback is registered first, the load runs it and fills the
    // pointers, a frame lets the components start, and only then do notifications open and the
    // save get its id.
    void SetUp() override {
        PlayerTest::SetUp();
        engine::SceneManager::RegisterScene("Main", [this](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            config = engine::GameObject::Create("Config")->AddComponent<Config>();
            auto* service = engine::GameObject::Create("TrackingService")->AddComponent<TrackingService>();
            auto* recorder = engine::GameObject::Create("Recorder")->AddComponent<Recorder>();
            // Set before the service gets the recorder, so that no event can reach it without a
            // vector to write to.
            recorder->events = &events;
            service->_trackersList.emplace_back(recorder);
            histoire = engine::GameObject::Create("HistoireEngine")->AddComponent<HistoireEngine>();
            // A session that does not connect by itself: these tests hand it the replies.
            joueur = engine::GameObject::Create(Joueur::DetachedObjectName)->AddComponent<Joueur>();
            KorvCoroutine::Instance();
        });
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
        testsupport::OpenLocalNotifications();
        // Tests that look at preferences rely on this id, since the keys kept per save start with
        // it, as in "S1town".
        SavesManager::Instance()->SetId("S1");
        // Whatever the scene raised while starting is dropped, so a test counts from zero.
        events.clear();
    }
    // Returns copies taken at the time of the call, so events raised later do not change a list
    // already fetched.
    std::vector<std::pair<std::string, Json>> StartEvents() const {
        std::vector<std::pair<std::string, Json>> found;
        for (const auto& e : events)
            if (e.first == "mobile.start") found.push_back(e);
        return found;
    }
};

TEST_F(JoueurTest, StartEventOnlyOnTheFirstConnectWithTheGroupWhenGiven) {
    joueur->CallbackConnect(Reply({{"ab_grp", "B"}}));
    ASSERT_EQ(StartEvents().size(), 1u);
    EXPECT_EQ(StartEvents()[0].second, (Json{{"abtesting", "B"}}));
    EXPECT_TRUE(config->Connected);
    // The second reply names another group on purpose: neither a new event nor a change of group
    // may follow, so the session stays in "B".
    joueur->CallbackConnect(Reply({{"ab_grp", "A"}}));
    EXPECT_EQ(StartEvents().size(), 1u) << "a reconnect sends no start event";
    EXPECT_EQ(joueur->GetAbTesting(), "B");

    // Clearing both the flag and the group makes the next reply count as a first connect again.
    // With no group in that reply the event carries an empty object, not a null entry.
    config->Connected = false;
    joueur->abTesting.reset();
    events.clear();
    joueur->CallbackConnect(Reply({}));
    ASSERT_EQ(StartEvents().size(), 1u);
    EXPECT_EQ(StartEvents()[0].second, Json::object());
}

TEST_F(JoueurTest, OnlyARealSaveIdInTheConnectReplyMerges) {
    // Five ways a reply can say "no id": empty text, JSON null, the word "null", a blank and an
    // empty object. Taking one of them for an id would move the player off save "S1", both in
    // memory and in the stored current id.
    for (const Json& fusion : {Json(""), Json(nullptr), Json("null"), Json(" "), Json::object()}) {
        SCOPED_TRACE(fusion.dump());
        joueur->CallbackConnect(Reply({{"fusion_id", fusion}}));
        EXPECT_EQ(SavesManager::Instance()->GetSaveId(), "S1");
        EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_CURRENT_ID), "S1");
    }
    joueur->CallbackConnect(Reply({{"fusion_id", "S2"}}));
    EXPECT_EQ(SavesManager::Instance()->GetSaveId(), "S2");
    joueur->CallbackConnect(Reply({{"fusion_id", 100003}}));
    EXPECT_EQ(SavesManager::Instance()->GetSaveId(), "100003") << "a number is an id too";
}

TEST_F(JoueurTest, AMalformedTokenTextIsSkippedAndTheRestApplies) {
    // Raised by hand because the reply is handed over directly and no request has set it. The
    // check below then shows that a broken token text does not leave the session stuck in
    // progress.
    joueur->ConnectOrRegisterInProgress = true;
    std::vector<Json> answers;
    // Asked before the count has arrived, so the callback has to wait. The reply's "4" then
    // answers it once, as the text the server sent and not as a number.
    joueur->GetNbFilleuls([&](const Json& j) { answers.push_back(j); });
    EXPECT_TRUE(answers.empty()) << "kept until the count is known";

    // The token text stops after the colon and so is not valid JSON. The count and the energy in
    // the same reply must still take effect, as must the progress document that Reply adds.
    joueur->CallbackConnect(
        Reply({{"token", "{\"firstname\": "}, {"nbFilleuls", "4"}, {"energieDuJour", "5"}}));
    EXPECT_TRUE(config->Connected);
    EXPECT_FALSE(joueur->ConnectOrRegisterInProgress);
    EXPECT_EQ(Progression::LastChapterId(), 6);
    EXPECT_FALSE(platform::NotificationController::Reminders().empty());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (Json{{"nb", "4"}}));

    // Now the token text is good and the count is bad: "Ilse" is taken, the count stays 4, and the
    // callback answered before is not called a second time.
    joueur->CallbackConnect(Reply({{"token", R"({"firstname": "Ilse"})"}, {"nbFilleuls", "x"}}));
    EXPECT_EQ(SavesManager::Instance()->GetCurrentActiveProfile()->GetToken("firstname"), "Ilse");
    EXPECT_EQ(joueur->nbFilleuls, 4) << "a count that does not parse changes nothing";
    EXPECT_EQ(answers.size(), 1u);
}

// The stored tokens are known before the reply's are taken: a reply token the device already
// holds is not written again, and one that differs replaces it.
TEST_F(JoueurTest, TheConnectReplyTakesItsTokensAfterTheStoredOnes) {
    // Unlike the tests that hand over a reply, this one sends a real request to an in-process
    // server, which is given the same key as the client.
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    settings->host = server->BaseUrl();
    struct Case {
        const char* token;
        const char* bareKey;     // the older form, shared by every save
        const char* perSaveKey;  // nullptr: not stored for this save
        const char* replyValue;
        const char* held;
        const char* storedForSave;  // nullptr: still not stored for this save
    };
    // Take "town": the device holds "Lune" under "S1town", the server sends "Brume", and both the
    // profile and the stored key end up with "Brume". For "pet" the value comes from the bare key,
    // equals the reply, and so "S1pet" is not created.
    const Case cases[] = {
        {"pet", "Rex", nullptr, "Rex", "Rex", nullptr},  // already known: nothing to store
        {"town", nullptr, "Lune", "Brume", "Brume", "Brume"},
        {"friend", nullptr, "Ada", "", "Ada", "Ada"},  // an empty reply value changes nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        const std::string saveKey = SavesManager::SaveKey("S1", c.token);
        if (c.bareKey) MyPlayerPrefs::SetString(c.token, c.bareKey);
        if (c.perSaveKey) MyPlayerPrefs::SetString(saveKey, c.perSaveKey);
        // The story row is what makes the token known to the game: its variable "$pet" stands for
        // the token "pet", whose stored value can then be looked up.
        auto row = std::make_shared<HistoireDBRow>();
        row->_VAR = std::string("$") + c.token;
        histoire->HistoireDB()->AddRow(row);
        server->Saves().SetToken("S1", c.token, c.replyValue);

        joueur->ConnectOrRegister();
        // The request is answered over several frames, so the test steps until the flag falls
        // before it reads any result.
        ASSERT_TRUE(StepFramesUntil([&] { return !joueur->ConnectOrRegisterInProgress; }));
        ASSERT_TRUE(config->Connected);
        EXPECT_EQ(SavesManager::Instance()->GetCurrentActiveProfile()->GetToken(c.token), c.held);
        // A null expectation asks for the key to be absent, which differs from a key that holds
        // empty text.
        if (c.storedForSave)
            EXPECT_EQ(MyPlayerPrefs::GetString(saveKey, ""), c.storedForSave);
        else
            EXPECT_FALSE(MyPlayerPrefs::HasKey(saveKey));
    }
}

TEST_F(JoueurTest, RemindersFollowTheDaysEnergyAndTheDistanceToTheEnd) {
    struct Case {
        const char* energy;
        int storedChapter;
        std::set<std::string> scheduled;
        size_t group;
    };
    const std::set<std::string> all{"localnotif_nrj", "localnotif_2j",  "localnotif_3j",  "localnotif_5j",
                                    "localnotif_7j",  "localnotif_10j", "localnotif_15j", "localnotif_30j"};
    // Energy that is zero or not a number plants nothing. With energy 5, the other seven need the
    // stored chapter plus one to be below the last chapter: 4 + 1 = 5 is below 6, so all eight are
    // planted.
    const Case cases[] = {
        {"0", 1, {}, 0},
        {"abc", 1, {}, 0},
        {"5", 1, all, 1},
        {"5", 4, all, 1},
        {"5", 5, {"localnotif_nrj"}, 1},  // 5 + 1 is not below the last chapter 6
    };
    for (const auto& c : cases) {
        // Both sides have to be cleared between cases, the platform's list and the stored ids, or
        // an id left from the previous case could match a new reminder.
        platform::NotificationController::ResetForTests();
        for (const auto& key : all) MyPlayerPrefs::SetInt(key, 0);
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_CHAPTER, c.storedChapter);
        joueur->CallbackConnect(Reply({{"energieDuJour", c.energy}}));
        EXPECT_EQ(ScheduledKeys(), c.scheduled) << c.energy << " " << c.storedChapter;
        size_t group = 0;
        for (const auto& s : platform::NotificationController::Reminders())
            if (s.channelName == DeviceLocalNotification::ComebackChannel) {
                ++group;
                // The comparison is exact, so no frame may be stepped between the connect and this
                // line.
                EXPECT_EQ(s.fireAt - engine::Time::unscaledTimeAsDouble, Joueur::GroupReminderDelay);
            }
        EXPECT_EQ(group, c.group);
    }
    // A reconnect replaces the stored reminders instead of stacking them.
    platform::NotificationController::ResetForTests();
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_CHAPTER, 1);
    joueur->CallbackConnect(Reply({{"energieDuJour", "5"}}));
    joueur->CallbackConnect(Reply({{"energieDuJour", "5"}}));
    // Eight named reminders and two others make 10. If the second connect had added its eight to
    // those of the first, there would be at least 16.
    EXPECT_EQ(platform::NotificationController::Reminders().size(), all.size() + 2);
}

TEST_F(JoueurTest, ALaterStartOfTheSameDayPlantsTheDaysRemindersAgainOnceTheEarlierOnesAreCancelled) {
    using platform::NotificationController;
    // The folder has to be set before Reload, and it is what carries the reminders over the
    // simulated restarts below.
    ASSERT_TRUE(engine::DataFolder::Set(data.Path()));  // where the device keeps its reminders
    NotificationController::Reload();
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_CHAPTER, 1);
    joueur->CallbackConnect(Reply({{"energieDuJour", "5"}}));
    // The shop opened: the free video is ready in an hour, and its reminder is planted too.
    auto* video = engine::GameObject::Create("Video")->AddComponent<UI_VideoEveryXHours>();
    video->SetNextVideoAvailable(true, 3600);
    engine::Engine::Step();
    const auto first = NotificationController::Reminders();
    // Ten is made up of the eight named reminders, the comeback one and the free video's.
    ASSERT_EQ(first.size(), 10u);

    // The next start that day: the device still holds them; the game registers its push token,
    // which cancels every earlier reminder, and the connect brings no energy of the day.
    engine::Object::DestroyImmediate(NotificationServices::_instance->gameObject());
    NotificationServices::ResetForTests();
    NotificationManager::ResetForTests();
    Joueur::ResetForTests();
    NotificationController::Reload();
    platform::PushService::ScriptDependencyCheck(0);
    platform::PushService::SetDeviceToken("token-1");
    config->Connected = true;
    engine::GameObject::Create("NotificationServices")->AddComponent<NotificationServices>();
    // Each round waits for the push reports and then steps a frame, so work started in one round
    // can finish in a later one. Twelve rounds leave room for such a chain.
    auto settle = [] {
        for (int i = 0; i < 12; ++i) {
            platform::PushService::WaitForReports();
            engine::Engine::Step();
        }
    };
    joueur->CallbackConnect(Reply({}));
    settle();
    const auto& calls = NotificationController::Calls();
    // Without proof that the cancel took place, the comparison below would mean nothing, because
    // reminders that were left alone would match as well.
    ASSERT_NE(std::find(calls.begin(), calls.end(), "CancelLocalNotifications"), calls.end());
    const auto again = NotificationController::Reminders();
    ASSERT_EQ(again.size(), first.size()) << "the day's reminders and the video's are set again";
    // Reminders are paired by text, channel and time, not by id, as replanting may give new ids.
    // The tolerance of 2 covers the time that passes while frames are stepped.
    for (const auto& before : first) {
        auto same = std::find_if(again.begin(), again.end(), [&](const auto& r) {
            return r.message == before.message && r.channelName == before.channelName &&
                   std::abs(r.fireAt - before.fireAt) <= 2;
        });
        EXPECT_NE(same, again.end()) << before.message << " at the time it had";
    }

    joueur->CallbackConnect(Reply({}));  // a reconnect of the same run
    settle();
    EXPECT_EQ(NotificationController::Reminders().size(), first.size()) << "planted once";

    // The first start of the next day plants the day's reminders anew and keeps the video's.
    engine::Object::DestroyImmediate(NotificationServices::_instance->gameObject());
    NotificationServices::ResetForTests();
    NotificationManager::ResetForTests();
    Joueur::ResetForTests();
    NotificationController::Reload();
    engine::GameObject::Create("NotificationServices")->AddComponent<NotificationServices>();
    joueur->CallbackConnect(Reply({{"energieDuJour", "5"}}));
    settle();
    const auto nextDay = NotificationController::Reminders();
    // Exactly one is asked for, since the video's reminder could be lost with the old day's set or
    // be planted twice. The total of ten below then leaves nine for the new day.
    EXPECT_EQ(std::count_if(nextDay.begin(), nextDay.end(),
                            [&](const auto& r) { return r.message == i18n::Translate("VIDEO_DISPO"); }),
              1);
    EXPECT_EQ(nextDay.size(), first.size());
}

TEST_F(JoueurTest, TheStoryScreenOpensHalfASecondLaterAndTheGiftThreeSecondsAfter) {
    // A server that holds every request: the screen load is asked for and stays in flight.
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    server->Misbehave(gameserver::Misbehaviour::NoAnswer);
    settings->host = server->BaseUrl();
    // Counts the logged requests for the story screen's address, because with no answer coming the
    // screen itself never shows that it was asked for.
    auto screenLoads = [this] {
        return log.Count("[LOADING REQUEST]: " + settings->host + "gateway.php?action=histoire_progress");
    };
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::APP_PERFORMANCE, 3);  // a measured device: no benchmark first
    joueur->CallbackConnect(Reply({{"energieDuJour", "7"}}));
    // The steps sit close on both sides of the two delays. The load is absent at 0.45 s and
    // present at 0.55 s; the gift is hidden at 3.45 s and shown at 3.65 s, that is, three seconds
    // after the half second.
    engine::Engine::StepSeconds(0.45);
    EXPECT_EQ(screenLoads(), 0u);

    engine::Engine::StepSeconds(0.1);
    EXPECT_EQ(screenLoads(), 1u);
    engine::Engine::StepSeconds(2.9);
    EXPECT_EQ(UI_Alert::Instance()->DisplayState(), State::HIDDEN);
    engine::Engine::StepSeconds(0.2);
    EXPECT_EQ(UI_Alert::Instance()->DisplayState(), State::SHOWN);
    // The alert has to name the energy given, which is the 7 sent in the reply.
    EXPECT_NE(UI_Alert::Instance()->_mainTextLabel->text.find('7'), std::string::npos);

    joueur->CallbackConnect(Reply({{"energieDuJour", "0"}}));
    engine::Engine::StepSeconds(0.6);
    EXPECT_EQ(screenLoads(), 2u) << "every connect reply shows the screen again";
}

TEST_F(JoueurTest, AdvertisingIdArrivesThroughThePlatformAndFillsTheFirstOneOnce) {
    Joueur::advertisingId.reset();  // the scene's Config asked already
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_FIRST_IDFA, "");
    EXPECT_EQ(Joueur::GetFirstIDFA(), "") << "nothing stored before the platform answers";
    // The answer has to be in place before the request, since the results are read right after it
    // with no frame in between. Its second field comes back from GetLAT as "1" or "0".
    platform::AdvertisingIdentifier::SetAnswer({"ad-1", true, ""});
    Joueur::LaunchIDFARequesting();
    EXPECT_EQ(Joueur::GetIDFA(), "ad-1");
    EXPECT_EQ(Joueur::GetLAT(), "1");
    EXPECT_EQ(Joueur::GetFirstIDFA(), "ad-1");
    // Another id and the opposite flag: the flag follows the new answer, while the first id keeps
    // the value it was given once.
    platform::AdvertisingIdentifier::SetAnswer({"ad-2", false, ""});
    Joueur::LaunchIDFARequesting();
    EXPECT_EQ(Joueur::GetLAT(), "0");
    EXPECT_EQ(Joueur::GetFirstIDFA(), "ad-1");
}

TEST_F(JoueurTest, TheIntegerUserIdComesFromTheShortId) {
    engine::Device::SetDeviceUniqueIdentifier("device-42");
    // The three values are kept in statics, so they are emptied to have them worked out again from
    // the device id just set.
    UniqueId::id.clear();
    UniqueId::idHash.clear();
    UniqueId::idShort.clear();
    const std::string shortId = UniqueId::GetUniqueIdShort();
    ASSERT_EQ(shortId.size(), 7u);
    // Repeats the rule by hand: lowercase letters are dropped and the rest is read as a number, so
    // an id such as "a1b2c3d" would give 123 and one made of letters alone gives 0. Seven digits
    // at most fit an int.
    std::string digits;
    for (char c : shortId)
        if (c < 'a' || c > 'z') digits.push_back(c);
    const int expected = digits.empty() ? 0 : std::stoi(digits);
    EXPECT_EQ(Joueur::GetIntUserID(), expected) << shortId;
    EXPECT_TRUE(log.Contains("My Int Id = "));
}

// Every event that names the A/B group gives it the same way: the session's group, or null while
// the session has none; only the connect's own start event leaves it out when its reply has none.
TEST_F(JoueurTest, EveryEventNamingTheGroupGivesTheSessionsGroupOrNull) {
    auto* home = engine::GameObject::Create("Home");
    home->SetActive(false);  // raisers only: their screens never wake
    auto* accueil = home->AddComponent<Accueil>();
    auto* popup = home->AddComponent<BanquePopup>();
    auto* exit = home->AddComponent<ExitTracker>();
    Joueur::_instance = joueur;  // the fixture's session, as the scene's
    // Triggers the three raisers in a fixed order and returns "name group" texts. A missing entry
    // shows as "-", which keeps it apart from a null one, and the stop event is skipped because it
    // is not part of the comparison.
    auto raised = [&] {
        events.clear();
        accueil->SendPlayerStartTrackingData();
        popup->Open();
        exit->OnApplicationPause(false);
        std::vector<std::string> groups;
        for (const auto& [name, parameters] : events)
            if (name != "mobile.stop")
                groups.push_back(name + " " +
                                 (parameters.contains("abtesting") ? parameters["abtesting"].dump() : "-"));
        return groups;
    };
    EXPECT_EQ(raised(), (std::vector<std::string>{"player.start null", "popup.energy_display null",
                                                  "mobile.start null"}))
        << "no group yet";
    // This connect raises a start event of its own, but raised() empties the list first, so that
    // event does not mix with the three under test.
    joueur->CallbackConnect(Reply({{"ab_grp", "B"}}));
    EXPECT_EQ(raised(), (std::vector<std::string>{"player.start \"B\"", "popup.energy_display \"B\"",
                                                  "mobile.start \"B\""}));
}
