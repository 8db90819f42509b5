// The server's saves and story: ids per account, energy per save refilled once a UTC day, a step
// along "next" and the position reply it answers.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "TempDir.h"
#include "tools/gameserver/SaveStore.h"
#include "tools/gameserver/StorySource.h"

using gameserver::SaveStore;
using gameserver::StoryPosition;
using gameserver::StorySource;

namespace {
// Checks how saves spend and regain energy and how a story is walked. A position is three numbers,
// chapitre, scene and phrase; StorySource works out the next one from a row's "next", and
// SaveStore moves a save to a given position for one unit of energy. The stores here are never
// opened on a folder, and the energy test moves their clock by hand. The four rows below give one
// phrase number and the codes -1, -2 and -5.
const char* kStory = R"({"start": {"chapitre": 1, "scene": 1, "phrase": 1}, "rows": [
    {"chapitre": 1, "scene": 1, "phrase": 1, "next": "2", "text": "one"},
    {"chapitre": 1, "scene": 1, "phrase": 2, "next": "-1", "text": "two"},
    {"chapitre": 1, "scene": 2, "phrase": 1, "next": "-2", "text": "three"},
    {"chapitre": 2, "scene": 1, "phrase": 1, "next": "-5", "text": "four"}]})";
}  // namespace

TEST(SaveStoreTest, EnergyIsPerSaveAndRefilledOnceADay) {
    int64_t now = 10 * 86400 + 100;
    // The clock reads now by reference, so changing the variable moves the store's time.
    SaveStore saves({1, 1, 1}, [&] { return now; });
    std::string a = saves.Issue();
    std::string b = saves.Issue();
    EXPECT_NE(a, b);
    EXPECT_EQ(saves.Get(a).energy, SaveStore::DailyEnergy);

    // One regular and one bonus unit pay for exactly two steps, so the third is refused.
    saves.SetEnergy(a, 1, 1);
    EXPECT_TRUE(saves.Spend(a, {1, 1, 2}));
    EXPECT_EQ(saves.Get(a).energy, 0) << "regular energy first";
    EXPECT_TRUE(saves.Spend(a, {1, 1, 3}));
    EXPECT_EQ(saves.Get(a).bonus, 0);
    EXPECT_FALSE(saves.Spend(a, {1, 1, 4})) << "out of energy";
    EXPECT_EQ(saves.Get(a).position, (StoryPosition{1, 1, 3})) << "a refused step does not move";
    EXPECT_EQ(saves.Get(b).energy, SaveStore::DailyEnergy) << "the other save keeps its own";

    // From 100 s into day 10 to its last second, 86399; one second more is midnight UTC and brings
    // the refill.
    now += 86400 - 100 - 1;  // the same UTC day still
    EXPECT_EQ(saves.Get(a).energy, 0);
    now += 1;
    EXPECT_EQ(saves.Get(a).energy, SaveStore::DailyEnergy);
    saves.SetEnergy(a, 50, 0);
    now += 86400;
    EXPECT_EQ(saves.Get(a).energy, 50) << "a refill never takes energy away";
}

TEST(SaveStoreTest, AnAccountKeepsItsSave) {
    SaveStore saves({1, 1, 1});
    // An account not seen before gets a new save, and asking again returns the same one.
    std::string linked = saves.ForAccount("fb-1");
    EXPECT_EQ(saves.ForAccount("fb-1"), linked);
    EXPECT_NE(saves.ForAccount("fb-2"), linked);
    EXPECT_NE(saves.Issue(), linked);
}

TEST(StorySourceTest, StepsAlongNextAndAnswersTheScreensRow) {
    testsupport::TempDir content;
    content.Write(StorySource::RelativePath, kStory);
    StorySource story(content.Path());
    ASSERT_FALSE(story.Empty()) << story.Error();
    struct Case {
        StoryPosition from;
        std::string next;
        std::optional<StoryPosition> to;
    };
    // "2" is a phrase of the same scene, -1 goes to the first phrase of the next scene and -2 to
    // the start of the next chapter. -5, a phrase without a row and text that is no number all
    // give no position.
    const Case cases[] = {
        {{1, 1, 1}, "2", StoryPosition{1, 1, 2}},
        {{1, 1, 2}, "-1", StoryPosition{1, 2, 1}},
        {{1, 2, 1}, "-2", StoryPosition{2, 1, 1}},
        {{2, 1, 1}, "-5", std::nullopt},
        {{1, 1, 1}, "9", std::nullopt},
        {{1, 1, 1}, "x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(story.After(c.from, c.next), c.to) << c.next;

    engine::Json reply = story.PositionReply({1, 2, 1});
    EXPECT_EQ(reply["ok"], "1");
    EXPECT_EQ(reply["chapitre"], "1");
    EXPECT_EQ(reply["scene"], "2");
    EXPECT_EQ(reply["phrase"], "1");
    ASSERT_TRUE(reply["info"].is_string()) << "the row goes as JSON text";
    // The row is JSON inside a JSON string, so it takes a second parse.
    auto row = engine::ParseJson(reply["info"].get<std::string>());
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["text"], "three");

    // A missing folder does not throw: the source is empty and Error says why.
    StorySource missing(content / "nowhere");
    EXPECT_TRUE(missing.Empty());
    EXPECT_FALSE(missing.Error().empty());
}

TEST(StorySourceTest, TheServersOwnStoryLoads) {
    StorySource story(std::string(QUENDAL_SOURCE_DIR) + "/content");
    ASSERT_FALSE(story.Empty()) << story.Error();
    // Loading is not enough; the start position has to name a row that exists.
    EXPECT_TRUE(story.Row(story.Start()));
}
