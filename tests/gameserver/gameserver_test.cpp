// The local game server on its own: request checks, signed answers, the config action, the
// profile path and the test switches, seen through a plain HTTP client.
#include "tools/gameserver/GameServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>

#include "GameTest.h"
#include "engine/Md5.h"
#include "engine/WWWForm.h"
#include "server/GetWWWCrypt.h"
#include "tools/gameserver/Signature.h"

using engine::Json;
using gameserver::GameServer;
using gameserver::Misbehaviour;

namespace {
std::string Content() {
    return std::string(QUENDAL_SOURCE_DIR) + "/content";
}
}  // namespace

// Adds an action named "probe" to a running server: its counter shows whether a request got as far
// as an action, and its fixed answer gives the signing and the switches something known to work
// on.
class GameServerTest : public testsupport::GameTest {
protected:
    std::unique_ptr<GameServer> server;
    std::unique_ptr<httplib::Client> client;
    // Atomic because the server's threads count while the test thread reads.
    std::atomic<int> probes{0};
    // One member for each kind of JSON value, so the signature test covers how each is turned into
    // text. Their order counts too, since the signed text follows it.
    Json probeReply =
        Json{{"a", "x"}, {"n", 150}, {"f", 1.5}, {"b", true}, {"z", nullptr}, {"o", Json::object()}};

    void SetUp() override {
        GameTest::SetUp();
        server = std::make_unique<GameServer>(
            GameServer::Options{.contentDir = Content(), .cryptoKey = settings->cryptoKey});
        ASSERT_TRUE(server->Start()) << server->Error();
        // No port is asked for, so the one in use has to be read back after Start.
        ASSERT_GT(server->Port(), 0);
        // The callback uses this fixture's members, so the server must be stopped before they are
        // destroyed, as TearDown does.
        server->AddAction("probe", [this](const gameserver::ActionRequest&) {
            ++probes;
            return probeReply;
        });
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
        client->set_read_timeout(std::chrono::seconds(5));
    }
    void TearDown() override {
        client.reset();
        server->Stop();
        GameTest::TearDown();
    }

    // A form signed the client's way, or with the given "chk".
    std::string Form(std::vector<std::pair<std::string, std::string>> fields,
                     std::optional<std::string> chk = {}) {
        GetWWWCrypt::Fields table(fields.begin(), fields.end());
        engine::WWWForm form;
        for (const auto& [n, v] : table) form.AddField(n, v);
        // Without a given checksum the form is signed the client's way. A given one is sent as it
        // stands, right or wrong, and an empty one leaves the "chk" field out altogether.
        if (chk) {
            if (!chk->empty()) form.AddField("chk", *chk);
            return form.Encoded();
        }
        return GetWWWCrypt::BuildFormFromDict(table).Encoded();
    }
    // Returns the raw result, which is empty when no answer came, so tests can look at refusals
    // and time-outs as well as at good answers.
    httplib::Result Post(const std::string& action, const std::string& body) {
        return client->Post(("/gateway.php?action=" + action).c_str(), body,
                            "application/x-www-form-urlencoded");
    }
};

TEST_F(GameServerTest, RequestWithoutAValidChecksumIsForbiddenAndRunsNothing) {
    const std::vector<std::pair<std::string, std::string>> fields = {{"apps", "apps1"},
                                                                     {"platform", "android"}};
    struct Case {
        std::string body;
        int status;
    };
    const Case cases[] = {
        {Form(fields, std::string(32, '0')), 403},
        {Form(fields, std::string()), 403},  // no "chk" at all
        {Form(fields) + "&extra=1", 403},    // a field the checksum did not cover
        {Form(fields), 200},
    };
    for (const auto& c : cases) {
        auto res = Post("probe", c.body);
        ASSERT_TRUE(res) << c.body;
        EXPECT_EQ(res->status, c.status) << c.body;
    }
    // Four requests were sent and only the correctly signed one ran the action.
    EXPECT_EQ(probes, 1);
    // Refused requests are recorded as well, in the order they were sent, since each Post waits
    // for its answer before the next begins.
    auto received = server->Requests();
    ASSERT_EQ(received.size(), 4u);
    EXPECT_FALSE(received[0].checksumValid);
    EXPECT_TRUE(received[3].checksumValid);
    EXPECT_EQ(received[3].fields.front(), (gameserver::Field{"apps", "apps1"}));
}

TEST_F(GameServerTest, AnswersAreSignedOverTheirMembersInOrder) {
    auto res = Post("probe", Form({{"apps", "apps1"}}));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    auto reply = engine::ParseJson(res->body);
    ASSERT_TRUE(reply && reply->is_object());
    // The signed text is written out by hand: every member as name=value&, with true as "True",
    // null as "null" and an object as nothing, and the key straight after the last "&". A mistake
    // shared by server and client would therefore still show.
    EXPECT_EQ(reply->value("chk", ""),
              engine::Md5Hex("a=x&n=150&f=1.5&b=True&z=null&o=&" + settings->cryptoKey));
    // The parsed answer includes "chk" itself, so the client's sum has to leave that member out to
    // come to the same value.
    EXPECT_EQ(reply->value("chk", ""), GetWWWCrypt::GetCheckSum(*reply)) << "both ends agree";

    // A large form body (over the HTTP library's plain-handler limit) is read whole.
    res = Post("probe", Form({{"apps", "apps1"}, {"blob", std::string(20000, 'b')}}));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The second field is the blob; its full length shows that nothing was cut off.
    EXPECT_EQ(server->Requests().back().fields[1].second.size(), 20000u);

    // The form is signed correctly, so an unknown action gives 404 and not the 403 of a bad
    // checksum.
    res = Post("nosuchaction", Form({{"apps", "apps1"}}));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
}

TEST_F(GameServerTest, ConfigAnswersEveryServerConfigurationKey) {
    auto res = Post("config", Form({{"apps", "apps1"}}));
    ASSERT_TRUE(res);
    auto reply = engine::ParseJson(res->body);
    ASSERT_TRUE(reply && reply->is_object()) << res->body;
    for (const char* key :
         {"host", "appName", "appDisplayName", "hdkt", "noHDKT", "noFX", "legacyChars", "noLooks", "minigame",
          "iapPromo", "iapPromoFactor", "maintenanceStart", "maintenanceEnd", "lang"})
        EXPECT_TRUE(reply->contains(key)) << key;
    // The host handed to the client must be this very server, with the port it got at start.
    EXPECT_EQ(reply->value("host", ""), server->BaseUrl());
    EXPECT_EQ(reply->value("appName", ""), "Quendal");
    EXPECT_EQ(reply->value("lang", ""), "fr,en,es,it,de,pt,pl,ru");

    // The value is changed while the server runs and shows in the next answer, with no restart.
    server->SetConfigValue("noFX", "True");
    res = Post("config", Form({{"apps", "apps1"}}));
    EXPECT_EQ(engine::ParseJson(res->body)->value("noFX", ""), "True");
}

TEST_F(GameServerTest, ProfilePathCarriesTheCountryHeader) {
    auto res = client->Get("/profile/?epoch=1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Varnok-Zone"), "FR");
    // An empty country takes the header away; it is not sent with an empty value.
    server->SetCountry("");
    res = client->Get("/profile/?epoch=1");
    ASSERT_TRUE(res);
    EXPECT_FALSE(res->has_header("Varnok-Zone"));
}

TEST_F(GameServerTest, SwitchesShapeTheAnswer) {
    struct Case {
        Misbehaviour what;
        int status;
        // Left null where the status says everything, so the loop tests it before calling.
        std::function<void(const std::string& body)> check;
    };
    // Parses a body that should be a JSON object. Anything else fails the expectation and gives an
    // empty object, so the check that follows can go on without reading a missing value.
    auto signedReply = [](const std::string& body) {
        auto reply = engine::ParseJson(body);
        EXPECT_TRUE(reply && reply->is_object()) << body.substr(0, 80);
        return reply.value_or(Json::object());
    };
    const Case cases[] = {
        {Misbehaviour::Html, 200, [](const std::string& b) { EXPECT_EQ(b.rfind("<!DOCTYPE html>", 0), 0u); }},
        {Misbehaviour::EmptyBody, 200, [](const std::string& b) { EXPECT_TRUE(b.empty()); }},
        {Misbehaviour::Http500, 500, nullptr},
        {Misbehaviour::NoChk, 200,
         [&](const std::string& b) { EXPECT_FALSE(signedReply(b).contains("chk")); }},
        {Misbehaviour::WrongChk, 200,
         [&](const std::string& b) {
             auto r = signedReply(b);
             EXPECT_NE(r.value("chk", ""), GetWWWCrypt::GetCheckSum(r));
         }},
        {Misbehaviour::HugeBody, 200,
         [&](const std::string& b) {
             // 409600 is 400 x 1024 bytes. The oversized answer is still signed correctly, so its
             // size is the only thing unusual about it.
             EXPECT_GT(b.size(), 409600u);
             auto r = signedReply(b);
             EXPECT_EQ(r.value("chk", ""), GetWWWCrypt::GetCheckSum(r));
         }},
        {Misbehaviour::Delay, 200,
         [&](const std::string& b) { EXPECT_EQ(signedReply(b).value("a", ""), "x"); }},
    };
    // Far below the client's read time-out of five seconds, so the delayed answer still arrives.
    server->SetDelay(std::chrono::milliseconds(20));
    for (const auto& c : cases) {
        // A new switch takes the place of the one before: the cases after Http500 expect 200 again
        // although nothing is reset in between.
        server->Misbehave(c.what);
        auto res = Post("probe", Form({{"apps", "apps1"}}));
        ASSERT_TRUE(res) << static_cast<int>(c.what);
        EXPECT_EQ(res->status, c.status) << static_cast<int>(c.what);
        if (c.check) c.check(res->body);
    }

    // A switch limited to one action leaves the others alone.
    server->Misbehave(Misbehaviour::Http500, "probe");
    EXPECT_EQ(Post("config", Form({{"apps", "apps1"}}))->status, 200);
    EXPECT_EQ(Post("probe", Form({{"apps", "apps1"}}))->status, 500);
    // Behave lifts the switch, so the same request that just got 500 is answered normally.
    server->Behave();
    EXPECT_EQ(Post("probe", Form({{"apps", "apps1"}}))->status, 200);
}

TEST_F(GameServerTest, HeldRequestGetsNoAnswerAndDoesNotStallStop) {
    server->Misbehave(Misbehaviour::NoAnswer);
    // No answer will ever come, so the wait is cut from five seconds to 200 milliseconds to keep
    // the test short.
    client->set_read_timeout(std::chrono::milliseconds(200));
    auto res = Post("probe", Form({{"apps", "apps1"}}));
    EXPECT_FALSE(res);
    // The request is held before its action runs, not after.
    EXPECT_EQ(probes, 0);
    // TearDown calls Stop once more, so stopping a server that is already stopped has to be
    // harmless.
    server->Stop();  // returns although the request is still held
    EXPECT_FALSE(server->Running());
}

TEST_F(GameServerTest, RefusesToServeWithoutASigningConstant) {
    // The content directory does not exist, so there is no build setting to take the constant from
    // either.
    GameServer unsigned_({.contentDir = "/nonexistent", .cryptoKey = ""});
    EXPECT_FALSE(unsigned_.Start());
    EXPECT_NE(unsigned_.Error().find("signing constant"), std::string::npos);
    // Without one given, the content's own build setting serves.
    GameServer fromContent({.contentDir = Content(), .cryptoKey = ""});
    EXPECT_TRUE(fromContent.Start()) << fromContent.Error();
}

TEST_F(GameServerTest, ASecondServerOnATakenPortRefusesToStart) {
    // The content and the key are good and only the port is in use, so the failure can come from
    // nothing but listening.
    GameServer second(GameServer::Options{
        .port = server->Port(), .contentDir = Content(), .cryptoKey = settings->cryptoKey});
    EXPECT_FALSE(second.Start());
    EXPECT_NE(second.Error().find("cannot listen on"), std::string::npos);
}
