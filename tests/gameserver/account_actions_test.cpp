// Account links, deletion, referrals, tokens, getid by account and the merge field, through a
// plain HTTP client.
#include <gtest/gtest.h>
#include <httplib.h>

#include "GameTest.h"
#include "engine/WWWForm.h"
#include "server/GetWWWCrypt.h"
#include "tools/gameserver/AccountActions.h"
#include "tools/gameserver/GameServer.h"

using engine::Json;
using gameserver::GameServer;
using gameserver::Network;

class AccountActionsTest : public testsupport::GameTest {
protected:
    std::unique_ptr<GameServer> server;
    std::unique_ptr<httplib::Client> client;

    // The base SetUp runs first because it provides settings, whose cryptoKey the server needs to
    // check the signatures of the forms that Call builds.
    void SetUp() override {
        GameTest::SetUp();
        server = std::make_unique<GameServer>(GameServer::Options{
            .contentDir = std::string(QUENDAL_SOURCE_DIR) + "/content", .cryptoKey = settings->cryptoKey});
        ASSERT_TRUE(server->Start()) << server->Error();
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
        client->set_read_timeout(std::chrono::seconds(5));
    }
    void TearDown() override {
        // The client goes before the server it is connected to, and the base fixture, set up
        // first, is torn down last.
        client.reset();
        server->Stop();
        GameTest::TearDown();
    }
    // Posts the fields as a signed form and returns the parsed answer. A failed call, a status
    // other than 200 or a body that is not JSON gives an empty object or a failed expectation, not
    // a crash: indexing a missing key then yields null, which equals none of the expected strings.
    Json Call(const std::string& action, std::vector<std::pair<std::string, std::string>> fields) {
        GetWWWCrypt::Fields table(fields.begin(), fields.end());
        auto res = client->Post(("/gateway.php?action=" + action).c_str(),
                                GetWWWCrypt::BuildFormFromDict(table).Encoded(),
                                "application/x-www-form-urlencoded");
        EXPECT_TRUE(res && res->status == 200) << action;
        auto reply = res ? engine::ParseJson(res->body) : std::nullopt;
        return reply ? *reply : Json::object();
    }
};

TEST_F(AccountActionsTest, LinkAnswersOkOrTheAccountsOwnSaveAndRefusesWhatItCannotLink) {
    auto& saves = server->Saves();
    std::string mine = saves.Issue();
    // The flags are JSON strings, so a bare number 1 in the answer would not compare equal to "1".
    EXPECT_EQ(Call("fblink", {{"id", mine}, {"fbid", "fb-1"}})["ok"], "1");
    EXPECT_EQ(saves.Find(mine)->accountId, "fb-1");
    EXPECT_EQ(Call("fblink", {{"id", mine}, {"fbid", "fb-1"}})["ok"], "1") << "linking again is fine";

    // The account owns a save already: that save, with its progress and tokens.
    std::string other = saves.Issue();
    // The token marks the first save, so finding "Ada" in the answer shows whose save came back.
    // "tk" is JSON text held in a string and has to be parsed a second time.
    saves.SetToken(mine, "firstname", "Ada");
    Json reply = Call("fblink", {{"id", other}, {"fbid", "fb-1"}});
    EXPECT_EQ(reply["accountId"], mine);
    EXPECT_EQ(reply["chapitre"], "1");
    EXPECT_EQ(engine::ParseJson(reply["tk"].get<std::string>())->value("firstname", ""), "Ada");
    // The answer only hands over the owner's save; the asking save gets no link from it.
    EXPECT_TRUE(saves.Find(other)->accountId.empty());

    // Networks are apart: the same text is another account on the other network.
    EXPECT_EQ(Call("applelink", {{"id", other}, {"appleid", "fb-1"}})["ok"], "1");
    EXPECT_EQ(saves.Find(other)->appleAccountId, "fb-1");

    // No save holds "fb-2" at this point, so the third request can only be refused because the
    // save is already linked to "fb-1".
    const std::vector<std::vector<std::pair<std::string, std::string>>> refused = {
        {{"fbid", "fb-2"}},                 // no save
        {{"id", mine}},                     // no account
        {{"id", mine}, {"fbid", "fb-2"}}};  // the save has another account
    for (const auto& fields : refused) EXPECT_EQ(Call("fblink", fields)["ok"], "0");
}

TEST_F(AccountActionsTest, GetIdByAppleAccountUnlinkReferralsTokensAndTheMergeField) {
    // The first getid for an unknown account makes a save and links it, so the second returns the
    // same id. The same text sent as "fbid" leads to another save.
    Json first = Call("getid", {{"appleid", "ap-1"}});
    EXPECT_EQ(Call("getid", {{"appleid", "ap-1"}})["id"], first["id"]);
    EXPECT_NE(Call("getid", {{"fbid", "ap-1"}})["id"], first["id"]);
    const std::string id = first["id"];

    server->Saves().SetToken(id, "name", "Lin");
    EXPECT_EQ(
        engine::ParseJson(Call("token_getall", {{"id", id}})["tk"].get<std::string>())->value("name", ""),
        "Lin");

    EXPECT_EQ(Call("unlink", {{"id", id}})["ok"], "1");
    // Unlinking removes the whole save and not just its link, which is why a second unlink finds
    // nothing and getid with the same account makes a new id.
    EXPECT_FALSE(server->Saves().Find(id));
    EXPECT_EQ(Call("unlink", {{"id", id}})["ok"], "0") << "an unknown save";
    EXPECT_NE(Call("getid", {{"appleid", "ap-1"}})["id"], id) << "the account's link went with it";

    // "MyId" names the player being sponsored and "ParrainId" the sponsor. Two players name
    // "bbbbbbb", so its count is "2"; the refused requests add nothing, and an id nobody named
    // counts "0".
    EXPECT_EQ(Call("addparrain", {{"MyId", "aaaaaaa"}, {"ParrainId", "bbbbbbb"}})["ok"], "1");
    EXPECT_EQ(Call("addparrain", {{"MyId", "ccccccc"}, {"ParrainId", "bbbbbbb"}})["ok"], "1");
    EXPECT_EQ(Call("addparrain", {{"MyId", "aaaaaaa"}, {"ParrainId", "ccccccc"}})["ok"], "0")
        << "one sponsor";
    EXPECT_EQ(Call("addparrain", {{"MyId", "ddddddd"}, {"ParrainId", "ddddddd"}})["ok"], "0")
        << "never itself";
    EXPECT_EQ(Call("getnbfilleul", {{"MyId", "bbbbbbb"}})["nb"], "2");
    EXPECT_EQ(Call("getnbfilleul", {{"MyId", "zzzzzzz"}})["nb"], "0");

    // The merge target is handed out by the first connect and then forgotten, so the second answer
    // leaves the key out.
    server->Saves().SetMerge("S1", "S2");
    EXPECT_EQ(Call("connect", {{"id", "S1"}})["fusion_id"], "S2");
    EXPECT_FALSE(Call("connect", {{"id", "S1"}}).contains("fusion_id")) << "told once";
}
