// The help screen's action on the local game server: the questions by language.
#include <gtest/gtest.h>

#include <set>

#include "GameTest.h"
#include "LocalGameServer.h"
#include "tools/gameserver/GameServer.h"

using engine::Json;
using gameserver::GameServer;

// Starts the local game server on the shipped content for each test and asks its getfaq action for
// the questions in one language, through a gateway call signed with the settings' constant. The
// tests compare the lists of several languages with each other and with a fixed set of action
// names.
class SupportActionsTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        server = std::make_unique<GameServer>(GameServer::Options{
            .contentDir = std::string(QUENDAL_SOURCE_DIR) + "/content", .cryptoKey = settings->cryptoKey});
        ASSERT_TRUE(server->Start()) << server->Error();
    }
    void TearDown() override {
        server->Stop();
        GameTest::TearDown();
    }
    Json Faq(const std::string& lg) {
        Json reply = testsupport::CallGateway(*server, "getfaq", {{"lg", lg}});
        // The reply carries the list as a string that is itself JSON, so it is parsed a second
        // time. Text that does not parse gives a null value, which the tests' array check turns
        // down.
        auto list = engine::ParseJson(reply.at("faq").get<std::string>());
        return list ? *list : Json();
    }
    std::unique_ptr<GameServer> server;
};

TEST_F(SupportActionsTest, EachLanguageHasOneQuestionPerActionAndOthersGetEnglish) {
    for (const char* lg : {"EN", "FR", "DE", "ES", "IT", "PL", "PT", "RU"}) {
        Json list = Faq(lg);
        ASSERT_TRUE(list.is_array()) << lg;
        std::set<std::string> acts;
        for (const Json& item : list) {
            EXPECT_TRUE(item.at("q").is_string() && item.at("r").is_string()) << lg;
            acts.insert(item.at("act").get<std::string>());
        }
        EXPECT_EQ(acts, (std::set<std::string>{"none", "fb", "fbonly", "email", "fbpage", "banque"})) << lg;
    }
    EXPECT_EQ(Faq("fr"), Faq("FR"));
    EXPECT_EQ(Faq("xx"), Faq("EN"));
    // Without this the two equalities above would also hold on a server that gave one list for
    // every code.
    EXPECT_NE(Faq("FR"), Faq("EN"));
}
