// The row store: position replies, refusals, insertion order, duplicate keys and lookups.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/Scene.h"
#include "story/HistoireDB.h"

using engine::Json;

namespace {
// Gives the row as JSON text, the form in which a reply carries it. The extra columns go in just
// before the closing brace and so must begin with a comma. Chapter and scene are fixed, which
// makes the key of phrase n PHRASE_2_1_n.
std::string Row(int phrase, const std::string& extra = "") {
    return R"({"chapitre":"2","scene":"1","phrase":")" + std::to_string(phrase) + R"(")" + extra + "}";
}
// Keys come in the store's own order, so comparing the whole list checks count and order together.
std::vector<std::string> Keys(const HistoireDB& db) {
    std::vector<std::string> keys;
    for (const auto& row : db.Rows()) keys.push_back(row->_KEY);
    return keys;
}
}  // namespace

class StoryRows : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A lookup that fails asks for the story scene again; registering a loader that just
        // counts makes that visible without building the scene.
        engine::SceneManager::RegisterScene("Main", [this](engine::Scene&) { ++mainLoads; });
    }
    HistoireDB db;
    int mainLoads = 0;
};

TEST_F(StoryRows, OneRowDecidesItsOwnKindWhateverTheReplySays) {
    // The reply says choix, but its single row has a var, and the row's own rule makes that an
    // input screen.
    ASSERT_TRUE(
        db.LoadJSONRequest(Json{{"ok", "1"}, {"type", "choix"}, {"info", Row(1, R"(,"var":"firstname")")}}));
    ASSERT_EQ(db.Rows().size(), 1u);
    EXPECT_EQ(db.DialogueType(), DialogueType::Input);
    EXPECT_EQ(db.GetFirstRow()->_VAR, "firstname");
}

TEST_F(StoryRows, AlternativeMakesAChoiceAndSecretRowsFollowInOrder) {
    // The alternative alone makes this a choice, although the reply calls itself normal.
    ASSERT_TRUE(db.LoadJSONRequest(Json{{"type", "normal"}, {"info", Row(1)}, {"alternative", Row(2)}}));
    EXPECT_EQ(Keys(db), (std::vector<std::string>{"PHRASE_2_1_1", "PHRASE_2_1_2"}));
    EXPECT_EQ(db.DialogueType(), DialogueType::Choice);

    // A load replaces the earlier rows, so phrases 1 and 2 are gone. The secret text is a run of
    // row objects separated by commas, with no brackets around it.
    ASSERT_TRUE(db.LoadJSONRequest(Json{
        {"type", "secret"}, {"info", Row(5)}, {"alternative", Row(6)}, {"secret", Row(7) + "," + Row(8)}}));
    EXPECT_EQ(Keys(db),
              (std::vector<std::string>{"PHRASE_2_1_5", "PHRASE_2_1_6", "PHRASE_2_1_7", "PHRASE_2_1_8"}));
    EXPECT_EQ(db.DialogueType(), DialogueType::Choice) << "an alternative wins over the reply's type";

    ASSERT_TRUE(db.LoadJSONRequest(Json{{"type", "secret"}, {"info", Row(5)}, {"secret", Row(7)}}));
    EXPECT_EQ(db.DialogueType(), DialogueType::SecretScene);
    EXPECT_EQ(db.ToString(), "PHRASE_2_1_5\nPHRASE_2_1_7\n");

    // Two rows without an alternative leave the kind to the reply's type, and one it does not know
    // gives Unknown.
    ASSERT_TRUE(db.LoadJSONRequest(Json{{"type", "other"}, {"info", Row(5)}, {"secret", Row(7)}}));
    EXPECT_EQ(db.DialogueType(), DialogueType::Unknown);
}

TEST_F(StoryRows, RefusedRepliesKeepThePreviousRowsWhole) {
    struct Case {
        const char* what;
        Json reply;
    };
    // Each reply fails at a different point, some of them after a valid info row has been read. A
    // load that stored rows as it went would therefore lose or mix the old ones.
    const Case cases[] = {
        {"no info", Json{{"ok", "1"}, {"type", "normal"}}},
        {"null info", Json{{"info", nullptr}}},
        {"info not JSON", Json{{"info", R"({"chapitre":"2",)"}}},
        {"info holding two rows", Json{{"info", Row(3) + "," + Row(4)}}},
        {"info holding a list", Json{{"info", "[" + Row(3) + "]"}}},
        {"info holding a number", Json{{"info", "5"}}},
        {"alternative not JSON", Json{{"info", Row(3)}, {"alternative", "{oops"}}},
        {"secret not JSON", Json{{"info", Row(3)}, {"secret", Row(4) + ",{"}}},
        {"secret breaking out of its list", Json{{"info", Row(3)}, {"secret", Row(4) + "],[" + Row(5)}}},
        {"secret holding a non-row", Json{{"info", Row(3)}, {"secret", Row(4) + ",7"}}},
        {"not an object", Json::array({1, 2})},
    };
    for (const auto& c : cases) {
        // Reloaded for every case, so the kind is Choice beforehand and the Unknown expected after
        // the refusal is a real change: rows are kept, the kind is not.
        ASSERT_TRUE(db.LoadJSONRequest(Json{{"info", Row(1)}, {"alternative", Row(2)}}));
        EXPECT_FALSE(db.LoadJSONRequest(c.reply)) << c.what;
        EXPECT_EQ(Keys(db), (std::vector<std::string>{"PHRASE_2_1_1", "PHRASE_2_1_2"})) << c.what;
        EXPECT_EQ(db.DialogueType(), DialogueType::Unknown) << c.what;
    }
}

TEST_F(StoryRows, NestedInfoObjectLoadsNoRowAndTheLookupRestartsTheStoryScene) {
    ASSERT_TRUE(db.LoadJSONRequest(Json{{"info", Row(1)}}));
    // An info given as an object instead of text is not a refusal: the load succeeds, yet it
    // clears the store.
    EXPECT_TRUE(db.LoadJSONRequest(Json{{"info", Json::parse(Row(2))}}));
    EXPECT_TRUE(db.Rows().empty());
    EXPECT_EQ(db.GetFirstRow(), nullptr);
    EXPECT_EQ(db.GetRow("PHRASE_2_1_2"), nullptr);
    // The scene change is seen after a frame, and the failed lookups before it lead to one load.
    engine::Engine::Step();
    EXPECT_EQ(mainLoads, 1);
}

TEST_F(StoryRows, LookupFindsOnlyTheExactPosition) {
    ASSERT_TRUE(db.LoadJSONRequest(Json{{"info", Row(1)}, {"alternative", Row(2)}}));
    auto second = db.GetRow("PHRASE_2_1_2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->_PHRASE, 2);
    // The frame gives a wrongly requested scene load the chance to happen before the count is
    // checked.
    engine::Engine::Step();
    EXPECT_EQ(mainLoads, 0);

    // Refilling drops phrase 2 from the store while the test still holds it, so the held row must
    // not depend on the store's list.
    ASSERT_TRUE(db.LoadJSONRequest(Json{{"info", Row(9)}}));
    EXPECT_EQ(second->_KEY, "PHRASE_2_1_2") << "a row held across a refill stays valid";
    EXPECT_EQ(db.GetRow("PHRASE_2_1_2"), nullptr);
    engine::Engine::Step();
    EXPECT_EQ(mainLoads, 1);
}

TEST_F(StoryRows, SecondRowUnderOneKeyIsDroppedWithTwoErrorLines) {
    // Both rows carry phrase 1; the first one in wins. The kind still becomes Choice, since it
    // follows the presence of an alternative and not the number of rows kept.
    ASSERT_TRUE(db.LoadJSONRequest(Json{{"info", Row(1, R"(,"text":"first")")}, {"alternative", Row(1)}}));
    ASSERT_EQ(db.Rows().size(), 1u);
    EXPECT_EQ(db.GetFirstRow()->_TEXT, "first");
    EXPECT_TRUE(log.Contains("An item with the same key has already been added. Key: PHRASE_2_1_1"));
    EXPECT_TRUE(log.Contains("PHRASE_2_1_1 TWICE"));
    EXPECT_EQ(db.DialogueType(), DialogueType::Choice);
}

TEST_F(StoryRows, StoryTextListsRowObjects) {
    // Empty text, broken text and an object without the HistoireDB list are three separate ways to
    // fail, and none may add a row.
    EXPECT_FALSE(db.LoadJSONStory(""));
    EXPECT_FALSE(db.LoadJSONStory("not json"));
    EXPECT_FALSE(db.LoadJSONStory(R"({"rows":[]})"));
    EXPECT_TRUE(db.Rows().empty());
    ASSERT_TRUE(db.LoadJSONStory(R"({"HistoireDB":[)" + Row(1, R"(,"type":"time")") + "]}"));
    EXPECT_EQ(db.DialogueType(), DialogueType::Time);
    // Here one row decides the kind and several leave it alone, so Time survives from the load
    // before. A reply with an alternative would have set Choice.
    ASSERT_TRUE(db.LoadJSONStory(R"({"HistoireDB":[)" + Row(1) + "," + Row(2) + "]}"));
    EXPECT_EQ(db.Rows().size(), 2u);
    EXPECT_EQ(db.DialogueType(), DialogueType::Time) << "two rows leave the kind as it was";
    EXPECT_EQ(HistoireDB().ToString(), "");
}

// Read straight from its text, a reply loads exactly as the same text parsed into a document:
// the same answer, rows, columns and kind, whatever the text holds.
TEST_F(StoryRows, AReplyReadFromItsTextLoadsAsTheDocumentDoes) {
    // The row is encoded a second time as a JSON string, so its escapes must be undone twice. The
    // empty volume also checks that the default of 1 is reached by both ways of loading.
    const std::string row1 =
        engine::DumpJson(Row(1, R"(,"pnj1x":"-2.5","sound1volume":"","text":"\u00e9\"")"));
    // Three hundred nested lists, placed once beside the row and once inside it, so a limit on
    // depth in one reader but not the other would show.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::string texts[] = {
        engine::DumpJson(Json{{"ok", "1"}, {"type", "normal"}, {"info", Row(1)}, {"alternative", Row(2)}}),
        engine::DumpJson(Json{{"type", "secret"}, {"info", Row(5)}, {"secret", Row(7) + "," + Row(8)}}),
        R"({"info":)" + row1 + R"(,"type":"choix"})",
        // A name given twice counts with its last value.
        R"({"info":"x","type":"normal","info":)" + engine::DumpJson(Row(3)) + R"(,"type":"secret"})",
        R"({"info":)" + engine::DumpJson(Row(3)) + R"(,"alternative":null,"secret":7})",
        // Numbers past 64 bits, in the reply and in a row.
        R"({"n":123456789012345678901234567890,"info":)" +
            engine::DumpJson(Row(4, R"(,"pnj1x":1e2,"influence":99999999999999999999999)")) + "}",
        "\xEF\xBB\xBF"
        R"({"info":)" +
            engine::DumpJson(Row(6)) + "}",
        R"({"info":)" + engine::DumpJson(Row(3)) + R"(,"deep":)" + deep + "}",
        R"({"info":)" + engine::DumpJson(Row(3, R"(,"x":)" + deep)) + "}",
        R"({"info":{"chapitre":"2"}})",
        R"({"info":)" + engine::DumpJson(Row(3)) + R"(,})",
        R"({"info":)" + engine::DumpJson(Row(3)) + "}x",
        R"({"info":"{\"chapitre\":\"2\",")",
        "[1,2]",
        "",
    };
    for (const std::string& text : texts) {
        // A fresh store for each text: if the text is refused, its kind is the starting one, which
        // the reused store must also return to.
        HistoireDB fromDocument;
        std::optional<Json> reply = engine::ParseJson(text);
        const bool loaded = reply && fromDocument.LoadJSONRequest(*reply);
        // Gives the reused store a row and a kind first, so leftovers from the previous text
        // cannot pass for a correct result.
        ASSERT_TRUE(db.LoadJSONRequest(Json{{"info", Row(1)}}));
        // The explicit view selects the overload that reads text directly; the comparison is
        // pointless if both sides go through a parsed document.
        EXPECT_EQ(db.LoadJSONRequest(std::string_view(text)), loaded) << text;
        EXPECT_EQ(db.DialogueType(), fromDocument.DialogueType()) << text;
        if (!loaded) continue;
        // Must stop the test on a difference, because the loop below uses one store's size to
        // index both.
        ASSERT_EQ(Keys(db), Keys(fromDocument)) << text;
        for (size_t i = 0; i < db.Rows().size(); ++i) {
            const HistoireDBRow& a = *db.Rows()[i];
            const HistoireDBRow& b = *fromDocument.Rows()[i];
            EXPECT_EQ(a._TEXT, b._TEXT) << text;
            EXPECT_EQ(a._PNJ1X, b._PNJ1X) << text;
            EXPECT_EQ(a._INFLUENCE, b._INFLUENCE) << text;
            EXPECT_EQ(a._SOUND1_VOLUME, b._SOUND1_VOLUME) << text;
        }
    }
}
