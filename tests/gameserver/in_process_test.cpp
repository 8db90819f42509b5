// The game server answering in-process behind the test transport: at the next frame, with the
// answers, switches and request log of its HTTP side, and holds in game time.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>

#include "GameTest.h"
#include "InProcessGameServer.h"
#include "engine/WWWForm.h"
#include "engine/WebRequest.h"
#include "server/GetWWWCrypt.h"

using engine::Json;
using engine::WebRequest;
using gameserver::GameServer;
using gameserver::Misbehaviour;

// Runs the game server inside the test process and moves it on by engine steps: a posted request
// is logged on arrival, and a later step runs its action and completes it. The "probe" action
// counts its runs, so a test can tell whether and when an action ran apart from what came back.
// Post sends a form with a valid checksum, and Answered makes the step that should complete it.
// The tests compare the answers with those of a second server on a real socket, then check held
// requests and what the server keeps from error logs, device registrations and push registrations.
class InProcess : public testsupport::GameTest {
protected:
    // The base SetUp has to come first, because the server is made with the key read from
    // settings.
    void SetUp() override {
        GameTest::SetUp();
        local = testsupport::ServeInProcess(settings->cryptoKey);
        // The reply mixes a string and a number and has no checksum of its own; the server adds
        // "chk" before it answers.
        local->AddAction("probe", [this](const gameserver::ActionRequest&) {
            ++probes;
            return Json{{"a", "x"}, {"n", 150}};
        });
    }

    // Sends at once and returns the request still pending, so a caller that needs a timeout has to
    // build its request itself.
    std::shared_ptr<WebRequest> Post(const std::string& action,
                                     GetWWWCrypt::Fields fields = {{"apps", "apps1"}}) {
        return WebRequest::Post(local->BaseUrl() + "gateway.php?action=" + action,
                                GetWWWCrypt::BuildFormFromDict(fields))
            ->SendWebRequest();
    }
    // Sent, then stepped to the frame that answers it.
    std::shared_ptr<WebRequest> Answered(std::shared_ptr<WebRequest> request) {
        engine::Engine::Step();
        // A fatal assertion needs a void function, so this one records the failure and still
        // returns the request to the caller's own checks.
        EXPECT_TRUE(request->IsDone()) << request->Url();
        return request;
    }

    std::shared_ptr<GameServer> local;
    std::atomic<int> probes{0};
};

TEST_F(InProcess, ASignedAnswerAtTheNextFrameAndEveryRequestLogged) {
    auto request = Post("probe");
    ASSERT_EQ(local->Requests().size(), 1u) << "logged as it arrives";
    EXPECT_EQ(local->Requests()[0].action, "probe");
    EXPECT_TRUE(local->Requests()[0].checksumValid);
    // Polling without a step leaves the frame as it is, so the request stays pending and the
    // action has not run.
    WebRequest::PollAll();
    EXPECT_FALSE(request->IsDone()) << "not in the frame it was sent";
    EXPECT_EQ(probes, 0);

    Answered(request);
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(request->Status(), 200);
    // Asked for in lower case here and as "Content-Type" in the next test: the lookup has to
    // ignore case.
    EXPECT_EQ(request->ResponseHeader("content-type"), "application/json");
    auto reply = engine::ParseJson(request->Text());
    ASSERT_TRUE(reply && reply->is_object()) << request->Text();
    EXPECT_EQ(reply->value("a", ""), "x");
    // The parsed reply still holds "chk" when its sum is taken, so GetCheckSum has to leave that
    // field out for the two to agree.
    EXPECT_EQ(reply->value("chk", ""), GetWWWCrypt::GetCheckSum(*reply));

    // Refused checks and unknown actions, as the HTTP side answers them; both logged.
    engine::WWWForm forgedForm;
    // Built by hand, since Post would add a checksum that matches.
    forgedForm.AddField("apps", "apps1");
    forgedForm.AddField("chk", std::string(32, '0'));
    auto forged =
        WebRequest::Post(local->BaseUrl() + "gateway.php?action=probe", forgedForm)->SendWebRequest();
    auto unknown = Post("nosuchaction");
    engine::Engine::Step();
    EXPECT_TRUE(forged->IsHttpError());
    EXPECT_EQ(forged->Error(), "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(unknown->Status(), 404);
    // Still the one run from before: a bad checksum is refused before the action is reached.
    EXPECT_EQ(probes, 1);
    const auto sent = local->Requests();
    // Entry 0 is the first probe, 1 the forged one and 2 the unknown action; refused requests keep
    // their place in order of arrival.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FALSE(sent[1].checksumValid);
    EXPECT_EQ(sent[2].action, "nosuchaction");

    // The profile path, and addresses that are not the server's.
    auto profile = WebRequest::Get(local->BaseUrl() + "profile/?epoch=1")->SendWebRequest();
    // The path and action are the gateway's but the address is not, so this ends as a network
    // error, not an HTTP status, and adds nothing to the log.
    auto elsewhere = WebRequest::Get("http://127.0.0.1:9/gateway.php?action=probe")->SendWebRequest();
    engine::Engine::Step();
    EXPECT_EQ(profile->ResponseHeader("Varnok-Zone"), "FR");
    EXPECT_TRUE(elsewhere->IsNetworkError());
    EXPECT_EQ(local->Requests().size(), 3u) << "the profile path is not a gateway request";
}

TEST_F(InProcess, SwitchesAnswerAsTheHttpSideDoes) {
    // Both servers need the same key, or the form signed for one would be refused by the other.
    GameServer wire(GameServer::Options{.contentDir = std::string(QUENDAL_SOURCE_DIR) + "/content",
                                        .cryptoKey = settings->cryptoKey});
    ASSERT_TRUE(wire.Start()) << wire.Error();
    wire.AddAction("probe", [](const gameserver::ActionRequest&) { return Json{{"a", "x"}, {"n", 150}}; });
    httplib::Client client("127.0.0.1", wire.Port());
    // Bounds the wait on the real socket, so a server that stays silent fails the test instead of
    // hanging it.
    client.set_read_timeout(std::chrono::seconds(5));
    const std::string form = GetWWWCrypt::BuildFormFromDict({{"apps", "apps1"}}).Encoded();

    struct Case {
        Misbehaviour what;
        // Empty puts the switch on whatever is asked for. With "probe" here and "config" below,
        // the switch is set for an action other than the one requested.
        std::string onlyAction;
        std::string action;  // "profile": the profile path
    };
    const Case cases[] = {
        {Misbehaviour::None, "", "probe"},
        {Misbehaviour::Html, "", "probe"},
        {Misbehaviour::EmptyBody, "", "probe"},
        {Misbehaviour::Http500, "", "probe"},
        {Misbehaviour::NoChk, "", "probe"},
        {Misbehaviour::WrongChk, "", "probe"},
        {Misbehaviour::HugeBody, "", "probe"},
        {Misbehaviour::Http500, "probe", "config"},
        {Misbehaviour::Http500, "profile", "profile"},
        {Misbehaviour::None, "", "profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.what)) + " " + c.action);
        // Set anew on both servers for each case, None included; a switch left over on just one of
        // them would show up as a difference.
        wire.Misbehave(c.what, c.onlyAction);
        local->Misbehave(c.what, c.onlyAction);
        const bool profile = c.action == "profile";
        auto expected = profile ? client.Get("/profile/?epoch=1")
                                : client.Post(("/gateway.php?action=" + c.action).c_str(), form,
                                              "application/x-www-form-urlencoded");
        // The client's result is empty when no response came, and it is dereferenced below.
        ASSERT_TRUE(expected);
        auto request =
            Answered(profile ? WebRequest::Get(local->BaseUrl() + "profile/?epoch=1")->SendWebRequest()
                             : Post(c.action));
        EXPECT_EQ(request->Status(), expected->status);
        EXPECT_EQ(request->ResponseHeader("Content-Type"), expected->get_header_value("Content-Type"));
        EXPECT_EQ(request->ResponseHeader("Varnok-Zone"), expected->get_header_value("Varnok-Zone"));
        if (c.action == "config") continue;  // its "host" is each server's own address
        EXPECT_EQ(request->Text(), expected->body);
    }
    wire.Stop();
}

TEST_F(InProcess, DelayAndNoAnswerHoldTheRequestInGameTime) {
    // SetDelay gives the length and the Delay switch puts it to use. The steps reach 0.15 s, short
    // of the 0.2 s, and then 0.21 s, just past it.
    local->SetDelay(std::chrono::milliseconds(200));
    local->Misbehave(Misbehaviour::Delay);
    auto delayed = Post("probe");
    engine::Engine::StepSeconds(0.15);
    EXPECT_FALSE(delayed->IsDone());
    EXPECT_EQ(probes, 0) << "the action runs once the delay is over";
    engine::Engine::StepSeconds(0.06);
    ASSERT_TRUE(delayed->IsDone());
    EXPECT_EQ(delayed->Status(), 200);

    local->Misbehave(Misbehaviour::NoAnswer);
    auto held = Post("probe");
    auto limited = WebRequest::Post(local->BaseUrl() + "gateway.php?action=probe",
                                    GetWWWCrypt::BuildFormFromDict({{"apps", "apps1"}}));
    // Set before sending, which is why this request does not go through Post. The steps then reach
    // 4.9 s and 5.1 s, either side of the limit.
    limited->SetTimeout(5);
    limited->SendWebRequest();
    engine::Engine::StepSeconds(4.9);
    EXPECT_FALSE(limited->IsDone());
    engine::Engine::StepSeconds(0.2);
    ASSERT_TRUE(limited->IsDone());
    EXPECT_NE(limited->Error().find("timed out"), std::string::npos) << limited->Error();
    // The request without a timeout has now waited over 65 s of game time and is still pending.
    engine::Engine::StepSeconds(60);
    EXPECT_FALSE(held->IsDone()) << "held for as long as the switch stays";
    EXPECT_EQ(probes, 1);

    local->Behave();
    engine::Engine::Step();
    ASSERT_TRUE(held->IsDone());
    EXPECT_EQ(held->Status(), 200);
    // One run for the delayed request and one for the held one; the request that timed out never
    // reaches its action.
    EXPECT_EQ(probes, 2);
    EXPECT_EQ(local->Requests().size(), 3u) << "each logged once, however long it was held";
}

TEST_F(InProcess, TheErrorLogKeepsEachPlayersConnectionAndAnswersAnEmptySignedObject) {
    auto first = Answered(Post("error_log", {{"apps", "apps1"}, {"id", "save-a"}, {"qrx_connect", "false"}}));
    Answered(Post("error_log", {{"apps", "apps1"}, {"id", "save-b"}, {"qrx_connect", "true"}}));
    // The second post for save-a replaces its "false" with "true", while save-b keeps its own
    // entry.
    Answered(Post("error_log", {{"apps", "apps1"}, {"id", "save-a"}, {"qrx_connect", "true"}}));
    auto reply = engine::ParseJson(first->Text());
    ASSERT_TRUE(reply && reply->is_object()) << first->Text();
    EXPECT_EQ(reply->size(), 1u) << "only its checksum";
    EXPECT_EQ(reply->value("chk", ""), GetWWWCrypt::GetCheckSum(*reply));
    EXPECT_EQ(local->ErrorLog().QrxConnect("save-a"), "true");
    EXPECT_EQ(local->ErrorLog().QrxConnect("save-b"), "true");
    EXPECT_EQ(local->ErrorLog().QrxConnect("save-c"), std::nullopt);

    local->Misbehave(Misbehaviour::Http500, "error_log");
    auto failed =
        Answered(Post("error_log", {{"apps", "apps1"}, {"id", "save-c"}, {"qrx_connect", "false"}}));
    EXPECT_EQ(failed->Status(), 500);
    // A request answered by the switch leaves no record: save-c was posted, yet reads like an id
    // never seen.
    EXPECT_EQ(local->ErrorLog().QrxConnect("save-c"), std::nullopt);
}

TEST_F(InProcess, DeviceRegistrationChecksItsFieldsAndKeepsTheLastPerDevice) {
    const GetWWWCrypt::Fields good{{"apps", "apps1"},           {"deviceId", "d1"},
                                   {"device", "Pixel 7"},       {"os", "Android OS 14"},
                                   {"resolution", "1080x2400"}, {"push_token", "t1"}};
    struct Case {
        const char* name;
        const char* value;  // null: the field is left out
    };
    // Each case spoils one field of a good set: empty, left out, or a resolution with the wrong
    // separator or no width.
    const Case bad[] = {
        {"deviceId", ""},        {"device", nullptr},    {"os", ""}, {"resolution", "1080*2400"},
        {"resolution", "x2400"}, {"push_token", nullptr}};
    for (const auto& c : bad) {
        GetWWWCrypt::Fields fields = good;
        // Erased first, so that a null value leaves the field missing, which is a different case
        // from an empty one.
        fields.erase(c.name);
        if (c.value) fields[c.name] = c.value;
        auto reply = engine::ParseJson(Answered(Post("register_device", fields))->Text());
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(reply->value("ok", ""), "0") << c.name << " " << (c.value ? c.value : "(none)");
    }
    EXPECT_EQ(local->Devices().Registrations(), 0);

    auto first = engine::ParseJson(Answered(Post("register_device", good))->Text());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 1u) << "only its checksum";
    auto changed = good;
    changed["push_token"] = "t2";
    Answered(Post("register_device", changed));
    // Counts accepted registrations, not devices: both came from d1, and Last returns the newer
    // token.
    EXPECT_EQ(local->Devices().Registrations(), 2);
    EXPECT_EQ((*local->Devices().Last("d1"))["push_token"], "t2");
}

TEST_F(InProcess, ThePushBackEndRecordsEachRegistrationDecoded) {
    auto request =
        WebRequest::Get(local->BaseUrl() + "profile/?action=register&deviceuid=u%201&gcm_regid=a%3Ab")
            ->SendWebRequest();
    engine::Engine::Step();
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Status(), 200);
    auto all = local->PushRegistrations().All();
    ASSERT_EQ(all.size(), 1u);
    // The fields keep the order of the query and are percent-decoded: "u%201" becomes "u 1" and
    // "a%3Ab" becomes "a:b".
    EXPECT_EQ(all[0], (std::vector<gameserver::Field>{
                          {"action", "register"}, {"deviceuid", "u 1"}, {"gcm_regid", "a:b"}}));

    // The switch goes by "push_register", not by the "register" in the query. Both requests below
    // share the profile path and are answered in one step, so only the query tells them apart.
    local->Misbehave(Misbehaviour::Http500, "push_register");
    auto failed =
        WebRequest::Get(local->BaseUrl() + "profile/?action=register&gcm_regid=x")->SendWebRequest();
    auto country = WebRequest::Get(local->BaseUrl() + "profile/?epoch=1")->SendWebRequest();
    engine::Engine::Step();
    EXPECT_EQ(failed->Status(), 500);
    EXPECT_EQ(country->Status(), 200) << "the switch is the registration path's alone";
}
