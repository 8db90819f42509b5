// One story step: the special next values the engine handles itself, the busy flag, the two
// pacing counters, and the steps that end without being applied, with the game server's spend
// answered by the test.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "AdsSupport.h"
#include "DialogueFixture.h"
#include "InProcessGameServer.h"
#include "ValueMapJson.h"
#include "economy/AdsService.h"
#include "economy/InterstitialAds.h"
#include "economy/UI_Shop.h"
#include "framework/ConfigSettings.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "platform/ads/AdMediation.h"
#include "player/Energie.h"
#include "scenes/AdScreens.h"
#include "services/tracking/Tracker.h"
#include "services/tracking/TrackingService.h"
#include "story/UI_EndGame.h"
#include "story/UI_Rater.h"
#include "story/UI_SecretSceneSelector.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"
#include "ui/toolkit/UI_PopupChoice.h"

using engine::Json;
using gameserver::Misbehaviour;
using State = KorvUI::DisplayStateAttribute;
using Status = Chapter::ProgressionType;

namespace {
// Expected texts are looked up by key, so the tests do not depend on the wording or the language
// in use.
std::string T(const std::string& key) {
    return i18n::GetInstance()->getTranslation(key);
}
// Accepts null, so a screen that has not been created counts as not shown.
bool Shown(const KorvUI* ui) {
    return ui && ui->DisplayState() == State::SHOWN;
}
// Three chapters: completed, in progress, available.
const Json kPlayed = {{"s0", {{"sl", {3}}, {"pg", {{100, 50, 0}}}}}};
// Three chapters: in progress, available, locked.
const Json kFresh = {{"s0", {{"sl", {3}}, {"pg", {{50, 0, -1}}}}}};
// Two seasons of two chapters, of which the document holds only the first season.
const Json kShort = {{"s0", {{"sl", {2, 2}}, {"pg", {{100, 50}}}}}};
}  // namespace

// Joins the dialogue fixture to a game server running in the process. Unless a test sets another
// answer, a spend is refused, so a tap can be followed from start to end without the story moving
// on.
class NextStep : public DialogueFixture {
protected:
    void SetUp() override {
        DialogueFixture::SetUp();
        server = testsupport::ServeInProcess(settings->cryptoKey);
        // The handler reads the member when a request arrives, so a reply set later in a test
        // still applies to the next spend.
        server->AddAction("histoire_spendenergie",
                          [this](const gameserver::ActionRequest&) { return spendReply; });
        // The address must be in place before the configuration is waited for below; the steps
        // need both.
        settings->host = server->BaseUrl();
        ConfigSettings* holder = ConfigSettings::Instance();
        ASSERT_TRUE(StepFramesUntil([&] { return holder->IsInit(); }));
        // Without this component a step ends early as NoEnergyService and no spend goes out.
        engine::GameObject::Create("Energie")->AddComponent<Energie>();
        engine::Engine::Step();
        Seam()._firstPhraseSession = false;
        // Start-up requests are forgotten, so the counts in the tests begin at zero.
        server->ClearRequests();
    }
    void SetSpendReply(Json reply) { spendReply = std::move(reply); }
    // Returns copies in the order the server received them; a list taken earlier does not grow
    // with later requests.
    std::vector<gameserver::GameServer::Received> Sent(const std::string& action) const {
        std::vector<gameserver::GameServer::Received> found;
        for (auto& r : server->Requests())
            if (r.action == action) found.push_back(r);
        return found;
    }
    static std::string Field(const gameserver::GameServer::Received& request, const std::string& name) {
        for (const auto& [n, v] : request.fields)
            if (n == name) return v;
        // A marker instead of an empty text, so a field that was not sent differs from one sent
        // empty.
        return "<none>";
    }

    // The chapter and the next value are written after the given columns and so replace any such
    // column passed in.
    static Json ChapterRow(int chapter, int phrase, const std::string& next, Json columns = Json::object()) {
        Json row = Row(phrase, std::move(columns));
        row["chapitre"] = std::to_string(chapter);
        row["next"] = next;
        return row;
    }
    // A non-zero second phrase with no alternative row is allowed on purpose: it describes a
    // choice whose second row is absent.
    static Json ChapterReply(int chapter, int phrase, const Json& info, const Json* alternative = nullptr,
                             int phrase2 = 0) {
        Json reply = Reply(phrase, info, alternative, phrase2);
        reply["chapitre"] = std::to_string(chapter);
        return reply;
    }
    // The screen of (chapter, 1, phrase) whose row leads to `next`.
    void Show(int chapter, int phrase, const std::string& next, Json columns = Json::object()) {
        // Puts the screen up directly from a reply, with no tap and no spend, so the tap a test
        // makes afterwards is the first one. The frame that follows lets the screen settle.
        story->ParseDictionary(
            ChapterReply(chapter, phrase, ChapterRow(chapter, phrase, next, std::move(columns))));
        engine::Engine::Step();
    }
    // A choice screen of chapter 2: phrase 1 (leading to 5) or phrase 2 (leading to 6).
    void ShowChoice(const std::string& type) {
        // Just the first row carries the type, so one helper serves both a plain choice and a
        // countdown such as "timer,8,9".
        Json second = ChapterRow(2, 2, "6", {{"text", "Run"}});
        story->ParseDictionary(
            ChapterReply(2, 1, ChapterRow(2, 1, "5", {{"text", "Hide"}, {"type", type}}), &second, 2));
        engine::Engine::Step();
    }
    // Applies a step reply of (chapter, 1, phrase) as an accepted spend would.
    void Apply(int chapter, int phrase) {
        // Enters after the spend, with the reply already in hand, so counters and prompts can be
        // tested without the server.
        story->StartCoroutine(
            story->NextCallback(ChapterReply(chapter, phrase, ChapterRow(chapter, phrase, "9")), "2"));
        engine::Engine::Step();
    }
    // Returns a copy whose values run chapter, scene, phrase, second phrase: {2, 1, 1, 2} is
    // chapter 2, scene 1, phrase 1 with phrase 2 as the alternative.
    ProgressionValues Position() const { return Progression::Instance()->ProgressionValues(); }

    std::shared_ptr<gameserver::GameServer> server;
    Json spendReply = Json{{"ok", "0"}};  // refused unless a test says otherwise
};

TEST_F(NextStep, SpecialNextValuesAreHandledByTheEngineOrSentWithTheirSideEffects) {
    enum class Outcome {
        EndOfStory,      // the end-of-story screen, and the server told the chapter is done
        DeadEnd,         // the alert "END_STORY_DEAD"
        ReplayQuestion,  // the chapter's replay question, the step waiting on the answer
        Sent,            // the spend goes out with this next value and the tapped row's chapter
    };
    enum class Flag { None, NextChapter, NextScene };
    struct Case {
        const char* what;
        // Held by reference, because the check on the log further down recognises the short
        // document by its address. A copy would break that comparison.
        const Json& document;
        int chapter;
        std::string next;
        Outcome outcome;
        // No value means the status is not checked in that case.
        std::optional<Status> status;  // of the tapped row's chapter afterwards
        int storedChapter;             // "chapitre" afterwards; 0: not written
        Flag flag;
    };
    // The same next value takes different paths. With -2, chapter 3 of 3 ends the story; chapter 1
    // leading to an available chapter 2 is sent and stores 2; chapter 1 leading to a chapter 2
    // already begun asks about a replay; and where the document lacks the following season, the
    // step is sent but nothing is stored. -3 is special in the last chapter alone.
    const Case cases[] = {
        {"-5 ends the story", kPlayed, 3, "-5", Outcome::EndOfStory, Status::COMPLETED, 0, Flag::None},
        {"-3 in the last chapter", kPlayed, 3, "-3", Outcome::DeadEnd, std::nullopt, 0, Flag::None},
        {"-3 before the last chapter", kPlayed, 2, "-3", Outcome::Sent, std::nullopt, 0, Flag::None},
        {"-2 in the last chapter", kPlayed, 3, "-2", Outcome::EndOfStory, Status::COMPLETED, 0, Flag::None},
        {"-2 into an unplayed chapter", kFresh, 1, "-2", Outcome::Sent, Status::COMPLETED, 2,
         Flag::NextChapter},
        {"-2 into a chapter played before", kPlayed, 1, "-2", Outcome::ReplayQuestion, Status::COMPLETED, 0,
         Flag::None},
        {"-2 without a next chapter", kShort, 2, "-2", Outcome::Sent, Status::COMPLETED, 0,
         Flag::NextChapter},
        {"-1 ends the scene", kPlayed, 2, "-1", Outcome::Sent, std::nullopt, 0, Flag::NextScene},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, since a chapter end changes the chapter's status and would
        // colour the next case.
        Build(c.document);
        // The stored chapter and the two flags also outlive a case. Deleting the key is what lets
        // 0 mean "not written" below.
        MyPlayerPrefs::DeleteKey("chapitre");
        Seam()._nextChapterInProgress = false;
        Seam()._nextSceneInProgress = false;
        server->ClearRequests();
        log.Clear();
        Show(c.chapter, 4, c.next);
        const bool sent = c.outcome == Outcome::Sent;
        const bool ends = c.outcome == Outcome::EndOfStory;

        story->ClickOnPnjTexte();
        EXPECT_EQ(Shown(UI_EndGame::Instance()), ends);
        EXPECT_EQ(
            Shown(UI_Alert::Instance()) && UI_Alert::Instance()->_mainTextLabel->text == T("END_STORY_DEAD"),
            c.outcome == Outcome::DeadEnd);
        EXPECT_EQ(Shown(UI_PopupChoice::Instance()), c.outcome == Outcome::ReplayQuestion);
        // Checked right after the tap, before any frame, while the spend or the question is still
        // open.
        EXPECT_EQ(story->StepInFlight(), sent || c.outcome == Outcome::ReplayQuestion)
            << "busy only while something is asked";
        if (sent) {
            // The default reply refuses the spend, which frees the story again without applying
            // anything.
            ASSERT_TRUE(StepFramesUntil([&] { return !story->StepInFlight(); }));
            auto spends = Sent("histoire_spendenergie");
            ASSERT_EQ(spends.size(), 1u);
            EXPECT_EQ(Field(spends[0], "next"), c.next);
            EXPECT_EQ(Field(spends[0], "chapitre"), std::to_string(c.chapter));
            EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, T("PAS_ASSEZ_ENERGIE")) << "refused here";
        }
        if (ends) {
            // The chapter end reaches the server some frames later, so it is waited for before the
            // exact count is checked.
            ASSERT_TRUE(StepFramesUntil([&] { return Sent("chapter_end").size() == 1; }));
        }
        if (c.outcome == Outcome::ReplayQuestion) {
            UI_PopupChoice::Instance()->Cancel();
            EXPECT_FALSE(story->StepInFlight()) << "declining leaves the story ready";
        }
        EXPECT_EQ(Sent("chapter_end").size(), ends ? 1u : 0u);
        if (!sent) {
            EXPECT_TRUE(Sent("histoire_spendenergie").empty());
        }
        if (c.status) {
            EXPECT_EQ(Progression::Instance()->GetChapter(c.chapter)->ProgressionStatus(), *c.status);
        }
        EXPECT_EQ(MyPlayerPrefs::GetInt("chapitre", 0), c.storedChapter);
        EXPECT_EQ(Seam()._nextChapterInProgress, c.flag == Flag::NextChapter);
        EXPECT_EQ(Seam()._nextSceneInProgress, c.flag == Flag::NextScene);
        // True for the one case built on the short document and false for the rest, so the log
        // line may not appear on an ordinary chapter end.
        EXPECT_EQ(log.Contains("no next chapter"), &c.document == &kShort);
        EXPECT_EQ(story->CurrentScreenDBRow()->_PHRASE, 4) << "nothing applied";

        // Closes whatever the case left open, so a screen still shown cannot satisfy the next
        // case's checks.
        UI_Alert::Instance()->No();
        UI_EndGame::Instance()->Hide();
        engine::Engine::StepFrames(3);
    }
}

// Every way one step ends, by name: what the player is shown, whether the spend goes out, and
// whether the story is left waiting on an answer or ready for the next tap.
TEST_F(NextStep, AStoryEndTheServerMissedIsSentAgainOnceItIsBackAndThenNoMore) {
    Build(kPlayed);
    // Just the chapter end fails; other requests are answered as usual.
    server->Misbehave(Misbehaviour::Http500, "chapter_end");
    Show(3, 4, "-5");
    story->ClickOnPnjTexte();
    ASSERT_TRUE(StepFramesUntil([&] { return Sent("chapter_end").size() == 1; }));
    // One second past the waiting time, which leaves room for exactly one more attempt.
    engine::Engine::StepSeconds(HistoireEngine::StoryEndRetrySeconds + 1);
    EXPECT_EQ(Sent("chapter_end").size(), 2u) << "asked again while the server is down";
    story->ClickOnPnjTexte();  // the end screen again: no extra request
    engine::Engine::Step();
    EXPECT_EQ(Sent("chapter_end").size(), 2u);

    server->Behave();
    engine::Engine::StepSeconds(HistoireEngine::StoryEndRetrySeconds + 1);
    EXPECT_EQ(Sent("chapter_end").size(), 3u) << "the server is back";
    // Five waiting times pass and the end screen is tapped again; a count still at 3 shows that an
    // answered request ends the repeating.
    engine::Engine::StepSeconds(5 * HistoireEngine::StoryEndRetrySeconds);
    story->ClickOnPnjTexte();
    engine::Engine::Step();
    EXPECT_EQ(Sent("chapter_end").size(), 3u) << "answered: told for good";
}

TEST_F(NextStep, EachOutcomeOfAStepIsReachedAndEndsTheStepItsOwnWay) {
    using Outcome = HistoireEngine::StepOutcome;
    // One table row per way a step can end. Each gives the state that leads there, what the player
    // sees, and how to put the state back.
    struct Case {
        const char* what;
        Outcome outcome;
        int chapter;
        const char* next;
        // Runs after the screen is shown and before the tap, so it can spoil a state that showing
        // the screen would otherwise set up again.
        std::function<void()> arrange;
        // A translation key; null demands that no alert is shown at all.
        const char* alert;            // the alert shown after the tap's frames, if any
        std::function<bool()> shown;  // any other screen shown then
        bool busy;                    // right after the tap
        // Needed wherever the case changes something that lasts, because the story is built once
        // for the whole table.
        std::function<void()> undo;
    };
    // In the busy case the test raises the flag itself, so nothing in the engine will lower it and
    // the undo has to. The secret-scene case shows a second screen over the first, since the offer
    // comes from the type of the current row. Removing the energy component is undone by creating
    // a new one.
    const Case cases[] = {
        {"busy", Outcome::Busy, 2, "5", [&] { Seam().nextInProgress = true; }, nullptr, nullptr, true,
         [&] { Seam().nextInProgress = false; }},
        {"no row", Outcome::NoRow, 2, "5", [&] { Seam()._currentDBRow = nullptr; }, nullptr, nullptr, false,
         nullptr},
        {"secret-scene offer", Outcome::SecretSceneOffer, 2, "5",
         [&] {
             Show(2, 4, "5", {{"type", "secret,15,true,0,0"}});
         },
         nullptr, [] { return Shown(UI_SecretSceneSelector::Instance()); }, false,
         [] { UI_SecretSceneSelector::Instance()->Hide(); }},
        {"end of story", Outcome::StoryEnd, 3, "-5", nullptr, nullptr,
         [] { return Shown(UI_EndGame::Instance()); }, false, [] { UI_EndGame::Instance()->Hide(); }},
        {"dead end", Outcome::DeadEnd, 3, "-3", nullptr, "END_STORY_DEAD", nullptr, false, nullptr},
        {"replay question", Outcome::ReplayQuestion, 1, "-2", nullptr, nullptr,
         [] { return Shown(UI_PopupChoice::Instance()); }, true,
         [] { UI_PopupChoice::Instance()->Cancel(); }},
        {"not connected", Outcome::NotConnected, 2, "5", [] { Config::GetInstance()->Connected = false; },
         "CONNEXION_EN_COURS", nullptr, false, [] { Config::GetInstance()->Connected = true; }},
        {"version refused", Outcome::VersionRefused, 2, "5",
         [] { Config::versionStatus = Config::VersionStatusType::UPDATE_FORCE; }, nullptr,
         [] {
             return Shown(UI_Confirm::Instance()) &&
                    UI_Confirm::Instance()->_mainTextLabel->text == T("VERSION_OUT_OF_DATE");
         },
         false,
         [] {
             Config::versionStatus = Config::VersionStatusType::OK;
             UI_Confirm::Instance()->Yes();  // the store page; "no" would leave the story scene
         }},
        {"no energy service", Outcome::NoEnergyService, 2, "5",
         [] { engine::Object::Destroy(Energie::GetInstance()->gameObject()); }, nullptr, nullptr, false,
         [] { engine::GameObject::Create("Energie")->AddComponent<Energie>(); }},
        {"sent", Outcome::Sent, 2, "5", nullptr, "PAS_ASSEZ_ENERGIE", nullptr, true, nullptr},
    };
    Build(kPlayed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.chapter, 4, c.next);
        if (c.arrange) c.arrange();
        // Lets the arranged state take effect, for example the removal of the energy object,
        // before the tap.
        engine::Engine::Step();
        // Requests and outcomes from showing and arranging are dropped, so what is counted below
        // comes from the tap.
        server->ClearRequests();
        story->RecordedForTests().stepOutcomes.clear();

        story->ClickOnPnjTexte();
        // Read before any frame passes: a step that is refused on the spot must already be free,
        // while a sent one or an open question still holds the story.
        EXPECT_EQ(story->StepInFlight(), c.busy);
        engine::Engine::StepFrames(30);
        // Compared as a whole list, so a step that reports two outcomes fails as surely as one
        // that reports the wrong one.
        EXPECT_EQ(story->RecordedForTests().stepOutcomes, std::vector<Outcome>{c.outcome});
        // Every ending but Sent must stop before the spend, or the player would pay for a step
        // that does not happen.
        EXPECT_EQ(Sent("histoire_spendenergie").size(), c.outcome == Outcome::Sent ? 1u : 0u);
        EXPECT_EQ(Shown(UI_Alert::Instance()), c.alert != nullptr);
        if (c.alert) {
            EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, T(c.alert));
        }
        if (c.shown) {
            EXPECT_TRUE(c.shown());
        }
        if (c.outcome == Outcome::Sent) {
            EXPECT_FALSE(story->StepInFlight()) << "the refusal released it";
        }

        // The undo comes before the last check, because the busy flag and the replay question are
        // released by it.
        if (c.undo) c.undo();
        UI_Alert::Instance()->No();
        engine::Engine::StepFrames(3);
        EXPECT_FALSE(story->StepInFlight()) << "ready for the next tap";
    }
}

TEST_F(NextStep, TwoTapsInOneFrameStartOneStep) {
    Build(kPlayed);
    Show(2, 1, "2");
    // This spend is accepted, and its reply leads to phrase 2, so one applied step can be told
    // from two.
    SetSpendReply(ChapterReply(2, 2, ChapterRow(2, 2, "3")));
    // No frame runs between the taps; the second must meet the busy flag that the first has just
    // set.
    story->ClickOnPnjTexte();
    story->ClickOnPnjTexte();
    ASSERT_TRUE(
        StepFramesUntil([&] { return !story->StepInFlight() && story->CurrentScreenDBRow()->_PHRASE == 2; }));
    engine::Engine::StepFrames(3);
    // Both taps are recorded as requests and one spend is sent, so the second was stopped inside
    // the engine and not lost before it.
    EXPECT_EQ(story->RecordedForTests().stepRequests.size(), 2u) << "both taps reached the engine";
    EXPECT_EQ(Sent("histoire_spendenergie").size(), 1u);
}

// Outside tests the engine keeps no record of its taps, so nothing grows over a long play.
TEST_F(NextStep, WithoutATestRecordingStepsLeaveNoTrace) {
    // Switched off before the first tap, so the record has no chance to begin.
    HistoireEngine::RecordForTests(false);
    Build(kPlayed);
    Show(2, 1, "2");
    // Each spend is refused, so the screen stays on phrase 1 and the same tap can be repeated once
    // the alert is closed.
    for (int tap = 0; tap < 3; ++tap) {
        story->ClickOnPnjTexte();
        ASSERT_TRUE(StepFramesUntil([&] { return !story->StepInFlight(); }));
        UI_Alert::Instance()->No();
    }
    // Proves that the taps did their work, which gives meaning to the empty records below.
    EXPECT_EQ(Sent("histoire_spendenergie").size(), 3u);
    EXPECT_TRUE(story->RecordedForTests().stepRequests.empty());
    EXPECT_TRUE(story->RecordedForTests().stepOutcomes.empty());
}

TEST_F(NextStep, RatingPromptIsOfferedOnceWhenTheCountdownReachesItsTrigger) {
    Build(kPlayed);
    UI_Rater* rater = UI_Rater::Instance();
    for (bool rated : {false, true}) {
        SCOPED_TRACE(rated ? "already rated" : "not rated yet");
        // Having rated is remembered as the app version that was rated, so the current version
        // means done and "0" means not yet.
        rater->_lastRate = rated ? settings->bundleVersion : "0";
        // The countdown runs while this flag is up. It is set by hand here, as opening a secret
        // scene would do.
        Seam()._secretSceneImageUnlockedInSession = true;
        // Two steps short of the trigger: the first step must show nothing, the second reaches the
        // trigger exactly.
        Seam()._secretSceneNumberOfNextCount = Seam()._secretSceneNumberOfNextBeforeRater - 2;
        Apply(2, 2);
        EXPECT_FALSE(Shown(rater));
        Apply(2, 3);
        // The count reaches the trigger whether or not the player has rated; the rating decides
        // just whether the prompt appears.
        EXPECT_EQ(Seam()._secretSceneNumberOfNextCount, Seam()._secretSceneNumberOfNextBeforeRater);
        EXPECT_EQ(Shown(rater), !rated);
        EXPECT_FALSE(Seam()._secretSceneImageUnlockedInSession) << "the countdown ends at its trigger";
        rater->Hide();
        // With the flag down a further step leaves the count where it is, so the trigger is not
        // met a second time.
        Apply(2, 4);
        EXPECT_FALSE(Shown(rater)) << "once until the next reload";
        EXPECT_EQ(Seam()._secretSceneNumberOfNextCount, Seam()._secretSceneNumberOfNextBeforeRater);
    }
}

namespace {
// An interstitial linker that is ready at once and counts what it is asked to show.
class CountingInterstitial : public InterstitialAds {
public:
    int shown = 0;
    // Reports itself ready at once, so the ad service can finish its own start without a real ad
    // source.
    void Init() override { SetAsInitialized(); }
    void DisplayInterstitial() override { ++shown; }
};
}  // namespace

TEST_F(NextStep, InterstitialCountsStepsOutsideChapterOneAndAsksOnceAtItsThreshold) {
    Build(kPlayed);
    AdsService* ads = AdsService::GetInstance();
    auto* linker = ads->gameObject()->AddComponent<CountingInterstitial>();
    // The linker has to be in place before the service starts, since the test counts on the
    // service becoming ready with this one.
    ads->_interstitialAdsComponent = linker;
    ads->Init();
    ASSERT_TRUE(ads->IsInit());
    struct Case {
        int chapter;
        int before;
        int after;
        // From 199 a step in chapter 2 reaches 200 and asks for the ad. The same step in chapter 1
        // does not count. From 200 the count stays put and nothing is asked, which keeps the ad
        // from coming back on each later step, and 10 to 11 is an ordinary step.
        bool interstitial;
    } const cases[] = {{2, 199, 200, true}, {1, 199, 199, false}, {2, 200, 200, false}, {3, 10, 11, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("chapter " + std::to_string(c.chapter) + " from " + std::to_string(c.before));
        linker->shown = 0;
        Seam()._totalNextCountForInterstitial = c.before;
        // The count lives in memory and in the preferences. Both start equal here and both are
        // checked afterwards, so a step that updates one of them alone is caught.
        MyPlayerPrefs::SetInt(HistoireEngine::InterstitialCountKey, c.before);
        Apply(c.chapter, 2);
        EXPECT_EQ(Seam()._totalNextCountForInterstitial, c.after);
        EXPECT_EQ(MyPlayerPrefs::GetInt(HistoireEngine::InterstitialCountKey, -1), c.after);
        // 0.4 seconds and then 0.2 more bracket the half-second delay from both sides.
        engine::Engine::StepSeconds(0.4);
        EXPECT_EQ(linker->shown, 0) << "half a second later, not before";
        engine::Engine::StepSeconds(0.2);
        EXPECT_EQ(linker->shown, c.interstitial ? 1 : 0);
    }
}

TEST_F(NextStep, AtItsThresholdTheSceneAdServiceLoadsShowsAndReportsTheInterstitial) {
    Build(kPlayed);
    // Uses the service with its real linkers, unlike the test above, so loading, showing and
    // reporting are covered together.
    AdsService* ads = scenes::KeptAdsService();  // as the home scene left it, with its linkers
    ads->Init();
    ASSERT_TRUE(ads->IsInit());
    auto* tracker = testsupport::AttachAdTracker();
    // One step below the threshold, in memory and in the preferences alike, so the single step
    // that follows triggers the ad.
    Seam()._totalNextCountForInterstitial = 199;
    MyPlayerPrefs::SetInt(HistoireEngine::InterstitialCountKey, 199);
    Apply(2, 2);
    // Just past the delay: the load has been asked for, but the ad cannot be shown until it
    // arrives.
    engine::Engine::StepSeconds(0.6);
    EXPECT_EQ(platform::AdMediation::InterstitialLoads(), 1) << "requested half a second after the step";
    EXPECT_EQ(platform::AdMediation::InterstitialShows(), 0) << "not loaded yet";
    engine::Engine::StepSeconds(platform::AdMediation::DefaultLoadSeconds + 0.1);
    EXPECT_EQ(platform::AdMediation::InterstitialShows(), 1);
    // The whole report is compared as text, so its spelling and order are part of what is tested,
    // as is there being just one.
    EXPECT_EQ(tracker->reports, std::vector<std::string>{"ad Insterstitial IronSource true"});
}

TEST_F(NextStep, AChoiceWhoseRowIsMissingIsLoggedAndIgnored) {
    Build(kPlayed);
    // The reply names 7 as the second phrase but brings no row for it, so the store holds phrase 1
    // alone.
    story->ParseDictionary(ChapterReply(2, 1, ChapterRow(2, 1, "5", {{"type", "choix"}}), nullptr, 7));
    engine::Engine::Step();
    auto shown = story->CurrentScreenDBRow();
    // Option 1 is the second answer, the one with no row behind it.
    story->ClickOnChoix(1);
    EXPECT_TRUE(log.Contains("choice row missing"));
    // The tap is dropped before it becomes a step request, which is why the position and the row
    // are untouched below.
    EXPECT_TRUE(story->RecordedForTests().stepRequests.empty());
    EXPECT_FALSE(story->StepInFlight());
    EXPECT_EQ(Position(), (ProgressionValues{2, 1, 1, 7}));
    EXPECT_EQ(story->CurrentScreenDBRow(), shown);
}

TEST_F(NextStep, AChoiceStepThatIsNotAppliedPutsTheChoiceScreenBack) {
    Build(kPlayed);
    // Refused is an answer that says no, Failed is a server error, and Unsent never leaves the
    // device because the game is not connected.
    enum class Outcome { Refused, Failed, Unsent };
    struct Case {
        const char* what;
        bool timer;  // the countdown ran out, else the second answer was tapped
        Outcome outcome;
        const char* alert;
    } const cases[] = {
        {"second answer, refused", false, Outcome::Refused, "PAS_ASSEZ_ENERGIE"},
        {"second answer, failed", false, Outcome::Failed, "ERROR_CONNEXION_SERVER"},
        {"second answer, not connected", false, Outcome::Unsent, "CONNEXION_EN_COURS"},
        {"timer, refused", true, Outcome::Refused, "PAS_ASSEZ_ENERGIE"},
        {"timer, failed", true, Outcome::Failed, "ERROR_CONNEXION_SERVER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set in every case and not just in the unconnected one, so that case does not carry over
        // into the timer cases.
        Config::GetInstance()->Connected = c.outcome != Outcome::Unsent;
        if (c.outcome == Outcome::Failed) server->Misbehave(Misbehaviour::Http500, "histoire_spendenergie");
        // The timer text gives 8 seconds and the timeout target 9; waiting 8.1 seconds below lets
        // it run out.
        ShowChoice(c.timer ? "timer,8,9" : "choix");
        // Both rows are kept from before the choice, so the checks at the end compare with the
        // very same objects.
        auto first = story->CurrentScreenDBRow();
        auto second = story->HistoireDB()->GetRow(HistoireDBRow::MakeKey(2, 1, 2));
        ASSERT_TRUE(first && second);

        if (c.timer)
            engine::Engine::StepSeconds(8.1);
        else
            dialogue->_choiceDialogue->UI_ClickOnChoice2();
        ASSERT_TRUE(StepFramesUntil([&] { return Shown(UI_Alert::Instance()); }));
        EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, T(c.alert));
        UI_Alert::Instance()->No();  // the back key: closed without its action
        engine::Engine::Step();

        EXPECT_FALSE(story->StepInFlight());
        // Choosing the second answer moves the position to that phrase at once, so phrase 1 with
        // alternative 2 shows that the move was undone.
        EXPECT_EQ(Position(), (ProgressionValues{2, 1, 1, 2}));
        EXPECT_EQ(story->CurrentScreenDBRow(), first);
        // Picking an answer or running out of time selects another next value for the step; it
        // must not be written into the rows, or a second try would go to the wrong place.
        EXPECT_EQ(first->_NEXT, "5") << "the row keeps its own next value";
        EXPECT_EQ(second->_NEXT, "6");
        EXPECT_TRUE(Shown(dialogue->_choiceDialogue.get()));
        // Ends the failure mode set for the case; otherwise the cases that follow would fail too.
        server->Behave();
    }
}

TEST_F(NextStep, AReplyWithoutRowsMovesNothing) {
    Build(kPlayed);
    Show(2, 1, "2");
    auto shown = story->CurrentScreenDBRow();
    // The ids name another place, but no row comes with them. The position may change just when
    // rows were loaded, or the screen and the position would disagree.
    story->ParseDictionary(Json{{"ok", "1"}, {"chapitre", "3"}, {"scene", "2"}, {"phrase", "4"}});
    EXPECT_EQ(Position(), (ProgressionValues{2, 1, 1, 0}));
    EXPECT_EQ(story->CurrentScreenDBRow(), shown);
    EXPECT_TRUE(log.Contains("An error occured. Unable to parse JSON string."));
    EXPECT_TRUE(Shown(UI_Alert::Instance()));
    EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, T("ERROR_CONNEXION_SERVER"));
}

TEST_F(NextStep, ARefusedChapterJumpIsNotApplied) {
    Build(kPlayed);
    Show(2, 1, "-2");
    auto shown = story->CurrentScreenDBRow();
    int reloads = 0;
    // Counts reloads, because a chapter jump that was taken would reload the story and reset what
    // listens to that event.
    story->OnReloadEvent += engine::Delegate<void()>([&] { ++reloads; });
    Seam().nextInProgress = true;  // a chapter end waiting on the jump
    Json refused = ChapterReply(1, 1, ChapterRow(1, 1, "2"));
    // The rest of the reply is complete and valid, with a row for chapter 1, so the refusal alone
    // has to stop it.
    refused["ok"] = "0";
    story->SetANewPhrase(refused);
    engine::Engine::StepFrames(3);
    // The flag was raised before the reply came; a refusal that did not lower it would block every
    // later tap.
    EXPECT_FALSE(story->StepInFlight()) << "the story is ready for taps again";
    EXPECT_EQ(Position(), (ProgressionValues{2, 1, 1, 0}));
    EXPECT_EQ(story->CurrentScreenDBRow(), shown);
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(log.Contains("jump refused"));
}

// ---- what a step reports to analytics ----

namespace {
// Stands in for an analytics service and keeps the arguments of the calls it receives, one list
// for each kind of event, so tests can compare order and content.
class StepTracker : public Tracker {
public:
    void Init() override { SetAsInitialized(); }
    void TrackProgress(int story, int season, int chapter, int scene, int phrase,
                       EnergySpentType energy) override {
        // The order is story, season, chapter, scene, phrase, energy source; the tests compare or
        // index by these places.
        steps.push_back({story, season, chapter, scene, phrase, static_cast<int>(energy)});
    }
    // A separate overload: this one reports a finished chapter as a level, not a step.
    void TrackProgress(int levelID) override { levels.push_back(levelID); }
    void TrackProgressChoice(int season, int chapter, int scene, int phrase, int choice) override {
        choices.push_back({season, chapter, scene, phrase, choice});
    }
    void TrackSecretSceneOpen(int season, int chapter, int scene, int phrase) override {
        secrets.push_back({season, chapter, scene, phrase});
    }
    void TrackTutorialCompleted() override { ++tutorials; }
    void TrackCustomEvent(const std::string& name, const TrackingParameters& parameters, bool,
                          bool) override {
        custom.emplace_back(name, testsupport::ToJson(parameters));
    }
    std::vector<std::vector<int>> steps, choices, secrets;
    std::vector<int> levels;
    int tutorials = 0;
    std::vector<std::pair<std::string, Json>> custom;
};
}  // namespace

class StepAnalytics : public NextStep {
protected:
    void SetUp() override {
        // The game server, settings and energy must exist before the tracking objects are added.
        NextStep::SetUp();
        auto* tracking = engine::GameObject::Create("TrackingService")->AddComponent<TrackingService>();
        tracker = engine::GameObject::Create("Tracker")->AddComponent<StepTracker>();
        // Put straight into the service's list, so events reach it through the service just as
        // they would reach a real tracker.
        tracking->_trackersList.emplace_back(tracker);
        engine::Engine::Step();
    }
    // Points to a component that its game object owns, so the test must not delete it.
    StepTracker* tracker = nullptr;
};

TEST_F(StepAnalytics, AppliedDialogueStepsReportWhatEnergyIsLeft) {
    Build(kPlayed);
    Energie* energy = Energie::GetInstance();
    // The energy left decides the source reported. Any ordinary energy gives DAILY, even with a
    // bonus beside it; a bonus alone gives IAP. With neither, the chapter decides: DAILY in
    // chapter 1 and TUTORIAL in chapter 3.
    struct Case {
        int energy, bonus, chapter;
        EnergySpentType source;
    } const cases[] = {
        {5, 3, 4, EnergySpentType::DAILY},
        {0, 3, 4, EnergySpentType::IAP},
        {0, 0, 1, EnergySpentType::DAILY},
        {0, 0, 3, EnergySpentType::TUTORIAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.energy) + "+" + std::to_string(c.bonus) + " in chapter " +
                     std::to_string(c.chapter));
        tracker->steps.clear();
        // Two checks in one case: first that an applied step reports exactly once, then, from a
        // cleared list, which source is reported for a known amount of energy.
        Apply(c.chapter, 2);
        EXPECT_EQ(tracker->steps.size(), 1u) << "every applied dialogue step";
        tracker->steps.clear();
        energy->DisplayNRJ(c.energy, c.bonus);  // the reply's energy, as the dispatch left it
        // Called directly because the reply made by the helper carries no energy, and the amounts
        // set just above must be the ones read.
        story->TrackStepEventTrackingData(Position());
        ASSERT_EQ(tracker->steps.size(), 1u);
        EXPECT_EQ(tracker->steps[0], (std::vector<int>{0, Progression::Instance()->CurrentSeasonId(),
                                                       c.chapter, 1, 2, static_cast<int>(c.source)}));
    }
    // A step onto a choice screen reports nothing.
    tracker->steps.clear();
    // An alternative row turns the next screen into a choice, so the same callback must stay
    // silent.
    Json second = ChapterRow(2, 3, "6");
    story->StartCoroutine(
        story->NextCallback(ChapterReply(2, 2, ChapterRow(2, 2, "5", {{"type", "choix"}}), &second, 3), "2"));
    engine::Engine::Step();
    EXPECT_TRUE(tracker->steps.empty());
}

TEST_F(StepAnalytics, ChoicesAndTheSecretSceneReportTheirRows) {
    Build(kPlayed);
    const int season = Progression::Instance()->CurrentSeasonId();
    Json second = ChapterRow(2, 11, "6", {{"type", "choix"}, {"influence", "5"}});
    story->ParseDictionary(
        ChapterReply(2, 10, ChapterRow(2, 10, "5", {{"type", "choix"}, {"influence", "3"}}), &second, 11));
    engine::Engine::Step();
    // Option 1 is the second answer, phrase 11.
    story->ClickOnChoix(1);
    ASSERT_EQ(tracker->choices.size(), 1u);
    EXPECT_EQ(tracker->choices[0], (std::vector<int>{season, 2, 1, 10, 11}))
        << "the row left, the phrase chosen";
    // The tap already moves the position and the screen to the chosen row, before the server has
    // answered; the refusal awaited below takes it back.
    EXPECT_EQ(Position().phraseId, 11);
    EXPECT_EQ(Position().phrase2Id, 11);
    EXPECT_EQ(story->CurrentScreenDBRow()->_PHRASE, 11);
    ASSERT_TRUE(StepFramesUntil([&] { return !story->StepInFlight(); }));  // refused: the choice is put back
    UI_Alert::Instance()->No();

    // Best picks the higher influence (option 1 here), worst the lower; a tie picks option 0.
    struct Case {
        const char* first;
        const char* second;
        bool best;
        int chosen;
    } const cases[] = {
        {"3", "5", true, 11}, {"5", "5", true, 10}, {"5", "3", false, 11}, {"5", "5", false, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.best ? "best " : "worst ") + c.first + "/" + c.second);
        Json alternative = ChapterRow(2, 11, "6", {{"type", "choix"}, {"influence", c.second}});
        // The choice is shown again each time with other influences, because the previous tap
        // changed the screen.
        story->ParseDictionary(ChapterReply(
            2, 10, ChapterRow(2, 10, "5", {{"type", "choix"}, {"influence", c.first}}), &alternative, 11));
        engine::Engine::Step();
        tracker->choices.clear();
        c.best ? story->ClickOnBestChoice() : story->ClickOnWorstChoice();
        ASSERT_EQ(tracker->choices.size(), 1u);
        // The last place holds the chosen phrase: 10 for the first option, 11 for the second.
        EXPECT_EQ(tracker->choices[0][4], c.chosen);
        ASSERT_TRUE(StepFramesUntil([&] { return !story->StepInFlight(); }));
        UI_Alert::Instance()->No();
    }

    Show(2, 4, "5");
    story->ClickOnLongStory(7);
    ASSERT_EQ(tracker->secrets.size(), 1u);
    EXPECT_EQ(tracker->secrets[0], (std::vector<int>{season, 2, 1, 4}));
    EXPECT_TRUE(Seam()._secretSceneImageUnlockedInSession);
    // Six spends in all: the first choice, the four cases of the table and this one.
    ASSERT_TRUE(StepFramesUntil([&] { return Sent("histoire_spendenergie").size() == 6; }));
    // The scene's own phrase is sent, not the 5 that the current row leads to.
    EXPECT_EQ(Field(Sent("histoire_spendenergie").back(), "next"), "7");
}

TEST_F(StepAnalytics, TheTutorialEndsOnceOnTheTapIntoChapterTwoAndEachChapterEndReportsItsLevel) {
    Build(kFresh);
    Show(1, 3, "4");
    story->ClickOnPnjTexte();  // a step in chapter 1
    ASSERT_TRUE(StepFramesUntil([&] { return !story->StepInFlight(); }));
    UI_Alert::Instance()->No();
    // A step that stays inside chapter 1 must leave the tutorial running.
    EXPECT_TRUE(Seam()._tutorialInProgress);
    EXPECT_EQ(tracker->tutorials, 0);

    Show(1, 4, "-2");  // chapter 1's end leads into chapter 2, still available
    story->ClickOnPnjTexte();
    // Reported at the tap itself, before the server answers, so even a refused step counts as the
    // end of the tutorial.
    EXPECT_EQ(tracker->tutorials, 1);
    EXPECT_EQ(tracker->levels, std::vector<int>{1}) << "the chapter finished";
    ASSERT_TRUE(StepFramesUntil([&] { return !story->StepInFlight(); }));
    UI_Alert::Instance()->No();
    // The refusal left the player in chapter 1, so the same chapter end can be tapped again; the
    // tutorial must not be reported twice.
    Show(1, 4, "-2");
    story->ClickOnPnjTexte();
    EXPECT_EQ(tracker->tutorials, 1) << "reported once";
    ASSERT_TRUE(StepFramesUntil([&] { return !story->StepInFlight(); }));
    UI_Alert::Instance()->No();
}

TEST_F(StepAnalytics, AStoryLifeThatStartsInChapterTwoNeverEndsTheTutorial) {
    Build(kFresh);
    // No step of chapter 1 was made in this story life, so there is no tutorial to end, while the
    // finished chapter 2 is still reported.
    Show(2, 4, "-2");
    story->ClickOnPnjTexte();
    EXPECT_EQ(tracker->tutorials, 0);
    EXPECT_EQ(tracker->levels, std::vector<int>{2});
    ASSERT_TRUE(StepFramesUntil([&] { return !story->StepInFlight(); }));
    UI_Alert::Instance()->No();
}

// With no energy left after a step, its screen waits while the energy alert or the shop is open.
TEST_F(NextStep, AStepThatSpendsTheLastEnergyWaitsForTheAlertOrTheShopToClose) {
    Build(kPlayed);
    Show(2, 1, "2");
    engine::GameObject::Create("UI_Shop")->AddComponent<UI_Shop>();
    // Gives the new shop a frame to start before its instance is read.
    engine::Engine::Step();
    Energie* energy = Energie::GetInstance();
    UI_Alert* alert = UI_Alert::Instance();
    UI_Shop* shop = UI_Shop::Instance.get();
    ASSERT_TRUE(shop);
    struct Case {
        const char* name;
        // Left empty in the first case, which is the control: without an open screen the step must
        // go through on its own.
        std::function<void()> open, close;
    };
    const Case cases[] = {
        {"nothing open", nullptr, nullptr},
        {"alert open", [&] { alert->Display(nullptr, T("PAS_ASSEZ_ENERGIE")); }, [&] { alert->No(); }},
        {"shop open", [&] { shop->Show(); }, [&] { shop->Hide(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both amounts at zero, since the wait applies when the step has left no energy at all.
        energy->DisplayNRJ(0, 0);
        if (c.open) c.open();
        engine::Engine::StepSeconds(0.5);
        // Each case ends one phrase further on, so the expected phrase is taken from the current
        // one: 1 to 2, then 2 to 3, then 3 to 4.
        const int before = story->CurrentScreenDBRow()->_PHRASE;
        story->StartCoroutine(
            story->NextCallback(ChapterReply(2, before + 1, ChapterRow(2, before + 1, "9")), "2"));
        // Long enough for the control case to be applied, and so also long enough to show that the
        // other two are really waiting.
        engine::Engine::StepFrames(120);
        EXPECT_EQ(story->CurrentScreenDBRow()->_PHRASE, c.open ? before : before + 1);
        // While it waits the step still holds the story, so taps cannot start another one behind
        // the open screen.
        EXPECT_EQ(story->StepInFlight(), bool(c.open));
        if (!c.open) continue;
        c.close();
        ASSERT_TRUE(StepFramesUntil([&] { return !story->StepInFlight(); }));
        EXPECT_EQ(story->CurrentScreenDBRow()->_PHRASE, before + 1) << "applied once it is closed";
    }
}
