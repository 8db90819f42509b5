// The side and event stories of the local game server: their entries in the progress document
// as the save stands, each story's own position and progress through the story actions, the
// end of a story, and the sample side stories' shape.
#include <gtest/gtest.h>
#include <httplib.h>

#include "GameTest.h"
#include "LocalGameServer.h"
#include "TempDir.h"
#include "engine/Md5.h"
#include "server/GetWWWCrypt.h"
#include "tools/gameserver/GameServer.h"

using engine::Json;
using gameserver::GameServer;
using gameserver::SaveStore;
using gameserver::SideStorySource;
using gameserver::StoryPosition;

namespace {
std::string Content() {
    return std::string(QUENDAL_SOURCE_DIR) + "/content";
}
}  // namespace

class SideStoriesTest : public testsupport::GameTest {
protected:
    testsupport::TempDir data;
    std::unique_ptr<GameServer> server;
    int64_t now = 1'700'000'000;

    void StartServer() {
        server = std::make_unique<GameServer>(GameServer::Options{
            .contentDir = Content(), .cryptoKey = settings->cryptoKey, .dataDir = data.Path()});
        ASSERT_TRUE(server->Start()) << server->Error();
        server->Saves().SetClock([this] { return now; });
    }
    void SetUp() override {
        GameTest::SetUp();
        StartServer();
        id = server->Saves().Issue();
        server->Saves().SetEnergy(id, 100, 0);
    }
    void TearDown() override {
        server->Stop();
        GameTest::TearDown();
    }
    Json Call(const std::string& action, std::vector<std::pair<std::string, std::string>> fields) {
        fields.emplace_back("id", id);
        return testsupport::CallGateway(*server, action, std::move(fields));
    }
    // A step sent the client's way: from where the save stands in that story.
    Json Step(std::vector<std::pair<std::string, std::string>> fields) {
        std::vector<std::pair<std::string, std::string>> which;
        for (const auto& field : fields)
            if (field.first == "story") which.push_back(field);
        Json at = Call("histoire_progress", which);
        for (const char* key : {"chapitre", "scene", "phrase"}) fields.emplace_back(key, at.value(key, ""));
        return Call("histoire_spendenergie", std::move(fields));
    }
    Json Document() {
        Json reply = Call("connect", {});
        auto parsed = engine::ParseJson(reply.value("progress", ""));
        return parsed ? *parsed : Json();
    }
    // The store's notice of a purchase, signed as the store stand-in signs it; the reply's "ok".
    std::string Notify(const std::string& product, const std::string& transaction) {
        std::vector<std::pair<std::string, std::string>> fields{
            {"id", id}, {"product", product}, {"transaction", transaction}};
        std::string text;
        for (const auto& [name, value] : fields) text += name + "=" + value + "&";
        httplib::Params form(fields.begin(), fields.end());
        form.emplace("chk", engine::Md5Hex(text + settings->cryptoKey));
        httplib::Client client("127.0.0.1", server->Port());
        auto res = client.Post("/store/notify", form);
        if (!res || res->status != 200) return "status " + std::to_string(res ? res->status : -1);
        return engine::ParseJson(res->body).value_or(Json::object()).value("ok", "");
    }
    static std::string Position(const Json& reply) {
        return reply.value("chapitre", "") + "." + reply.value("scene", "") + "." + reply.value("phrase", "");
    }
    std::string id;
};

TEST_F(SideStoriesTest, TheDocumentOffersEachStoryAsTheSaveStandsInIt) {
    Json first = Document();
    EXPECT_EQ(first["s1"], (Json{{"p", "free"}, {"ch", 2}, {"sc", 2}, {"pg", {{0}}}})) << "before its point";
    EXPECT_EQ(first["s2"], (Json{{"p", "sidestory2"}, {"pg", {{0}}}}));
    EXPECT_EQ(first["s3"], (Json{{"xp", 604800}, {"p", "eventstory3"}, {"pg", {{0}}}}));

    // The main story at the point: chapter 1 done, chapter 2 entered, its second scene reached.
    server->Saves().CompleteChapter(id);
    server->Saves().SetChapter(id, 2, false);
    EXPECT_TRUE(Document()["s1"].contains("ch")) << "chapter 2, scene 1 is short of the point";
    server->Saves().Spend(id, {2, 2, 1});
    now += 3600;
    Json later = Document();
    EXPECT_EQ(later["s1"], (Json{{"p", "free"}, {"pg", {{0}}}}));
    EXPECT_EQ(later["s3"]["xp"], 604800 - 3600) << "the offer runs from the first connect that made it";

    // A story to be bought that the save has played was bought.
    Step({{"story", "2"}, {"next", "2"}});
    EXPECT_EQ(Document()["s2"], (Json{{"pg", {{1}}}}));

    now += 604800;
    Json over = Document();
    EXPECT_FALSE(over.contains("s3")) << "an offer that is over, never played";
    EXPECT_TRUE(over.contains("s1"));
}

TEST_F(SideStoriesTest, ExpiredEventStoryThatWasPlayedStaysListed) {
    Document();
    Step({{"story", "3"}, {"next", "2"}});
    now += 604800 + 60;
    Json entry = Document()["s3"];
    EXPECT_EQ(entry, (Json{{"xp", -60}, {"pg", {{1}}}}));
}

// Bought and not yet read, a story is answered as bought from the recorded purchase: after a
// restart of the server on its data folder, and to any device that connects with the save.
TEST_F(SideStoriesTest, ABoughtStoryUnreadStaysBoughtAcrossARestart) {
    struct Case {
        const char* name;
        const char* product;
        bool sideBought;   // s2
        bool eventBought;  // s3
    };
    const Case cases[] = {
        {"the story", "app.sidestory2", true, false},
        {"the pack: every side story, no event story", "app.stories_pack", true, false},
        {"the event story", "app.eventstory3", false, true},
        {"energy buys no story", "app.inapp2", false, false},
    };
    int transaction = 0;
    std::string eventBuyer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        id = server->Saves().Issue();
        Document();  // the event story's offer starts
        ASSERT_EQ(Notify(c.product, "t" + std::to_string(++transaction)), "1");
        server->Stop();
        StartServer();
        Json document = Document();
        EXPECT_EQ(document["s2"].contains("p"), !c.sideBought) << document["s2"];
        EXPECT_EQ(document["s3"].contains("p"), !c.eventBought) << document["s3"];
        EXPECT_EQ(document["s1"].value("p", ""), "free");
        EXPECT_EQ(document["s2"]["pg"], (Json{{0}})) << "not read";
        if (c.eventBought) eventBuyer = id;
        const std::string buyer = id;
        id = server->Saves().Issue();
        EXPECT_EQ(Document()["s2"].value("p", ""), "sidestory2") << "another save bought nothing";
        id = buyer;
    }
    // A bought event story outlives its offer; one not bought is gone with it.
    now += 604800 + 60;
    EXPECT_FALSE(Document().contains("s3")) << "the last save bought energy only";
    id = eventBuyer;
    EXPECT_EQ(Document()["s3"], (Json{{"xp", -60}, {"pg", {{0}}}})) << "the save that bought it";
}

TEST_F(SideStoriesTest, EachStoryKeepsItsOwnPositionAndEndsAtOneHundred) {
    Json main = Call("histoire_progress", {});
    EXPECT_EQ(Position(main), "1.1.1");
    Json side = Call("histoire_progress", {{"story", "1"}});
    ASSERT_EQ(side.value("ok", ""), "1");
    EXPECT_EQ(Position(side), "1.1.1");
    EXPECT_NE(side.value("info", ""), main.value("info", "")) << "the side story's own row";

    EXPECT_EQ(Position(Step({{"story", "1"}, {"next", "2"}})), "1.1.2");
    EXPECT_EQ(Position(Step({{"story", "1"}, {"next", "3"}})), "1.1.3");
    EXPECT_EQ(Position(Step({{"story", "1"}, {"next", "-1"}})), "1.2.1");
    EXPECT_EQ(Position(Call("histoire_progress", {{"story", "1"}})), "1.2.1");
    EXPECT_EQ(server->Saves().Get(id).position, (StoryPosition{1, 1, 1})) << "the main story did not move";
    EXPECT_EQ(Position(Step({{"next", "2"}})), "1.1.2");
    EXPECT_EQ(server->Saves().Get(id).stories.at(1).progress, 1);

    // A restart starts the story over; its end finishes it and the next reading starts afresh.
    Json restart = Call("chapter_set", {{"chapitre", "1"}, {"story", "1"}, {"reset", "1"}});
    ASSERT_EQ(restart.value("ok", ""), "1");
    EXPECT_EQ(Position(restart), "1.1.1");
    EXPECT_EQ(Call("chapter_end", {{"story", "1"}}).value("ok", ""), "1");
    EXPECT_EQ(Document()["s1"]["pg"], (Json{{100}}));
    EXPECT_EQ(Position(Call("histoire_progress", {{"story", "1"}})), "1.1.1");
    EXPECT_EQ(server->Saves().ChapterValues(id, 2), (std::vector<int>{1, -1})) << "no main chapter ended";
    Step({{"story", "1"}, {"next", "2"}});
    EXPECT_EQ(Document()["s1"]["pg"], (Json{{1}})) << "read again";

    for (const auto& [action, fields] :
         std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>{
             {"histoire_progress", {{"story", "9"}}},
             {"histoire_spendenergie", {{"story", "9"}, {"next", "2"}}},
             {"chapter_set", {{"chapitre", "1"}, {"story", "9"}, {"reset", "1"}}},
             {"chapter_set", {{"chapitre", "2"}, {"story", "1"}}},
             {"chapter_end", {{"story", "9"}}}})
        EXPECT_EQ(Call(action, fields).value("ok", ""), "0") << action;

    // Kept with the save across a restart of the server.
    auto before = server->Saves().Get(id).stories;
    server->Stop();
    StartServer();
    EXPECT_EQ(server->Saves().Get(id).stories, before);
}

// Every side story's rows are reachable from its start, and each ends with the end of its
// chapter; their numbers are the catalogue's.
TEST(SampleSideStoriesTest, EveryStoryReadsFromItsStartToItsEnd) {
    SideStorySource sides{std::filesystem::path(Content())};
    ASSERT_TRUE(sides.Error().empty()) << sides.Error();
    std::vector<int> numbers;
    for (const auto& offer : sides.Offers()) {
        numbers.push_back(offer.story);
        StoryPosition at = offer.source->Start();
        int screens = 0;
        std::string next;
        for (; screens < 50; ++screens) {
            const Json* row = offer.source->Row(at);
            ASSERT_TRUE(row) << offer.story;
            next = row->value("next", "");
            if (next == "-2") break;
            auto after = offer.source->After(at, next);
            ASSERT_TRUE(after) << offer.story << " " << next;
            at = *after;
        }
        EXPECT_EQ(next, "-2") << offer.story;
        EXPECT_GE(screens, 2) << offer.story;
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(*sides.Find(2)->product, "sidestory2");
    EXPECT_EQ(*sides.Find(3)->product, "eventstory3");
    EXPECT_TRUE(sides.Find(3)->offerSeconds);
}

// A merge told at a connect: the save merged into takes over what either save bought and the
// further progress of the two, and keeps them across restarts; the merged-away save is gone.
TEST_F(SideStoriesTest, AMergeKeepsWhatEitherSaveBoughtAndTheFurtherProgressAcrossRestarts) {
    const std::string from = id;
    Document();
    ASSERT_EQ(Notify("app.sidestory2", "t-from"), "1");
    ASSERT_EQ(Call("token_save", {{"token_name", "firstname"}, {"token_value", "Ilse"}}).value("ok", ""),
              "1");
    for (int i = 0; i < 3; ++i) {
        auto row =
            engine::ParseJson(Call("histoire_progress", {}).value("info", "")).value_or(Json::object());
        ASSERT_EQ(Step({{"next", row.value("next", "")}}).value("ok", ""), "1");
    }
    Step({{"story", "2"}, {"next", "2"}});
    const std::string ahead = Position(Call("histoire_progress", {}));
    const std::string into = id = server->Saves().Issue();
    Document();
    ASSERT_EQ(Notify("app.eventstory3", "t-into"), "1");
    ASSERT_EQ(Call("token_save", {{"token_name", "lastname"}, {"token_value", "Varga"}}).value("ok", ""),
              "1");
    ASSERT_NE(Position(Call("histoire_progress", {})), ahead);

    // As --merge sets it, before the server starts.
    server->Stop();
    server = std::make_unique<GameServer>(GameServer::Options{
        .contentDir = Content(), .cryptoKey = settings->cryptoKey, .dataDir = data.Path()});
    server->Saves().SetMerge(from, into);
    ASSERT_TRUE(server->Start()) << server->Error();
    server->Saves().SetClock([this] { return now; });
    id = from;
    Json told = Call("connect", {});
    EXPECT_EQ(told.value("fusion_id", ""), into);
    auto check = [&](const Json& connect) {
        auto document = engine::ParseJson(connect.value("progress", "")).value_or(Json::object());
        EXPECT_FALSE(document["s2"].contains("p")) << "bought on the merged-away save";
        EXPECT_EQ(document["s2"]["pg"], (Json{{1}})) << "and under way there";
        EXPECT_FALSE(document["s3"].contains("p")) << "bought on the save merged into";
        auto tokens = engine::ParseJson(connect.value("token", "")).value_or(Json::object());
        EXPECT_EQ(tokens.value("firstname", ""), "Ilse");
        EXPECT_EQ(tokens.value("lastname", ""), "Varga");
        id = into;
        EXPECT_EQ(Position(Call("histoire_progress", {})), ahead) << "the further of the two";
    };
    check(told);
    EXPECT_FALSE(server->Saves().Find(from)) << "it lives on as the other";

    server->Stop();
    StartServer();
    id = into;
    check(Call("connect", {}));
    id = from;
    EXPECT_FALSE(Call("connect", {}).contains("fusion_id")) << "told once";
}
