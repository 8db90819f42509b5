// The progress document: seasons and chapter ids, statuses, side and event stories, the
// position link, the badge forwarders and the story tables.
#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "engine/PlayerPrefs.h"
#include "framework/ConfigSettings.h"
#include "framework/i18n.h"

using engine::Json;
using Status = Chapter::ProgressionType;

namespace {
// Expected names come from the translation table instead of literals, so the name checks hold in
// whatever language is loaded.
std::string T(const std::string& key) {
    return i18n::GetInstance()->getTranslation(key);
}
}  // namespace

class ProgressDocument : public StoryFixture {};

// With "sl" and no "pg", the chapter counts come from the maxima. Absolute ids run on through the
// seasons, 1 to 12 and then 13 to 22, while relative ids restart: from 0 in season one, whose
// chapter 0 is the tutorial, and from 1 in season two.
TEST_F(ProgressDocument, MaximaAloneBuildEverySeasonWithItsFirstChapterOpen) {
    Progression* p = Build(Json{{"s0", {{"sl", {12, 10}}}}});
    ASSERT_EQ(p->Seasons().size(), 2u);
    const Season& one = *p->Seasons()[0];
    const Season& two = *p->Seasons()[1];
    EXPECT_EQ(AbsoluteIds(one), Range(1, 12));
    EXPECT_EQ(AbsoluteIds(two), Range(13, 22));
    EXPECT_EQ(RelativeIds(one), Range(0, 11));
    EXPECT_EQ(RelativeIds(two), Range(1, 10));
    // The first chapter of season two is open too, though nothing in season one is completed.
    for (const Season* season : {&one, &two}) {
        EXPECT_EQ(season->Chapters()[0]->ProgressionStatus(), Status::AVAILABLE);
        for (size_t i = 1; i < season->Chapters().size(); ++i)
            EXPECT_EQ(season->Chapters()[i]->ProgressionStatus(), Status::LOCKED);
    }
    EXPECT_EQ(one.Chapters()[0]->DisplayName(), T("TUTORIAL"));
    EXPECT_EQ(one.Chapters()[1]->DisplayName(), T("CHAPTER") + " 1");
    EXPECT_EQ(two.Chapters()[0]->DisplayName(), T("CHAPTER") + " 1");
    EXPECT_EQ(two.DisplayName(), T("SAISON") + " 2");
    EXPECT_EQ(two.MaxChaptersCount(), 10);
    EXPECT_EQ(Progression::LastChapterId(), 22);
    EXPECT_EQ(p->Chapters().size(), 22u);
}

TEST_F(ProgressDocument, ListedApplicationsNumberEverySeasonFromZero) {
    // With the running application's bundle id listed, season two counts from 0 as well: absolute
    // 13 to 22 become relative 0 to 9, and the absolute ids do not move.
    Season::ZeroBasedChapterApplications = {settings->bundleID};
    Progression* p = Build(Json{{"s0", {{"sl", {12, 10}}}}});
    EXPECT_EQ(RelativeIds(*p->Seasons()[1]), Range(0, 9));
    EXPECT_EQ(AbsoluteIds(*p->Seasons()[1]), Range(13, 22));
}

TEST_F(ProgressDocument, SecondSeasonProgressValues) {
    // A short "pg" list does not shorten its season. Chapter 13 takes 100 and chapter 14 takes 5;
    // the other eight have no value and are LOCKED.
    Progression* p = Build(Json{{"s0", {{"sl", {12, 10}}, {"pg", {Json::array({100}), {100, 5}}}}}});
    const Season& two = *p->Seasons()[1];
    ASSERT_EQ(two.Chapters().size(), 10u);
    EXPECT_EQ(AbsoluteIds(two), Range(13, 22));
    EXPECT_EQ(RelativeIds(two), Range(1, 10));
    EXPECT_EQ(two.Chapters()[0]->ProgressionStatus(), Status::COMPLETED);
    EXPECT_EQ(two.Chapters()[1]->ProgressionStatus(), Status::IN_PROGRESS);
    for (size_t i = 2; i < 10; ++i) EXPECT_EQ(two.Chapters()[i]->ProgressionStatus(), Status::LOCKED);
    EXPECT_EQ(two.Chapters()[9]->DisplayName(), T("CHAPTER") + " 10");
}

TEST_F(ProgressDocument, ProgressValuesGiveStatuses) {
    // The values sit at the edges of the rule: below 0 is LOCKED, 0 is AVAILABLE, 1 to 99 is
    // IN_PROGRESS, 100 is COMPLETED, and above 100 the chapter is being replayed.
    Progression* p = Build(Json{{"s0", {{"sl", {7}}, {"pg", {{-1, 0, 1, 99, 100, 101, 250}}}}}});
    std::vector<Status> statuses;
    for (const auto& c : p->Chapters()) statuses.push_back(c->ProgressionStatus());
    EXPECT_EQ(statuses, (std::vector<Status>{Status::LOCKED, Status::AVAILABLE, Status::IN_PROGRESS,
                                             Status::IN_PROGRESS, Status::COMPLETED,
                                             Status::REPLAY_IN_PROGRESS, Status::REPLAY_IN_PROGRESS}));
}

// Without "sl", a single progress list is still accepted: its twelve zeros make twelve chapters,
// but the maximum falls back to 1. LastChapterId follows that maximum, not the number of chapters.
TEST_F(ProgressDocument, ProgressAloneIsOneSeasonOfMaximumOne) {
    Progression* p = Build(Json{{"s0", {{"pg", {Json(std::vector<int>(12, 0))}}}}});
    ASSERT_EQ(p->Seasons().size(), 1u);
    EXPECT_EQ(p->Seasons()[0]->Chapters().size(), 12u);
    EXPECT_EQ(p->Seasons()[0]->MaxChaptersCount(), 1);
    EXPECT_EQ(Progression::LastChapterId(), 1);
}

TEST_F(ProgressDocument, UnreadableMainStoriesBuildNoSeasons) {
    struct Case {
        const char* what;
        Json s0;
    };
    // Each entry must fail as a whole, with no season kept from its readable part. In the last one
    // 2147483647 alone fills a signed 32-bit integer, so 1 + 2147483647 + 5 chapters cannot all
    // have an id.
    const Case cases[] = {
        {"two seasons without maxima", {{"pg", {Json::array({0}), Json::array({0})}}}},
        {"neither key", Json::object()},
        {"maxima not a list", {{"sl", "12"}}},
        {"progress not lists", {{"sl", {2}}, {"pg", {1, 2}}}},
        {"progress value not a number", {{"sl", {2}}, {"pg", {{0, "x"}}}}},
        {"fewer maxima than seasons", {{"sl", {2}}, {"pg", {Json::array({0}), Json::array({0})}}}},
        {"negative maximum", {{"sl", {2, -3}}}},
        {"more chapters than ids can number", {{"sl", {1, 2147483647, 5}}, {"pg", {{0}}}}},
    };
    for (const auto& c : cases) {
        // A readable document goes in first, so that empty seasons afterwards prove the failed
        // parse cleared the old graph.
        Progression* p = Build(Json{{"s0", {{"sl", {2}}}}});
        ASSERT_FALSE(p->Seasons().empty());
        log.Clear();
        p->CreateSeasonsAndStories(Json{{"s0", c.s0}});
        EXPECT_TRUE(p->Seasons().empty()) << c.what;
        EXPECT_TRUE(log.Contains("Json result couldn't be parsed")) << c.what;
    }
    Progression* p = Progression::Instance();
    log.Clear();
    p->CreateSeasonsAndStories(Json{{"s3", Json::object()}});
    EXPECT_TRUE(p->Seasons().empty()) << "no main story";
    EXPECT_FALSE(log.Contains("Json result couldn't be parsed"));
    // With no seasons, GetProgressionStatus logs its error and drops the callback, so a caller
    // must not count on being called back.
    bool called = false;
    p->GetProgressionStatus([&](Progression*) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Contains("Seasons and chapters infos not found, error on connect response !"));
}

TEST_F(ProgressDocument, ExtraChaptersOfASeasonNeverTakeTheNextSeasonsIds) {
    // Fourteen progress values against a maximum of 12: the two extra would get ids 13 and 14,
    // which belong to season two, so they are cut.
    Progression* p = Build(Json{{"s0", {{"sl", {12, 10}}, {"pg", {std::vector<int>(14, 0), {0}}}}}});
    EXPECT_EQ(AbsoluteIds(*p->Seasons()[0]), Range(1, 12));
    EXPECT_EQ(AbsoluteIds(*p->Seasons()[1]), Range(13, 22));
    EXPECT_EQ(p->GetChapter(13)->Season()->Id(), 2);

    // Alone in the last season, extra chapters have ids nobody else uses.
    p->CreateSeasonsAndStories(Json{{"s0", {{"sl", {2, 2}}, {"pg", {{0}, std::vector<int>(3, 0)}}}}});
    EXPECT_EQ(AbsoluteIds(*p->Seasons()[1]), Range(3, 5));
}

TEST_F(ProgressDocument, StatusRuleAndTheMainStoryGuard) {
    // The values start chapter 1 as COMPLETED, chapter 2 as a replay and chapter 3 as open.
    // Setting IN_PROGRESS on the COMPLETED one gives REPLAY_IN_PROGRESS; on the replay it is
    // stored as given.
    Progression* p = Build(Json{{"s0", {{"sl", {3}}, {"pg", {{100, 101, 0}}}}}});
    p->SetChapterStatus(1, Status::IN_PROGRESS);
    EXPECT_EQ(p->GetChapter(1)->ProgressionStatus(), Status::REPLAY_IN_PROGRESS);
    p->SetChapterStatus(2, Status::IN_PROGRESS);
    EXPECT_EQ(p->GetChapter(2)->ProgressionStatus(), Status::IN_PROGRESS) << "a replay is not completed";
    p->SetChapterStatus(3, Status::COMPLETED);
    EXPECT_EQ(p->GetChapter(3)->ProgressionStatus(), Status::COMPLETED);

    // Story 3 is a side story. While it is current, this setter leaves main chapters alone and
    // LastChapterId answers 1; choosing story 0, the main one, brings back 3.
    Progression::SetCurrentStory(3, false);
    p->SetChapterStatus(2, Status::COMPLETED);
    EXPECT_EQ(p->GetChapter(2)->ProgressionStatus(), Status::IN_PROGRESS) << "side story current";
    EXPECT_EQ(Progression::LastChapterId(), 1);
    Progression::SetCurrentStory(0, false);
    EXPECT_EQ(Progression::LastChapterId(), 3);

    p->Seasons()[0]->SetChapterStatus(2, Status::COMPLETED);
    EXPECT_TRUE(p->GetChapter(2)->HasBeenCompleted());
}

TEST_F(ProgressDocument, SideAndEventStoriesByKey) {
    auto before = SideStory::Clock::now();
    // The key decides whether there is a story: "s-2", "sx" and "s00" yield none, and the null
    // "s6" is only logged. An "xp" entry makes 5 an event story. In "t4", 7 is not a list and the
    // second list is empty, so the progress comes from the first, 50.
    Progression* p = Build(Json{{"s0", {{"sl", {2}}}},
                                {"s3", {{"p", "free"}}},
                                {"s5", {{"xp", 3600}}},
                                {"s-2", Json::object()},
                                {"sx", Json::object()},
                                {"s00", Json::object()},
                                {"t4", {{"pg", {Json::array({50}), Json::array(), 7}}}},
                                {"s6", nullptr}});
    std::vector<int32_t> side, event;
    for (const auto& s : p->SideStories()) side.push_back(s->Index());
    for (const auto& s : p->EventStories()) event.push_back(s->Index());
    EXPECT_EQ(side, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(event, (std::vector<int32_t>{5}));
    // "xp" is seconds counted from the build, so the expiry must lie between the two clock
    // readings, each moved on by 3600 seconds.
    auto expiry = p->GetEventStory(5)->ExpirationDate();
    EXPECT_GE(expiry, before + std::chrono::seconds(3600));
    EXPECT_LE(expiry, SideStory::Clock::now() + std::chrono::seconds(3600));
    EXPECT_EQ(p->GetSideStory(5), nullptr) << "event stories are not side stories";
    EXPECT_EQ(p->GetSideStory(4)->Progress(), 50) << "last value of the last non-empty season";
    EXPECT_TRUE(log.Contains("sideStoryJsonNode is null"));
    // This static list holds side and event stories together: 3, 4 and 5. It outlives a graph, so
    // old stories must be taken out, or the rebuild below would count four.
    EXPECT_EQ(SideStory::_allSideStoriesList.size(), 3u);

    p->CreateSeasonsAndStories(Json{{"s0", {{"sl", {2}}}}, {"s7", Json::object()}});
    EXPECT_EQ(SideStory::_allSideStoriesList.size(), 1u) << "the old graph's stories left the list";
}

TEST_F(ProgressDocument, PositionLinksToTheChapterGraph) {
    Progression* p = Progression::Instance();
    // The first number is the absolute chapter id. It may arrive before any chapter exists: the
    // values are stored, the next build links them, and until then the season id reads 1.
    p->SetCurrentProgressionValues({2, 1, 1, 0});
    EXPECT_EQ(p->CurrentChapter(), nullptr) << "no graph yet";
    EXPECT_EQ(p->CurrentSeasonId(), 1);

    Build(Json{{"s0", {{"sl", {2, 2}}}}});
    ASSERT_NE(p->CurrentChapter(), nullptr) << "the build links the stored position";
    EXPECT_EQ(p->CurrentChapterAbsoluteId(), 2);
    // A chapter id of 0 stores the new values whole but leaves the link on chapter 2, so the
    // stored position and the linked chapter can differ.
    p->SetCurrentProgressionValues({0, 4, 4, 0});
    EXPECT_EQ(p->CurrentChapterAbsoluteId(), 2) << "chapter 0 keeps the chapter";
    EXPECT_EQ(p->ProgressionValues(), (ProgressionValues{0, 4, 4, 0}));
    p->SetCurrentProgressionValues({3, 1, 1, 0});
    EXPECT_EQ(p->CurrentSeasonId(), 2);
    EXPECT_EQ(p->CurrentChapterRelativeId(), 1);

    // A rebuild makes new chapter objects, so the link has to be found again by id 3, or the
    // position would stay on a chapter outside the graph.
    auto old = p->CurrentChapter();
    p->CreateSeasonsAndStories(Json{{"s0", {{"sl", {2, 2}}}}});
    EXPECT_NE(p->CurrentChapter(), old);
    EXPECT_EQ(p->CurrentChapter(), p->GetChapter(3)) << "the rebuilt graph's chapter, not the old one";

    // Unlike 0, an id outside the graph clears the link; the absolute id then reads 0 and the
    // season id 1.
    p->SetCurrentProgressionValues({99, 1, 1, 0});
    EXPECT_EQ(p->CurrentChapter(), nullptr);
    EXPECT_EQ(p->CurrentChapterAbsoluteId(), 0);
    EXPECT_EQ(p->CurrentSeasonId(), 1);
}

TEST_F(ProgressDocument, NextChapterCrossesSeasons) {
    Progression* p = Build(Json{{"s0", {{"sl", {12, 10}}}}});
    p->SetCurrentProgressionValues({5, 1, 1, 0});
    EXPECT_EQ(p->GetNextChapter()->AbsoluteConfigId(), 6);
    p->SetCurrentProgressionValues({12, 1, 1, 0});
    EXPECT_EQ(p->GetNextChapter()->AbsoluteConfigId(), 13);
    EXPECT_EQ(p->GetNextChapter()->RelativeSeasonId(), 1);
    p->SetCurrentProgressionValues({22, 1, 1, 0});
    EXPECT_EQ(p->GetNextChapter(), nullptr);
    EXPECT_EQ(p->GetNextSeason(), nullptr);

    Season::ZeroBasedChapterApplications = {settings->bundleID};
    p->CreateSeasonsAndStories(Json{{"s0", {{"sl", {12, 10}}}}});
    p->SetCurrentProgressionValues({12, 1, 1, 0});
    EXPECT_EQ(p->GetNextChapter()->RelativeSeasonId(), 0);
}

TEST_F(ProgressDocument, AggregateBadgeFollowsItsSourcesWithoutPilingUp) {
    Progression* p = Build(Json{{"s0", {{"sl", {2, 1}}}}, {"s3", {{"p", "free"}}}, {"s4", {{"p", "free"}}}});
    // This handler is held across the rebuilds below and still counts right, so a rebuild has to
    // keep feeding the same object.
    auto aggregate = p->NotificationsHandler();
    auto count = [&](const char* name) {
        int n = 0;
        if (const auto* list = aggregate->GetNotifications())
            for (const auto& entry : *list) n += entry->Name() == name ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count("sidestory"), 2) << "one per unlocked story";
    auto story = p->GetSideStory(3)->NotificationsHandler();
    // The aggregate has one "sidestory" entry for a story however many notifications that story
    // holds, so 2 stays 2.
    story->AddNotification(std::make_shared<Notification>("Paid"));
    story->AddNotification(std::make_shared<Notification>("Completed"));
    EXPECT_EQ(count("sidestory"), 2);
    story->ClearNotifications();
    EXPECT_EQ(count("sidestory"), 1);
    p->GetSideStory(4)->NotificationsHandler()->ClearNotifications();
    EXPECT_EQ(count("sidestory"), 0);
    EXPECT_EQ(aggregate->GetNotificationsCount(), 0) << "the badge goes off with its sources";

    // A rebuild gives each story its badge again (never opened), and only once.
    p->CreateSeasonsAndStories(Json{{"s0", {{"sl", {2, 1}}}}, {"s3", {{"p", "free"}}}});
    EXPECT_EQ(count("sidestory"), 1);
    // The same document again: an entry left from the previous graph would show here as a count of
    // 2.
    p->CreateSeasonsAndStories(Json{{"s0", {{"sl", {2, 1}}}}, {"s3", {{"p", "free"}}}});
    EXPECT_EQ(count("sidestory"), 1);

    // A collectible gained in the story lights "secretscene" until its page is seen.
    auto chapter = p->GetChapter(1);
    ASSERT_TRUE(chapter->SecretScenes());
    chapter->SetSecretSceneStatus("gain_harbour_dawn", true, true);
    chapter->SetSecretSceneStatus("gain_harbour_dawn", true, true);
    EXPECT_EQ(count("secretscene"), 1);
    chapter->SecretScenes()->front()->NotificationsHandler()->ClearNotifications();
    EXPECT_EQ(count("secretscene"), 0);
}

TEST_F(ProgressDocument, StoryTablesReadBeforeTheDocumentAreNotLostForTheRun) {
    // These early reads matter to the test: their empty result must not be cached, or the reads
    // after the build would stay empty.
    EXPECT_TRUE(SecretScene::GetAllSecretScenesAppInfos().empty()) << "no chapter is known yet";
    EXPECT_TRUE(Chapter::GetAllInfos().empty());

    Progression* p = Build(Json{{"s0", {{"sl", {2, 1}}}}});
    EXPECT_EQ(SecretScene::GetAllSecretScenesAppInfos().size(), 3u);
    EXPECT_EQ(Chapter::GetAllInfos().size(), 3u);
    EXPECT_EQ(p->GetChapter(3)->ThumbnailPath(), "CHAPTERS/chapitre_3");
    EXPECT_EQ(p->GetChapter(2)->SecretScenesToUnlockCount(), 1);

    p->CreateSeasonsAndStories(Json{{"s0", {{"sl", {2}}}}});
    EXPECT_EQ(SecretScene::GetAllSecretScenesAppInfos().size(), 2u) << "chapters beyond the story are cut";
    EXPECT_EQ(Chapter::GetAllInfos().count(3), 0u);
}

TEST_F(ProgressDocument, CollectiblesFollowTheGainedSet) {
    // The gained set is one comma-separated string, stored before the build. "gain_lantern_letter"
    // completes chapter 2, which has one scene to unlock, and "viral-5" becomes a sponsor image
    // with id 5, the fourth entry beside the three collectibles.
    engine::PlayerPrefs::SetString("save1imagegain", "gain_lantern_letter,viral-5");
    Progression* p = Build(Json{{"s0", {{"sl", {2, 1}}}}});
    auto all = p->GetAllSecretScenes();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0]->Name(), "viral-5") << "sponsor images first";
    EXPECT_EQ(all[0]->ViralId(), 5);
    EXPECT_TRUE(p->GetChapter(2)->SecretScenesCompleted());
    EXPECT_FALSE(p->GetChapter(1)->SecretScenesCompleted());
    EXPECT_EQ(p->GetChapter(2)->SecretScenesUnlockedCount(), 1);

    p->CreateSeasonsAndStories(Json{{"s0", {{"sl", {2, 1}}}}});
    EXPECT_EQ(p->GetAllSecretScenes().size(), 4u) << "the sponsor image is kept, not added twice";
}

TEST_F(ProgressDocument, CollectibleRefreshNeedsSeasons) {
    Progression* p = Progression::Instance();
    bool called = false;
    // Without seasons the callback is dropped. With them it runs before the call returns: no frame
    // is stepped between the second call and its check.
    p->UpdateImageGainStatus(false, [&] { called = true; });
    EXPECT_FALSE(called);
    Build(Json{{"s0", {{"sl", {2}}}}});
    p->UpdateImageGainStatus(true, [&] { called = true; });
    EXPECT_TRUE(called) << "the server was asked already in this run";
}
