// The session actions (connect, chapter_set, chapter_end), the saves kept in a data folder
// across restarts, and the sample story's shape.
#include <gtest/gtest.h>
#include <httplib.h>

#include <set>

#include "GameTest.h"
#include "LocalGameServer.h"
#include "TempDir.h"
#include "engine/WWWForm.h"
#include "server/GetWWWCrypt.h"
#include "tools/gameserver/GameServer.h"

using engine::Json;
using gameserver::GameServer;
using gameserver::SaveStore;
using gameserver::StoryPosition;
using gameserver::StorySource;

namespace {
// Runs a real game server over the sample content and checks it from two sides: the replies to
// gateway actions, and the saves read straight from its store. The fixture starts the server on a
// temporary data folder, so a test can stop it, start another on the same folder and expect the
// same saves. Steps go through the gateway and move a save's position, charge its energy and
// change its chapter values. The story test needs no server; it loads the content itself and walks
// its rows.
std::string Content() {
    return std::string(QUENDAL_SOURCE_DIR) + "/content";
}

// Some reply members, such as token and progress, are JSON documents sent as strings, so they are
// parsed a second time here. Text that does not parse gives a null Json, which then fails the
// caller's comparison.
Json Inner(const Json& reply, const char* key) {
    auto parsed = engine::ParseJson(reply.at(key).get<std::string>());
    return parsed ? *parsed : Json();
}
}  // namespace

class SessionActionsTest : public testsupport::GameTest {
protected:
    // Declared before the server so that it is destroyed after it: the folder outlives the object
    // that keeps its saves there.
    testsupport::TempDir data;
    std::unique_ptr<GameServer> server;

    void StartServer() {
        // Each call builds a new server on the same folder, which is what lets a test restart it.
        // A running server has to be stopped first, because the new one is built and assigned
        // before the old one is destroyed.
        server = std::make_unique<GameServer>(GameServer::Options{
            .contentDir = Content(), .cryptoKey = settings->cryptoKey, .dataDir = data.Path()});
        ASSERT_TRUE(server->Start()) << server->Error();
    }
    void SetUp() override {
        // The base goes first because StartServer reads settings, which the base class supplies.
        GameTest::SetUp();
        StartServer();
    }
    void TearDown() override {
        server->Stop();
        GameTest::TearDown();
    }
    Json Call(const std::string& action, std::vector<std::pair<std::string, std::string>> fields) {
        return testsupport::CallGateway(*server, action, std::move(fields));
    }
    // A step sent the client's way: from where the save stands.
    Json Step(const std::string& id, const std::string& next) {
        // The position is looked up afresh on each call, so a chain of steps needs no bookkeeping
        // in the test. It also means that Step cannot repeat an old step; a test of repeats has to
        // spell out the fields.
        StoryPosition at = server->Saves().Get(id).position;
        return Call("histoire_spendenergie", {{"id", id},
                                              {"chapitre", std::to_string(at.chapitre)},
                                              {"scene", std::to_string(at.scene)},
                                              {"phrase", std::to_string(at.phrase)},
                                              {"next", next}});
    }
};

TEST_F(SessionActionsTest, ConnectAnswersTokensProgressAndTheDaysEnergyOnce) {
    std::string id = server->Saves().Issue();
    server->Saves().SetToken(id, "firstname", "Ilse");
    Json first = Call("connect", {{"id", id}, {"new_list", "1"}});
    // Reply values are strings, and a missing key falls back to "", so an incomplete reply fails
    // the comparison instead of throwing.
    ASSERT_EQ(first.value("ok", ""), "1");
    EXPECT_TRUE(first.value("ab_grp", "") == "A" || first.value("ab_grp", "") == "B");
    EXPECT_EQ(Inner(first, "token"), (Json{{"firstname", "Ilse"}}));
    // The values are grouped by season, two chapters and then one, as sl says. 0 is a chapter open
    // but not begun and -1 a locked one, so a new save has just chapter 1 open.
    EXPECT_EQ(Inner(first, "progress")["s0"], (Json{{"pg", {{0, -1}, {-1}}}, {"sl", {2, 1}}}));
    EXPECT_EQ(first.value("energieDuJour", ""), std::to_string(SaveStore::DailyEnergy));
    EXPECT_EQ(first.value("nbFilleuls", ""), "0");
    // A new save's balance is exactly the day's energy, so this matches energieDuJour here; on the
    // second connect energieDuJour drops to "0".
    EXPECT_EQ(first.value("energie", ""), std::to_string(SaveStore::DailyEnergy));
    EXPECT_EQ(Call("connect", {{"id", id}}).value("energieDuJour", ""), "0") << "reported once a day";
    EXPECT_EQ(Call("connect", {}).value("ok", ""), "0") << "no save id";
}

TEST_F(SessionActionsTest, ChapterProgressFollowsStepsJumpsAndEnds) {
    std::string id = server->Saves().Issue();
    server->Saves().SetEnergy(id, 100, 0);
    // Reads the store again at every use. A value is -1 when locked, 0 when open, 1 when in
    // progress, 100 when finished, or Replaying.
    auto values = [&] { return server->Saves().ChapterValues(id, 3); };

    EXPECT_EQ(Call("chapter_set", {{"id", id}, {"chapitre", "2"}}).value("ok", ""), "0") << "locked";
    EXPECT_EQ(Step(id, "2").value("ok", ""), "1");
    EXPECT_EQ(values(), (std::vector<int>{1, -1, -1})) << "a step puts the chapter in progress";
    // Puts the save back at 1.1.1, since the step above left it at 1.1.2 and the list below starts
    // from the first screen.
    server->Saves().SetChapter(id, 1, true);

    // The end of chapter 1 is a "-2" step from its last screen.
    for (std::string next : {"2", "3", "4", "5", "-1", "3", "5"})
        ASSERT_EQ(Step(id, next).value("ok", ""), "1") << next;
    Json intoTwo = Step(id, "-2");
    ASSERT_EQ(intoTwo.value("ok", ""), "1");
    EXPECT_EQ(intoTwo.value("chapitre", ""), "2");
    // The "-2" step does two things at once: it finishes chapter 1 and enters chapter 2, which
    // therefore reads 1 and not 0.
    EXPECT_EQ(values(), (std::vector<int>{100, 1, -1}));

    Json replay = Call("chapter_set", {{"id", id}, {"chapitre", "1"}, {"reset", "1"}});
    ASSERT_EQ(replay.value("ok", ""), "1");
    EXPECT_EQ((std::vector<std::string>{replay["chapitre"], replay["scene"], replay["phrase"]}),
              (std::vector<std::string>{"1", "1", "1"}));
    // A finished chapter under replay has a value of its own, and ending it gives 100 again
    // without disturbing chapter 2, still in progress.
    EXPECT_EQ(values()[0], SaveStore::Replaying);
    EXPECT_EQ(Call("chapter_end", {{"id", id}}).value("ok", ""), "1");
    EXPECT_EQ(values(), (std::vector<int>{100, 1, -1}));
    EXPECT_EQ(Call("chapter_set", {{"id", id}, {"chapitre", "2"}}).value("chapitre", ""), "2");
    // Unlike the "-2" step, chapter_end opens the following chapter without entering it, so
    // chapter 3 reads 0.
    Call("chapter_end", {{"id", id}});
    EXPECT_EQ(values(), (std::vector<int>{100, 100, 0})) << "the next chapter opens";

    // Refused in turn: a chapter past the last, one that is not a number, and a story that does
    // not exist. The last names a valid chapter, so the story alone causes the refusal.
    for (auto fields : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"id", id}, {"chapitre", "4"}},
             {{"id", id}, {"chapitre", "x"}},
             {{"id", id}, {"chapitre", "1"}, {"story", "9"}}}) {
        EXPECT_EQ(Call("chapter_set", fields).value("ok", ""), "0") << fields[1].second;
    }
}

TEST_F(SessionActionsTest, ARestartedServerKeepsEverySave) {
    std::string id = server->Saves().Issue();
    ASSERT_EQ(Step(id, "2").value("ok", ""), "1");
    server->Saves().SetToken(id, "firstname", "Ilse");
    server->Saves().GainImage(id, "gain_harbour_dawn");
    // Held by value, because the server it came from is replaced below.
    gameserver::SaveState before = server->Saves().Get(id);
    server->Stop();
    StartServer();

    auto after = server->Saves().Find(id);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->position, before.position);
    EXPECT_EQ(after->energy, before.energy);
    EXPECT_EQ(after->tokens, before.tokens);
    EXPECT_EQ(after->chapters, before.chapters);
    EXPECT_EQ(after->images, before.images);
    // The new server has to take the stored saves into account when it issues an id, or a new
    // player could be given an existing save.
    EXPECT_NE(server->Saves().Issue(), id) << "ids are not handed out twice";
    EXPECT_EQ(Step(id, "3").value("phrase", ""), "3") << "the story goes on from where it was";
}

// Every screen kind the client knows is in the sample story, and every row is reachable with
// its own ids.
TEST(SampleStoryTest, HasEveryKindOfScreenAndConsistentPositions) {
    // Braces matter here: with parentheses the line would declare a function.
    StorySource story{std::filesystem::path(Content())};
    ASSERT_FALSE(story.Empty()) << story.Error();
    EXPECT_EQ(story.SeasonLengths(), (std::vector<int>{2, 1}));
    EXPECT_EQ(story.ChapterCount(), 3);

    std::set<std::string> kinds, nexts;
    std::set<std::string> tokensFilled, tokensUsed;
    for (int c = 1; c <= 3; ++c)
        for (int s = 1; s <= 9; ++s) {
            // A scene is scanned if it has a phrase 1; later gaps in the phrase numbers are
            // skipped one by one.
            if (story.Row({c, s, 1}) == nullptr) continue;
            for (int p = 1; p <= 20; ++p) {
                const Json* row = story.Row({c, s, p});
                if (!row) continue;
                Json reply = story.PositionReply({c, s, p});
                auto info = engine::ParseJson(reply["info"].get<std::string>());
                ASSERT_TRUE(info);
                // Packs the three numbers into one for a single comparison: chapter 2, scene 1,
                // phrase 2 gives 20102 on both sides.
                EXPECT_EQ(((*info)["chapitre"].get<int>() * 100 + (*info)["scene"].get<int>()) * 100 +
                              (*info)["phrase"].get<int>(),
                          (c * 100 + s) * 100 + p);
                for (const auto& [key, value] : info->items())
                    EXPECT_NE(key[0], '_') << "server members stay home";
                std::string type = row->value("type", ""), pnj = row->value("pnj", ""),
                            text = row->value("text", ""), next = row->value("next", "");
                nexts.insert(next);
                if (row->contains("var")) tokensFilled.insert(row->value("var", ""));
                if (text.find("$firstname") != std::string::npos) tokensUsed.insert("firstname");
                // The kinds overlap: one row may count as a choice, a secret and an image, and it
                // also gets one kind from the speaker chain below.
                if (reply.contains("alternative"))
                    kinds.insert(type.rfind("timer,", 0) == 0 ? "timed choice" : "choice");
                if (reply.contains("secret")) kinds.insert("secret");
                if (row->contains("imagegain")) kinds.insert("image");
                // The main character's token is tested first, since it would also pass as a
                // non-empty speaker. Without a speaker, a double quote in the text makes a
                // thought.
                if (pnj == "$firstname")
                    kinds.insert("main line");
                else if (!pnj.empty())
                    kinds.insert("character");
                else if (text.find('"') != std::string::npos)
                    kinds.insert("thought");
                else
                    kinds.insert("narration");
                // Every next value leads somewhere, or is an end the client handles itself.
                if (next != "-3" && next != "-5") {
                    EXPECT_TRUE(story.After({c, s, p}, next)) << c << s << p;
                }
            }
        }
    // Compared as a whole set, so losing the last example of a kind from the sample story fails
    // here.
    EXPECT_EQ(kinds, (std::set<std::string>{"narration", "character", "main line", "thought", "choice",
                                            "timed choice", "secret", "image"}));
    for (const char* end : {"-1", "-2", "-3", "-5"}) EXPECT_TRUE(nexts.count(end)) << end;
    EXPECT_EQ(tokensFilled, (std::set<std::string>{"firstname"}));
    EXPECT_EQ(tokensUsed, tokensFilled);
    // Chapter numbers run on through the seasons: chapter 2 ends season one, and its "-2" leads to
    // chapter 3, not to a new chapter 1.
    EXPECT_TRUE(story.After({2, 2, 2}, "-2").value() == (StoryPosition{3, 1, 1})) << "across seasons";
    Json timed = story.PositionReply({2, 1, 2});
    EXPECT_TRUE(story.After({2, 1, 2}, "4")) << "the timeout branch";
    EXPECT_EQ(timed["phrase2"], "3");
}

TEST_F(SessionActionsTest, GainedImagesAreKeptWithTheSaveAndListedOnce) {
    std::string id = server->Saves().Issue();
    // The "?" default tells an empty list, which is expected, from a reply with no image key at
    // all.
    EXPECT_EQ(Call("imagegain_get", {{"id", id}}).value("image", "?"), "") << "none gained yet";
    Call("imagegain_unlock", {{"id", id}, {"image", "pearl"}});
    Call("imagegain_unlock", {{"id", id}, {"image", "pearl"}});
    Call("imagegain_unlock", {{"id", id}, {"image", "gain_harbour_dawn"}});
    // The list comes back in sorted order, not in the order gained: pearl was unlocked first.
    EXPECT_EQ(Call("imagegain_get", {{"id", id}}).value("image", ""), "gain_harbour_dawn,pearl");
    EXPECT_EQ(server->Saves().Get(id).images.size(), 2u) << "the save keeps them, so a restart keeps them";
}

// A step is charged once, however often it arrives: one sent from a screen the save has left
// answers where the save stands, at no charge.
TEST_F(SessionActionsTest, AStepSentAgainIsAnsweredWhereTheSaveStandsAndChargedOnce) {
    std::string id = server->Saves().Issue();
    // Fixed fields instead of Step, so that every repeat still claims to come from 1.1.1. The
    // first moves the save to 1.1.2 and costs 1; the other two no longer match its position.
    const std::vector<std::pair<std::string, std::string>> step = {
        {"id", id}, {"chapitre", "1"}, {"scene", "1"}, {"phrase", "1"}, {"next", "2"}, {"lg", "EN"}};
    for (int i = 0; i < 3; ++i) {
        Json reply = Call("histoire_spendenergie", step);
        EXPECT_EQ(reply.value("ok", ""), "1") << i;
        EXPECT_EQ(reply.value("phrase", ""), "2") << i;
        EXPECT_EQ(reply.value("energie", ""), std::to_string(SaveStore::DailyEnergy - 1)) << i;
    }
    EXPECT_EQ(server->Saves().Get(id).energy, SaveStore::DailyEnergy - 1);

    // At a scene's end the repeat is not refused, it answers the next scene's first screen.
    server->Saves().SetChapter(id, 1, true);
    for (std::string next : {"2", "3", "4", "5"}) ASSERT_EQ(Step(id, next).value("ok", ""), "1");
    // Taken after the walk to 1.1.5, so the checks below count just the charges made from here on.
    int energy = server->Saves().Get(id).energy;
    Json end = Step(id, "-1");
    ASSERT_EQ(end.value("scene", ""), "2");
    Json again = Call("histoire_spendenergie",
                      {{"id", id}, {"chapitre", "1"}, {"scene", "1"}, {"phrase", "5"}, {"next", "-1"}});
    EXPECT_EQ(again.value("ok", ""), "1");
    EXPECT_EQ((std::vector<std::string>{again["scene"], again["phrase"]}),
              (std::vector<std::string>{"2", "1"}));
    // One charge for two requests: the first "-1" paid, and the repeat found the save already at
    // 1.2.1.
    EXPECT_EQ(server->Saves().Get(id).energy, energy - 1);

    // A choice's second option is sent from its own row, on the same screen.
    Json chosen = Call("histoire_spendenergie",
                       {{"id", id}, {"chapitre", "1"}, {"scene", "2"}, {"phrase", "2"}, {"next", "4"}});
    // The save stands at 1.2.1 but the step names phrase 2. It is taken as a real step, not a
    // stale one, so it moves to 4 and costs 1 more.
    EXPECT_EQ(chosen.value("phrase", ""), "4");
    EXPECT_EQ(server->Saves().Get(id).energy, energy - 2);

    // No position, or one that is not a number, is no screen the save stands at either.
    for (auto fields : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"id", id}, {"next", "2"}},
             {{"id", id}, {"chapitre", "1"}, {"scene", "2"}, {"phrase", "x"}, {"next", "2"}}}) {
        // The "2" asked for is not followed: the answer stays at phrase 4.
        EXPECT_EQ(Call("histoire_spendenergie", fields).value("phrase", ""), "4");
        EXPECT_EQ(server->Saves().Get(id).energy, energy - 2);
    }
}
