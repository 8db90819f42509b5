// The game-server client against the local game server over loopback: what goes on the wire,
// the global dispatch of a verified reply, every way a request can fail, and scene changes.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "GameTest.h"
#include "LocalGameServer.h"
#include "economy/Banque.h"
#include "economy/MiniGame.h"
#include "economy/UI_Earlybird.h"
#include "engine/Md5.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scheduler.h"
#include "engine/WebRequest.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "player/Energie.h"
#include "player/SavesManager.h"
#include "server/GetTimeStamp.h"
#include "server/GetWWWCrypt.h"
#include "server/ServerRequest.h"
#include "story/Progression.h"
#include "story/SecretScene.h"
#include "ui/screens/Actu.h"

using engine::Json;
using gameserver::Misbehaviour;
using namespace std::chrono_literals;

namespace {
// Counts the callbacks of one request instead of keeping a flag, so a test can tell one callback
// from two. Done() turns true at the first callback of either kind, which is too early to rule out
// a second; a test that must do so calls Settle() before it reads the counts.
struct Outcome {
    int successes = 0;
    int errors = 0;
    Json reply;
    bool Done() const { return successes + errors > 0; }
};

// Puts a service into the scene before a request is made. The dispatch skips the steps of services
// it does not find, so a test that expects a step to act has to place its service first.
template <class T>
T* Place(const char* name) {
    return engine::GameObject::Create(name)->AddComponent<T>();
}

// Relative to the host: the client puts settings->host in front of it. The action in the query is
// the name under which SetUp registers the answer on the server.
const char* kProbe = "gateway.php?action=probe";
}  // namespace

class ClientServer : public testsupport::GameTest {
protected:
    std::unique_ptr<gameserver::GameServer> server;
    std::mutex probeMutex;  // the server's threads read what the test writes
    // Starts as an empty object, so a test that looks only at the request gets a valid reply with
    // nothing in it to dispatch. Touch it only while holding probeMutex.
    Json probeReply = Json::object();

    // The server reads the reply when it handles the request, not when the test posts it. Call
    // this before Post, or the request may be answered with the previous reply.
    void SetProbe(Json reply) {
        std::lock_guard lock(probeMutex);
        probeReply = std::move(reply);
    }

    void SetUp() override {
        GameTest::SetUp();
        // With no save known, requests carry no "id" field even when the caller asks for one.
        // Tests that need the field, or preference keys that begin with the save, set an id
        // themselves.
        SavesManager::Instance()->_currentSaveId.clear();
        // An empty scene is enough: the progression reload test checks just the name of the scene
        // that becomes active.
        engine::SceneManager::RegisterScene("Main", [](engine::Scene&) {});
        server = testsupport::StartGameServer(settings->cryptoKey);
        ASSERT_TRUE(server);
        // The handler captures the fixture and runs on a server thread, so the server has to be
        // stopped while the fixture is still alive; TearDown does that. The reply is copied out
        // under the lock.
        server->AddAction("probe", [this](const gameserver::ActionRequest&) {
            std::lock_guard lock(probeMutex);
            return probeReply;
        });
        server->SetDelay(150ms);
        // The host must be set before the first frame runs, because the configuration request
        // below already goes to it.
        settings->host = server->BaseUrl();
        // The settings holder asks for the server configuration on its first frame.
        ConfigSettings* holder = ConfigSettings::Instance();
        ASSERT_TRUE(StepUntil([&] { return holder->IsInit(); }));
        // Forgets the configuration request that has just been answered, and what it logged. A
        // test's own first request is then at index 0, and exact counts of requests and log lines
        // start from zero.
        server->ClearRequests();
        log.Clear();
    }
    void TearDown() override {
        engine::Engine::Reset();  // requests in flight are abandoned before the server goes
        server->Stop();
        GameTest::TearDown();
    }

    // Gives a second callback its chance: waits, passing no game time, until nothing is on the
    // wire (a request still there would answer now), then runs half a second of frames.
    void Settle() {
        ASSERT_TRUE(StepUntil([] { return engine::WebRequest::InFlightOnNetwork() == 0; }));
        // The condition is never met, so all 30 frames run and a late callback has time to show up
        // in the counts.
        StepFramesUntil([] { return false; }, 30);
    }

    // Starts the request and returns without waiting; the caller steps the engine until the
    // outcome is done. Both callbacks share ownership of the outcome, so one that runs after the
    // test has let go of its own pointer still writes to live memory.
    std::shared_ptr<Outcome> Post(const std::string& url, GetWWWCrypt::Fields fields,
                                  bool addPlayerId = true) {
        auto out = std::make_shared<Outcome>();
        GetWWWCrypt::GetInstance()->POST(
            url, std::move(fields),
            [out](const Json& reply) {
                ++out->successes;
                out->reply = reply;
            },
            [out] { ++out->errors; }, addPlayerId);
        return out;
    }
    // Posts the probe action answering `reply` and waits for the outcome.
    std::shared_ptr<Outcome> Reply(Json reply) {
        SetProbe(std::move(reply));
        auto out = Post(kProbe, {});
        // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT. After a
        // time-out the outcome comes back with both counts at zero, and the caller's own checks
        // fail on it.
        EXPECT_TRUE(StepUntil([&] { return out->Done(); })) << "no callback";
        return out;
    }
    // Names in the order they arrived, which is what the sorting tests compare. An index past the
    // last request gives an empty list, so the comparison fails instead of the test crashing.
    std::vector<std::string> ReceivedNames(size_t index = 0) {
        std::vector<std::string> names;
        auto received = server->Requests();
        if (index < received.size())
            for (const auto& [name, value] : received[index].fields) names.push_back(name);
        return names;
    }
};

TEST_F(ClientServer, FieldsGoOnTheWireInSortedOrderWithTheChecksumLast) {
    auto out = Post(kProbe, {{"lg", "fr"}});
    ASSERT_TRUE(StepUntil([&] { return out->Done(); }));
    EXPECT_EQ(out->successes, 1);
    auto received = server->Requests();
    ASSERT_EQ(received.size(), 1u);
    // The checksum is the MD5 of the sorted name=value pairs, each followed by "&", with the key
    // straight after the last "&". The caller's "lg" is sorted in among the client's own fields,
    // and "chk" itself takes no part in the sum.
    const std::string chk =
        engine::Md5Hex("apps=apps1&lg=fr&platform=android&version=1.2&" + settings->cryptoKey);
    EXPECT_EQ(
        received[0].fields,
        (std::vector<gameserver::Field>{
            {"apps", "apps1"}, {"lg", "fr"}, {"platform", "android"}, {"version", "1.2"}, {"chk", chk}}));
    EXPECT_TRUE(received[0].checksumValid);
    EXPECT_TRUE(log.Contains("[LOADING REQUEST]: " + server->BaseUrl() + kProbe));
}

TEST_F(ClientServer, SaveIdIsSentOnlyWhenAskedForAndKnown) {
    struct Case {
        bool addPlayerId;
        std::string saveId;
        std::vector<std::string> names;
    };
    // The "id" field needs both conditions: the caller asks for it and a save is known. An empty
    // save id leaves the field out altogether instead of sending it empty.
    const Case cases[] = {
        {true, "S1", {"apps", "id", "platform", "version", "chk"}},
        {true, "", {"apps", "platform", "version", "chk"}},
        {false, "S1", {"apps", "platform", "version", "chk"}},
    };
    for (const auto& c : cases) {
        server->ClearRequests();
        SavesManager::Instance()->_currentSaveId = c.saveId;
        auto out = Post(kProbe, {}, c.addPlayerId);
        ASSERT_TRUE(StepUntil([&] { return out->Done(); }));
        EXPECT_EQ(out->successes, 1);
        EXPECT_EQ(ReceivedNames(), c.names) << c.addPlayerId << " '" << c.saveId << "'";
        EXPECT_TRUE(server->Requests().at(0).checksumValid);
    }

    // Referral fields sort between "id" and "platform"; unlink names its own save.
    SavesManager::Instance()->_currentSaveId = "S1";
    server->AddAction("addparrain", [](const gameserver::ActionRequest&) { return Json::object(); });
    server->AddAction("unlink", [](const gameserver::ActionRequest&) { return Json::object(); });
    server->ClearRequests();
    auto referral = ServerRequest::AddParrain("ME", "FRIEND").Post({}, {});
    auto unlink = ServerRequest::Unlink("OLD").Post({}, {});
    ASSERT_TRUE(StepUntil([&] { return referral->IsDone() && unlink->IsDone(); }));
    auto received = server->Requests();
    ASSERT_EQ(received.size(), 2u);
    // The two requests are on their way at the same time and may arrive in either order. Sorting
    // by action puts "addparrain" at 0 and "unlink" at 1.
    std::sort(received.begin(), received.end(), [](auto& a, auto& b) { return a.action < b.action; });
    std::vector<std::string> names;
    for (const auto& [name, value] : received[0].fields) names.push_back(name);
    // The order ignores case. Sorted by byte value, "MyId" and "ParrainId" would come before
    // "apps", and the checksum would be taken over a different string.
    EXPECT_EQ(names,
              (std::vector<std::string>{"apps", "id", "MyId", "ParrainId", "platform", "version", "chk"}));
    EXPECT_EQ(received[1].action, "unlink");
    // "id" is second because only "apps" sorts before it. Its value is OLD although the current
    // save is S1, so the id given to the request wins over the current one.
    EXPECT_EQ(received[1].fields.at(1), (gameserver::Field{"id", "OLD"}));
    EXPECT_TRUE(received[0].checksumValid && received[1].checksumValid);
}

TEST_F(ClientServer, DispatchStepsReadTheirKeysBeforeTheCallerHearsBack) {
    struct Scene {
        Energie* energy = Place<Energie>("Energie");
        Actu* actu = Place<Actu>("Actu");
        Banque* bank = Place<Banque>("Banque");
        Config* config = Place<Config>("Config");
    } scene;
    SavesManager::Instance()->_currentSaveId = "S1";
    // The starting energy, bonus and maximum differ from the values the cases expect for them, so
    // a dispatch that did nothing cannot pass. The event handler is attached afterwards, so this
    // call is not counted.
    scene.energy->DisplayNRJ(7, 7);
    scene.energy->maxEnergy = 50;
    int energyEvents = 0;
    scene.energy->OnEnergyValuesChangedEvent += [&] { ++energyEvents; };

    struct Case {
        const char* name;
        Json reply;
        std::function<void()> check;  // runs inside the caller's callback
    };
    // The cases run in order on the same services and preferences, and some rely on what an
    // earlier one left. The bonus of 5 from the first is what the second expects to find
    // untouched, and the 12 stored by "news" must survive the unreadable id after it. Moving or
    // removing a case can break the next.
    const Case cases[] = {
        {"energy that is not a number still dispatches 0",
         {{"energie", "abc"}, {"energie_bonus", "5"}},
         [&] {
             EXPECT_EQ(scene.energy->CurrentEnergy(), 0);
             EXPECT_EQ(scene.energy->CurrentEnergyBonus(), 5);
             EXPECT_EQ(scene.energy->CurrentEnergyWithBonus(), 5);
         }},
        {"no energy key leaves the cache alone",
         {{"energie_bonus", "9"}},
         [&] { EXPECT_EQ(scene.energy->CurrentEnergyBonus(), 5); }},
        {"energy without a bonus",
         {{"energie", 150}},
         [&] { EXPECT_EQ(scene.energy->CurrentEnergyWithBonus(), 150); }},
        {"maximum that is not a number",
         {{"max_nrj", "x"}},
         [&] { EXPECT_EQ(scene.energy->MaxEnergy(), 0); }},
        {"maximum", {{"max_nrj", "120"}}, [&] { EXPECT_EQ(scene.energy->MaxEnergy(), 120); }},
        {"news",
         {{"actu_id", "12"}, {"actu_text", "Hi"}},
         [&] { EXPECT_EQ(engine::PlayerPrefs::GetInt("last_actu"), 12); }},
        {"news id that is not a number",
         {{"actu_id", "abc"}},
         [&] { EXPECT_EQ(engine::PlayerPrefs::GetInt("last_actu"), 12); }},
        {"energy tiers",
         {{"palier0", "1"}, {"palier1", 10}, {"palier2", "x"}, {"palier3", 30}, {"palier_early", "55"}},
         [&] {
             // Numbers and numeric strings are both accepted. The unreadable palier2 becomes 0
             // without stopping palier3 from being read, and the absent tiers 4 to 7 are 0. The
             // early bird tier is kept apart from the eight.
             EXPECT_EQ(scene.bank->PaliersNumbers, (std::array<int32_t, 8>{1, 10, 0, 30, 0, 0, 0, 0}));
             EXPECT_EQ(scene.bank->PalierNumberEarlyBird(), 55);
             EXPECT_TRUE(scene.bank->PaliersInitialized);
         }},
        {"free offer", {{"freebuy", "0"}}, [&] { EXPECT_TRUE(scene.config->FreeBuy); }},
        {"video of the day",
         {{"video_jour", "1"}},
         [&] {
             EXPECT_TRUE(scene.config->video_jour);
             // The default of -1 tells a key that was never written from a stored 0, which the
             // next case expects.
             EXPECT_EQ(engine::PlayerPrefs::GetInt("adsAlreadyWatched", -1), 1);
         }},
        {"video of the day that is not a number",
         {{"video_jour", "x"}},
         [&] {
             // An unreadable value counts as "no" and overwrites the 1 from the case before,
             // unlike the news id, where an unreadable value leaves the stored one alone.
             EXPECT_FALSE(scene.config->video_jour);
             EXPECT_EQ(engine::PlayerPrefs::GetInt("adsAlreadyWatched", -1), 0);
         }},
        {"gained images",
         {{"image", "a,b"}},
         [&] { EXPECT_EQ(engine::PlayerPrefs::GetString("S1imagegain"), "a,b"); }},
        {"gained images kept when the server has none",
         {{"image", "false"}},
         [&] { EXPECT_EQ(engine::PlayerPrefs::GetString("S1imagegain"), "a,b"); }},
        {"reload other than 1", {{"reload", "2"}}, [&] { EXPECT_EQ(Progression::GetCurrentStory(), 3); }},
        {"reload", {{"reload", "1"}}, [&] { EXPECT_EQ(Progression::GetCurrentStory(), 0); }},
    };
    // Any story but 0 would do: "reload" of 2 must leave the 3 in place, and only 1 sets the story
    // back to 0.
    Progression::_currentStory = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool checked = false;
        SetProbe(c.reply);
        auto out = std::make_shared<Outcome>();
        // Posts directly instead of through Reply(), because the check has to run inside the
        // callback: that is what shows the dispatch was over before the caller heard back. The
        // references it captures stay valid because the loop waits for the outcome before going
        // on.
        GetWWWCrypt::GetInstance()->POST(
            kProbe, {},
            [&, out](const Json&) {
                ++out->successes;
                c.check();
                checked = true;
            },
            [out] { ++out->errors; }, true);
        ASSERT_TRUE(StepUntil([&] { return out->Done(); }));
        EXPECT_TRUE(checked);
    }
    // The first and third cases carry "energie" and the two maximum cases carry "max_nrj". The
    // second case has a bonus but no energy, and raises nothing.
    EXPECT_EQ(energyEvents, 4) << "two energy replies and two maximum replies";
    EXPECT_TRUE(log.Contains("unable to parse energy: x"));
    EXPECT_TRUE(log.Contains("unable to parse palier 2: x"));
}

// The dispatch runs its steps in a fixed order, whatever the reply's member order: each service
// sees the ones before it done and the ones after it not yet.
TEST_F(ClientServer, DispatchStepsRunInTheirFixedOrder) {
    Energie* energy = Place<Energie>("Energie");
    Place<Actu>("Actu");
    Banque* bank = Place<Banque>("Banque");
    Config* config = Place<Config>("Config");
    SavesManager::Instance()->_currentSaveId = "S1";
    Progression::_currentStory = 3;
    engine::Engine::Step();
    // Starts at 200 so that the energy flag, which looks for 150, can be turned on only by the
    // reply.
    energy->DisplayNRJ(200, 0);
    const int badges = MiniGame::GetInstance()->GetNotificationsCount();
    // What each step leaves behind, as one line of flags: news, version, tiers, maximum, free
    // offer, energy, badge, server time, reload, video of the day, images.
    auto state = [&] {
        std::string done;
        done += engine::PlayerPrefs::GetInt("last_actu") == 12 ? '1' : '0';
        done += Config::versionStatus == Config::VersionStatusType::UPDATE_READY ? '1' : '0';
        done += bank->PaliersNumbers[1] == 10 ? '1' : '0';
        done += energy->MaxEnergy() == 120 ? '1' : '0';
        done += config->FreeBuy ? '1' : '0';
        done += energy->CurrentEnergy() == 150 ? '1' : '0';
        done += MiniGame::GetInstance()->GetNotificationsCount() == badges + 1 ? '1' : '0';
        done += GetTimeStamp::lastServerTime == 77 ? '1' : '0';
        done += Progression::GetCurrentStory() == 0 ? '1' : '0';
        done += engine::PlayerPrefs::GetInt("adsAlreadyWatched", -1) == 1 ? '1' : '0';
        done += engine::PlayerPrefs::GetString("S1imagegain") == "a" ? '1' : '0';
        return done;
    };
    // One snapshot is taken at each point where outside code can look in during the dispatch: the
    // energy event, raised once for the maximum and once for the energy, then the server time
    // callback, then the caller's own.
    std::vector<std::string> seen;
    energy->OnEnergyValuesChangedEvent += [&] { seen.push_back(state()); };
    GetTimeStamp::GetInstance()->callback =
        GetTimeStamp::CallbackEventHandler([&](int32_t) { seen.push_back(state()); });
    // The members are written with the last step first, the reverse of the order in which the
    // steps must run.
    auto out = Reply(Json{{"image", "a"},
                          {"video_jour", "1"},
                          {"reload", "1"},
                          {"promo", "true"},
                          {"timestamp", 77},
                          {"minigame", "1"},
                          {"energie", "150"},
                          {"freebuy", "0"},
                          {"max_nrj", "120"},
                          {"palier0", "5"},
                          {"palier1", "10"},
                          {"version_status", "1"},
                          {"actu_id", "12"}});
    ASSERT_EQ(out->successes, 1);
    seen.push_back(state());
    // Read each string from the left. At the maximum, news, version, tiers and maximum are done,
    // but not the free offer; at the energy, the free offer and the energy have joined them; at
    // the server time, the badge and the time. Steps that fall between the same two snapshots are
    // not ordered against each other here.
    EXPECT_EQ(seen, (std::vector<std::string>{"11110000000", "11111100000", "11111111000", "11111111111"}))
        << "at the maximum, at the energy, at the server time, in the caller's callback";
}

TEST_F(ClientServer, ServicesMissingFromTheSceneSkipTheirSteps) {
    Reply({{"energie", 5},
           {"actu_id", "3"},
           {"palier1", "4"},
           {"max_nrj", "9"},
           {"video_jour", "1"},
           {"promo", "true"},
           {"fin", 100},
           {"timestamp", 50}});
    // A missing service skips its whole step, including what the step would have stored in the
    // preferences. No save is set in this test, so "earlybird_fin" is looked up without a save id
    // in front.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("last_actu"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("adsAlreadyWatched")) << "no Config in the scene";
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("earlybird_fin"));
    EXPECT_EQ(GetTimeStamp::lastServerTime, 50) << "the server time is not a scene service";
}

TEST_F(ClientServer, BadgesCountEachFlagThatIsTheWholeNumberOne) {
    // Numbers and strings both count, and spaces around the 1 are ignored. "true" and 2 add
    // nothing, and the two flags in the first case add one badge each.
    const std::pair<Json, int> cases[] = {
        {{{"minigame", 1}, {"pastille", "1"}}, 2},
        {{{"minigame", " 1 "}}, 1},
        {{{"minigame", "true"}, {"pastille", 2}}, 0},
    };
    for (const auto& [reply, badges] : cases) {
        // The counter carries over from case to case, so the difference is compared and not the
        // total. While there is no MiniGame yet, the count is taken as 0.
        int before = MiniGame::Instance ? MiniGame::Instance->GetNotificationsCount() : 0;
        auto out = Reply(reply);
        EXPECT_EQ(out->successes, 1);
        int after = MiniGame::Instance ? MiniGame::Instance->GetNotificationsCount() : 0;
        EXPECT_EQ(after - before, badges) << reply.dump();
    }
}

TEST_F(ClientServer, PromotionCarriesTheServerTimeToTheClockAndTheCaller) {
    auto* promo = Place<UI_Earlybird>("UI_Earlybird");
    SavesManager::Instance()->_currentSaveId = "S1";
    auto out = Reply({{"promo", "true"}, {"time", 5}, {"fin", 1000}, {"timestamp", 900}});
    ASSERT_EQ(out->successes, 1);
    EXPECT_EQ(out->reply.value("time", 0), 900) << "an existing time is replaced";
    EXPECT_EQ(GetTimeStamp::lastServerTime, 900);
    EXPECT_EQ(promo->end, 1000);
    // The time left is the end minus the server's timestamp, 1000 - 900 = 100. The reply's own
    // "time" of 5 plays no part.
    EXPECT_FLOAT_EQ(promo->timeRemaining, 100);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("S1earlybird_fin"), 1000);

    // The server time follows "timestamp" even when the offer itself is off.
    out = Reply({{"promo", "false"}, {"timestamp", "77"}});
    // The timestamp goes into the reply as it came, here a string, while the clock gets the number
    // 77. The offer being off leaves the promotion's end at 1000.
    EXPECT_EQ(out->reply.value("time", ""), "77");
    EXPECT_EQ(GetTimeStamp::lastServerTime, 77);
    EXPECT_EQ(promo->end, 1000);

    // "time" outside a promotion reply is not dispatched.
    out = Reply({{"time", "55"}});
    EXPECT_EQ(GetTimeStamp::lastServerTime, 77);
}

TEST_F(ClientServer, ProgressionReloadLoadsTheStorySceneOnlyAtTheVeryStart) {
    Progression::Instance()->SetCurrentProgressionValues({2, 1, 1, 0});
    Reply({{"histoire_progression", 1}});
    // A scene load takes effect on the next frame. Without this step the check below would pass
    // even if a load had been asked for.
    engine::Engine::Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Untitled")
        << "not at chapter 1, scene 1, phrase 1";

    Progression::Instance()->SetCurrentProgressionValues({1, 1, 1, 0});
    auto out = Reply({{"histoire_progression", "1"}});
    // A scene change abandons the client's requests, so the caller has to be called before the new
    // scene takes over.
    EXPECT_EQ(out->successes, 1) << "the caller still hears back";
    EXPECT_TRUE(log.Contains("Reload Reload Reload Reload Reload !!"));
    engine::Engine::Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Main");
}

TEST_F(ClientServer, EveryFailureEndsInOneErrorCallbackAndNoDispatch) {
    // The last two are only the beginnings of their lines, as the values after them vary.
    const std::vector<std::string> checksum = {
        "[REQUEST ERROR] Checksum not valid: " + server->BaseUrl() + kProbe,
        "[REQUEST ERROR] Checksum value calculated: ", "[REQUEST ERROR] Checksum value server: "};
    // Expected when the request itself fails. A server that refuses the request's checksum belongs
    // here too: the client sees a failed request, not a reply with a bad checksum.
    const std::vector<std::string> transport = {"[REQUEST ERROR] WWW Error: ", "getwww2 "};
    struct Case {
        const char* name;
        Misbehaviour what;
        std::vector<std::string> lines;
        // Makes the client sign with another key while the server, started in SetUp, keeps the
        // right one, so the server itself turns the request down.
        bool wrongKey = false;
    };
    const Case cases[] = {
        {"wrong chk", Misbehaviour::WrongChk, checksum},
        {"no chk", Misbehaviour::NoChk, checksum},
        {"html page", Misbehaviour::Html, checksum},
        {"empty body", Misbehaviour::EmptyBody, checksum},
        {"http 500", Misbehaviour::Http500, transport},
        {"no answer, cut by the time-out", Misbehaviour::NoAnswer, transport},
        {"request refused for its checksum", Misbehaviour::None, transport, true},
    };
    auto* energy = Place<Energie>("Energie");
    // Without a Config in the scene the video step would be skipped anyway, and the missing
    // preference key would prove nothing.
    Place<Config>("Config");
    // Short, so that the case with no answer ends quickly.
    settings->requestTimeoutSeconds = 0.3f;
    const std::string key = settings->cryptoKey;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Energy, log, server behaviour and key are all set afresh in each round, before the
        // request goes out, so one case cannot pass on what another left behind.
        energy->DisplayNRJ(7, 0);
        log.Clear();
        server->Misbehave(c.what);
        settings->cryptoKey = c.wrongKey ? "not-the-servers-constant-30-ch" : key;
        auto out = Reply({{"energie", 50}, {"video_jour", 1}});
        // Reply() returns at the first callback. Only after this wait does a count of 1 mean that
        // no second one followed.
        Settle();
        EXPECT_EQ(out->errors, 1);
        EXPECT_EQ(out->successes, 0);
        EXPECT_EQ(energy->CurrentEnergy(), 7);
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("adsAlreadyWatched"));
        for (const auto& line : c.lines) EXPECT_EQ(log.Count(line), 1u) << line << "\n" << log.All();
        server->Behave();
    }
    settings->cryptoKey = key;
}

TEST_F(ClientServer, SlowAndLargeRepliesAreHandledLikeAnyOther) {
    server->Misbehave(Misbehaviour::Delay);
    auto out = Reply({{"energie", 1}});
    EXPECT_EQ(out->successes, 1);

    server->Misbehave(Misbehaviour::HugeBody);
    out = Reply({{"energie", 1}});
    EXPECT_EQ(out->successes, 1);
    // Makes sure the body really was over the client's limit for a large one; a shorter reply
    // would pass the success check without testing that.
    EXPECT_GT(out->reply.value("filler", "").size(), GetWWWCrypt::LargeBodyLength);
    EXPECT_EQ(log.Count("RETURN WWW 409600 "), 1u);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0u) << log.All();
}

TEST_F(ClientServer, SceneChangeAbandonsARequestInFlight) {
    engine::SceneManager::RegisterScene("Other", [](engine::Scene&) {});
    SavesManager::Instance()->_currentSaveId = "S1";
    server->Misbehave(Misbehaviour::Delay);
    // Both keys leave a mark in the preferences when dispatched, so their absence at the end shows
    // that no dispatch ran.
    SetProbe({{"video_jour", 1}, {"image", "a"}});
    Place<Config>("Config");
    auto out = Post(kProbe, {});
    // Taken after Post, which creates the client if there is none yet. The reference turns false
    // once that client is destroyed with its scene.
    engine::Ref<GetWWWCrypt> first = GetWWWCrypt::_instance;
    // Waits until the request has reached the server, so the scene changes while an answer is
    // pending and not before anything was sent.
    ASSERT_TRUE(StepUntil([&] { return !server->Requests().empty(); })) << "the server has it";
    engine::SceneManager::LoadScene("Other");
    engine::Engine::Step();
    Place<Config>("Config");  // a Config in the new scene would take the dispatch, if one ran
    Settle();                 // past the server's answer, had the request stayed
    EXPECT_FALSE(first);
    // Neither callback runs for an abandoned request, so code that waits for one must not outlive
    // its scene expecting an answer.
    EXPECT_EQ(out->successes + out->errors, 0);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("adsAlreadyWatched"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("S1imagegain"));
    EXPECT_EQ(engine::Scheduler::Count(), 0u);

    // The next request makes a new client in the new scene.
    server->Behave();
    out = Reply({{"energie", 1}});
    EXPECT_EQ(out->successes, 1);
    EXPECT_NE(GetWWWCrypt::_instance.get(), nullptr);
    EXPECT_EQ(GetWWWCrypt::_instance->gameObject()->scene()->name(), "Other");
}

TEST_F(ClientServer, ServerConfigurationRequestCarriesTheSaveIdAndAlwaysCallsBack) {
    ConfigSettings* holder = ConfigSettings::Instance();
    // The initialisation from SetUp is already over, so this counts just the two started below.
    int inits = 0;
    ConfigSettings::OnInitEvent += [&] { ++inits; };
    SavesManager::Instance()->_currentSaveId = "S1";
    holder->Init();
    ASSERT_TRUE(StepUntil([&] { return inits == 1; }));
    auto received = server->Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].action, "config");
    // SetUp's own configuration request went out with no save known; asking again once there is
    // one adds the id, second after "apps".
    EXPECT_EQ(received[0].fields.at(1), (gameserver::Field{"id", "S1"}));
    EXPECT_TRUE(log.Contains("Loading Config from server: gateway.php?action=config"));

    // Limited to the "config" action. The event must be raised after a failure as well, or
    // whatever waits for the configuration would wait for good.
    server->Misbehave(Misbehaviour::Http500, "config");
    holder->Init();
    ASSERT_TRUE(StepUntil([&] { return inits == 2; })) << "a failed request still finishes";
    EXPECT_TRUE(holder->IsInit());
}
