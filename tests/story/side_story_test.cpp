// Side and event stories: the status a document entry gives, the badges and their stored key,
// the unlock at the main story's point with its popup, purchases of a story and of the pack,
// stories of a replaced graph, the event-story countdown on the chapter screen, and the start,
// continue and restart dialogues (the restart against the local game server).
#include <gtest/gtest.h>

#include <chrono>

#include "HistoireEngineTestSeam.h"
#include "InProcessGameServer.h"
#include "StoryFixture.h"
#include "TempDir.h"
#include "ValueMapJson.h"
#include "economy/Banque.h"
#include "engine/Button.h"
#include "engine/Messenger.h"
#include "engine/Prefab.h"
#include "engine/SpriteRenderer.h"
#include "framework/ConfigSettings.h"
#include "framework/ExtensionMethods.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "platform/store/Store.h"
#include "scenes/ChapterScreens.h"
#include "scenes/GlobalPopups.h"
#include "services/tracking/TrackingService.h"
#include "story/HistoireEngine.h"
#include "story/UI_TransitionPanel.h"
#include "story/UI_UnlockedSideStory.h"
#include "ui/screens/UI_Chapters.h"
#include "ui/screens/UI_ItemChapterButton.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"
#include "ui/toolkit/UI_PopupChoice.h"

using engine::Json;
using platform::Store;
using Status = SideStory::ProgressionType;
using State = KorvUI::DisplayStateAttribute;

namespace {
std::string T(const std::string& key) {
    return i18n::GetInstance()->getTranslation(key);
}

// Works on its own copy of the text, so calls can be nested to fill several placeholders, as the
// season and chapter texts need.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    ExtensionMethods::Replace(text, from, to);
    return text;
}

// A missing window counts as not shown, so callers may pass an Instance() without testing it
// first.
bool Shown(const KorvUI* ui) {
    return ui && ui->DisplayState() == State::SHOWN;
}

// Names in the order the badges were added, which the tests compare as well. A story without a
// notification list gives an empty vector.
std::vector<std::string> Badges(const SideStory& story) {
    std::vector<std::string> names;
    if (const auto* list = story.NotificationsHandler()->GetNotifications())
        for (const auto& entry : *list) names.push_back(entry->Name());
    return names;
}

// Every product has the same price, 299 with two decimals, so each price label in these tests
// reads "2.99 €".
Store::Product Product(const std::string& id) {
    Store::Product p;
    p.id = p.storeSpecificId = id;
    p.localizedPriceString = "2.99 €";
    p.localizedPrice = engine::Decimal(299, 2);
    return p;
}

// Keeps the parameters as JSON beside the name, so that a test can count events by story and read
// a single field. The two flags are not recorded.
struct RecordingTracker : Tracker {
    std::vector<std::pair<std::string, Json>> events;
    void Init() override { SetAsInitialized(); }
    void TrackCustomEvent(const std::string& name, const TrackingParameters& parameters, bool,
                          bool) override {
        events.emplace_back(name, testsupport::ToJson(parameters));
    }
};
}  // namespace

// Plays stories inside a scene assembled from the real popups, shop, engine and chapter screen.
// LoadMain has to come first, as it builds that scene and sets the recorder. BuildWith then
// replaces the whole story graph, as often as a test needs, and Story looks a story up in the
// graph of the moment.
class SideStoryTest : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        // The catalogue ids are this bundle id, a dot and the "p" value of an entry, so
        // "sidestory2" stands for "app.sidestory2".
        settings->bundleID = "app";
        Store::SetCatalogue({Product("app.sidestory2"), Product("app.sidestory5"), Product("app.sidestory6"),
                             Product("app.sidestory7"), Product("app.eventstory3"),
                             Product("app.eventstory4"), Product("app.stories_pack")});
        // This builder runs when LoadMain loads the scene, not here. Until then recorder is null.
        engine::SceneManager::RegisterScene("Main", [this](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            engine::GameObject::Create("Banque")->AddComponent<Banque>();
            engine::GameObject::Create("HistoireEngine")->AddComponent<HistoireEngine>();
            engine::GameObject::Create("UI_TransitionPanel")->AddComponent<UI_TransitionPanel>();
            auto* tracking = engine::GameObject::Create("TrackingService")->AddComponent<TrackingService>();
            recorder = engine::GameObject::Create("Recorder", tracking->transform())
                           ->AddComponent<RecordingTracker>();
            // Assigns the list instead of adding to it, which leaves the recorder as the only
            // tracker.
            tracking->_trackersList = {recorder};
            scenes::BuildChapterScreens();
        });
    }
    // The story scene, its store started.
    void LoadMain() {
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::StepFrames(2);
        ASSERT_TRUE(Banque::IsInitialised());
    }
    // A graph with the main story `sl` and the given story entries; the store then knows their
    // products.
    Progression* BuildWith(Json entries, Json sl = Json::array({2})) {
        // The key of an entry carries the story's index: "s3" becomes story 3, beside the main
        // story in "s0". By default the main story has one season of two chapters.
        Json document = {{"s0", {{"sl", sl}}}};
        for (auto it = entries.begin(); it != entries.end(); ++it) document[it.key()] = it.value();
        Progression* progression = Build(document);
        engine::Engine::StepSeconds(0.7);
        return progression;
    }
    // Looks among the side stories first, then among the event stories. It asks for the current
    // Progression on every call, so after BuildWith it returns the new graph's story, while a
    // pointer kept from before still means the old one.
    static std::shared_ptr<SideStory> Story(int index) {
        Progression* p = Progression::Instance();
        if (auto story = p->GetSideStory(index)) return story;
        return p->GetEventStory(index);
    }
    int Sidelarks(const std::string& name, int index) const {
        int n = 0;
        // Each match adds 1. An event without a sidelarkID reads as -1 and so matches no story.
        for (const auto& [event, parameters] : recorder->events)
            n += event == name && parameters.value("sidelarkID", -1) == index;
        return n;
    }

    RecordingTracker* recorder = nullptr;
};

TEST_F(SideStoryTest, StatusFollowsPaymentUnlockPointAndProgress) {
    LoadMain();
    struct Case {
        const char* what;
        Json entry;
        Status status;
        std::string description;
    };
    // The texts number the first season from 0, so an unlock point at chapter 5 is announced as
    // chapter 4.
    const std::string toUnlock = Replaced(T("SIDESTORY_TOUNLOCK"), "$chapter", "4");
    // An entry without "p" counts as bought, which is why it is Locked_paid where one with
    // "sidestory2" is Locked. Given only a scene, the story is locked too but keeps its own
    // description. Just 100 means Completed: both 99 and 150 stay In_progress.
    const Case cases[] = {
        {"free", {{"p", "free"}}, Status::Available_paid, T("SIDESTORY_DESCR_3")},
        {"to buy", {{"p", "sidestory2"}}, Status::Available_not_paid, T("SIDESTORY_DESCR_3")},
        {"to buy, locked", {{"p", "sidestory2"}, {"ch", 5}, {"sc", 2}}, Status::Locked, toUnlock},
        {"bought, locked", {{"ch", 5}, {"sc", 2}}, Status::Locked_paid, toUnlock},
        {"free, locked, scene only", {{"p", "free"}, {"sc", 2}}, Status::Locked_paid, T("SIDESTORY_DESCR_3")},
        {"progress 1", {{"pg", {{1}}}}, Status::In_progress, T("SIDESTORY_DESCR_3")},
        {"progress 99", {{"pg", {{20, 99}}}}, Status::In_progress, T("SIDESTORY_DESCR_3")},
        {"progress 100", {{"pg", {{100}, Json::array()}}}, Status::Completed, T("SIDESTORY_DESCR_3")},
        {"progress 150", {{"pg", {{150}}}}, Status::In_progress, T("SIDESTORY_DESCR_3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildWith({{"s3", c.entry}}, {12});
        auto story = Story(3);
        ASSERT_TRUE(story);
        EXPECT_EQ(story->ProgressionStatus(), c.status);
        EXPECT_EQ(story->DisplayDescription(), c.description);
    }

    // Two seasons name the season; a point beyond the graph names the chapter before it.
    BuildWith({{"s3", {{"ch", 14}, {"sc", 1}}}}, {12, 10});
    EXPECT_EQ(Story(3)->DisplayDescription(),
              Replaced(Replaced(T("SIDESTORY_TOUNLOCK_SEVERAL_SEASONS"), "$season", "2"), "$chapter", "2"));
    BuildWith({{"s3", {{"ch", 40}, {"sc", 1}}}}, {12});
    EXPECT_EQ(Story(3)->DisplayDescription(), Replaced(T("SIDESTORY_TOUNLOCK"), "$chapter", "39"));

    // Entering Completed finishes the story and badges it, once.
    BuildWith({{"s3", {{"pg", {{40}}}}}});
    auto story = Story(3);
    // Drops whatever badges the story got when it was built, so the list at the end holds only
    // what the change to Completed adds.
    story->NotificationsHandler()->ClearNotifications();
    story->SetProgressionStatus(Status::Completed);
    // The second call changes no status, so it must not add a second badge.
    story->SetProgressionStatus(Status::Completed);
    EXPECT_EQ(story->Progress(), 100);
    EXPECT_EQ(Badges(*story), std::vector<std::string>{"Completed"});
}

// The stored value says whether the tile was opened: 0 means badged and not opened yet, 1 means
// opened. The key is the save id followed by "sidestory-" and the index.
TEST_F(SideStoryTest, UnlockedBadgeComesBackUntilTheTileIsOpenedAndReadsTheOlderKey) {
    LoadMain();
    const std::string perSave = "save1sidestory-3";
    BuildWith({{"s3", {{"p", "free"}}}, {"s4", {{"p", "sidestory2"}, {"ch", 2}, {"sc", 1}}}});
    EXPECT_EQ(Badges(*Story(3)), std::vector<std::string>{"Unlocked"});
    EXPECT_TRUE(Badges(*Story(4)).empty()) << "a locked story is not badged";
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(MyPlayerPrefs::GetInt(perSave, -1), 0);
    BuildWith({{"s3", {{"p", "free"}}}});
    EXPECT_EQ(Badges(*Story(3)), std::vector<std::string>{"Unlocked"}) << "every connect until opened";

    // Opening the dialogue is enough: the badge goes and 1 is stored before any answer is given.
    // The No that follows only closes it.
    Story(3)->ConfirmPlay();
    EXPECT_TRUE(Badges(*Story(3)).empty());
    EXPECT_EQ(MyPlayerPrefs::GetInt(perSave, -1), 1);
    UI_Confirm::Instance()->No();
    BuildWith({{"s3", {{"p", "free"}}}});
    EXPECT_TRUE(Badges(*Story(3)).empty());

    // Stored before save profiles: the bare key counts while the save has none of its own.
    MyPlayerPrefs::DeleteKey(perSave);
    MyPlayerPrefs::SetInt("sidestory-3", 1);
    BuildWith({{"s3", {{"p", "free"}}}});
    EXPECT_TRUE(Badges(*Story(3)).empty());
    // The two keys now disagree, 0 for the save and 1 for the bare key. The badge comes back, so
    // the save's own value wins.
    MyPlayerPrefs::SetInt(perSave, 0);
    BuildWith({{"s3", {{"p", "free"}}}});
    EXPECT_EQ(Badges(*Story(3)), std::vector<std::string>{"Unlocked"}) << "the save's own key first";
}

// Follows one story from Locked through Locked_paid to Available_paid, then through the popup to
// its tile on the chapter screen.
TEST_F(SideStoryTest, BoughtBeforeItsPointItUnlocksThereOnlyWhileTheMainStoryIsCurrent) {
    LoadMain();
    BuildWith({{"s3", {{"p", "sidestory2"}, {"ch", 5}, {"sc", 2}}}}, {12});
    auto story = Story(3);
    ASSERT_EQ(story->ProgressionStatus(), Status::Locked);

    story->ConfirmPlay();
    UI_PopupChoice* choice = UI_PopupChoice::Instance();
    ASSERT_TRUE(Shown(choice)) << "the pack is offered beside the story";
    EXPECT_EQ(choice->_mainTextLabel->text, T("SIDESTORY_PAY_CONFIRM") + "\n" + T("SIDESTORY_PAY_WARNING"));
    // The first choice buys this story alone and the second buys the pack. The store answers on
    // the next frame, hence the step before the status is read.
    choice->Choice1();
    engine::Engine::Step();
    EXPECT_EQ(Store::PurchaseLog(), std::vector<std::string>{"app.sidestory2"});
    EXPECT_EQ(story->ProgressionStatus(), Status::Locked_paid);
    EXPECT_EQ(Badges(*story), std::vector<std::string>{"Paid"});
    EXPECT_FALSE(Shown(UI_Confirm::Instance())) << "still locked: nothing to start";

    // Paid but still locked, the story has neither a purchase nor a start to offer, so a tap only
    // tells where it unlocks.
    story->ConfirmPlay();
    EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, Replaced(T("SIDESTORY_TOUNLOCK"), "$chapter", "4"));
    UI_Alert::Instance()->Yes();

    HistoireEngine* engine = HistoireEngine::Instance.get();
    Progression* progression = Progression::Instance();
    UI_UnlockedSideStory* popup = UI_UnlockedSideStory::Instance();
    // Any current story other than 0 is not the main one. The position matches the unlock point
    // here, and still nothing may unlock.
    Progression::_currentStory = 7;
    progression->SetCurrentProgressionValues({5, 2, 1, 0});
    engine->OnNewSceneEvent.Invoke();
    EXPECT_EQ(story->ProgressionStatus(), Status::Locked_paid) << "reached inside a side story";
    Progression::_currentStory = 0;
    // Right chapter, wrong scene. The first two values are compared with the entry's "ch" and
    // "sc", here 5 and 2.
    progression->SetCurrentProgressionValues({5, 1, 4, 0});
    engine->OnNewSceneEvent.Invoke();
    EXPECT_EQ(story->ProgressionStatus(), Status::Locked_paid) << "another scene";
    EXPECT_FALSE(Shown(popup));

    // Main story, chapter 5, scene 2: all conditions hold at last. The "Paid" badge gives way to
    // "Unlocked" and the popup opens for this very story.
    progression->SetCurrentProgressionValues({5, 2, 1, 0});
    engine->OnNewSceneEvent.Invoke();
    EXPECT_EQ(story->ProgressionStatus(), Status::Available_paid);
    EXPECT_EQ(Badges(*story), (std::vector<std::string>{"Unlocked"}));
    ASSERT_TRUE(Shown(popup));
    EXPECT_EQ(popup->SideStoryUnlocked(), story);
    EXPECT_EQ(popup->_sideStoryTitleLabel->text, story->DisplayName());
    EXPECT_EQ(popup->_sideStoryDescriptionLabel->text, T("SIDESTORY_DESCR_3"));
    // A marker text: if setting the same story again refreshed the popup, the title would be
    // written back over it.
    popup->_sideStoryTitleLabel->text = "changed";
    popup->SetSideStoryUnlocked(story);
    EXPECT_EQ(popup->_sideStoryTitleLabel->text, "changed") << "the same story does not refresh";

    popup->GoToChaptersMenu();
    engine::Engine::Step();
    EXPECT_FALSE(Shown(popup));
    UI_Chapters* chapters = UI_Chapters::Instance();
    ASSERT_TRUE(Shown(chapters));
    ASSERT_TRUE(chapters->_sideStoryWindow);
    EXPECT_TRUE(chapters->_sideStoryWindow->TabButton()->IsSelected());
    UI_ItemSideStoryButton* tile = chapters->_sideStoryWindow->GetItem(3);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->_titleLabel->text, story->DisplayName());
    EXPECT_TRUE(tile->_statusIcons[2]->activeSelf()) << "ready to read";
}

// Three ways to buy: an event story directly, the pack from a story's dialogue or the page's
// banner, and a side story directly when there is no pack. Each completion is broadcast to all
// stories, so the test also checks those that must not react.
TEST_F(SideStoryTest, AStoryOrThePackIsBoughtAndTheBroadcastReachesWhomItConcerns) {
    LoadMain();
    // The "xp" duration is what makes stories 3 and 4 event stories. Stories 1 and 2 are side
    // stories, both unpaid, which makes the pack available.
    BuildWith({{"s1", {{"p", "sidestory2"}}},
               {"s2", {{"p", "sidestory5"}}},
               {"s3", {{"p", "eventstory3"}, {"xp", 3600}}},
               {"s4", {{"p", "eventstory4"}, {"xp", 3600}}}});
    ASSERT_TRUE(SideStory::PackIsAvailable());
    UI_PopupChoice* choice = UI_PopupChoice::Instance();
    UI_Confirm* confirm = UI_Confirm::Instance();

    // An event story is bought at once, the pack offered or not; bought, it offers its start.
    Story(3)->ConfirmPlay();
    EXPECT_FALSE(Shown(choice));
    // The purchase is in the log before any frame has passed and without a dialogue being
    // answered.
    EXPECT_EQ(Store::PurchaseLog(), std::vector<std::string>{"app.eventstory3"});
    engine::Engine::Step();
    EXPECT_EQ(Story(3)->ProgressionStatus(), Status::Available_paid);
    ASSERT_TRUE(Shown(confirm));
    EXPECT_EQ(confirm->_mainTextLabel->text,
              Replaced(T("SIDESTORY_PLAY_CONFIRM"), "$name", Story(3)->DisplayName()));
    confirm->No();
    EXPECT_TRUE(SideStory::PackIsAvailable()) << "event stories do not count against the pack";

    // The pack: every side story paid, none opens its start, the event stories stay as they are.
    Story(1)->ConfirmPlay();
    ASSERT_TRUE(Shown(choice));
    choice->Choice2();
    engine::Engine::Step();
    EXPECT_EQ(Store::PurchaseLog().back(), "app.stories_pack");
    EXPECT_EQ(Story(1)->ProgressionStatus(), Status::Available_paid);
    EXPECT_EQ(Story(2)->ProgressionStatus(), Status::Available_paid);
    // Story 2 was never tapped, so the "Unlocked" badge from its connect is still there and "Paid"
    // is added after it.
    EXPECT_EQ(Badges(*Story(2)), (std::vector<std::string>{"Unlocked", "Paid"}));
    EXPECT_EQ(Story(4)->ProgressionStatus(), Status::Available_not_paid);
    EXPECT_FALSE(Shown(confirm));
    EXPECT_FALSE(SideStory::PackIsAvailable());

    // The pack banner of the side-story page offers it too, and goes once a story is paid.
    BuildWith({{"s1", {{"p", "sidestory2"}}},
               {"s2", {{"p", "sidestory5"}}},
               {"s5", {{"p", "sidestory6"}}},
               {"s6", {{"p", "sidestory7"}}}});
    UI_Chapters* chapters = UI_Chapters::Instance();
    chapters->Show();
    UI_SideStoriesWindow* page = chapters->_sideStoryWindow.get();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->_banner->activeSelf());
    EXPECT_EQ(page->_bannerLabel->text, Replaced(T("SIDESTORY_BANNER"), "$price", "2.99 €"));
    page->UI_ClickOnBanner();
    ASSERT_TRUE(Shown(confirm));
    EXPECT_EQ(confirm->_mainTextLabel->text, T("SIDESTORY_PAY_CONFIRM_PACK"));
    confirm->Yes();
    engine::Engine::Step();
    EXPECT_EQ(Store::PurchaseLog().back(), "app.stories_pack");
    EXPECT_TRUE(Story(1)->HasBeenPaid() && Story(2)->HasBeenPaid());
    EXPECT_FALSE(page->_banner->activeSelf());
    EXPECT_TRUE(page->GetItem(2)->_statusIcons[2]->activeSelf()) << "ready to read";
    chapters->Hide();

    // Without the pack on offer a side story is bought at once too.
    BuildWith({{"s1", {{"p", "sidestory2"}}}, {"s2", Json::object()}});
    ASSERT_FALSE(SideStory::PackIsAvailable()) << "a story without a product counts as bought";
    Story(1)->ConfirmPlay();
    EXPECT_FALSE(Shown(choice));
    EXPECT_EQ(Store::PurchaseLog().back(), "app.sidestory2");
}

// The old story is held on purpose. Being alive, it can only stay silent because it was
// unsubscribed when the graph was replaced, not because it was destroyed.
TEST_F(SideStoryTest, StoriesOfAReplacedGraphNoLongerListen) {
    LoadMain();
    Json entry = {{"p", "sidestory2"}, {"ch", 1}, {"sc", 2}};
    BuildWith({{"s2", entry}});
    auto old = Story(2);
    BuildWith({{"s2", entry}});
    auto current = Story(2);
    ASSERT_NE(old, current);
    // One listener for two living stories: the replaced one has already been taken off.
    EXPECT_EQ(engine::Messenger::ListenerCount(Banque::PURCHASE_COMPLETE), 1u);

    // Chapter 1, scene 2 is the unlock point of both stories, yet only the current one reacts. It
    // has not been bought, so it becomes Available_not_paid.
    Progression::Instance()->SetCurrentProgressionValues({1, 2, 1, 0});
    HistoireEngine::Instance->OnNewSceneEvent.Invoke();
    EXPECT_EQ(current->ProgressionStatus(), Status::Available_not_paid);
    EXPECT_EQ(old->ProgressionStatus(), Status::Locked);

    // The number sent along is a story index. With 2 the message is for this story; the same
    // product sent again with 3 adds no further badge.
    engine::Messenger::Broadcast<std::string, int32_t>(Banque::PURCHASE_COMPLETE, "app.sidestory2", 2);
    EXPECT_EQ(current->ProgressionStatus(), Status::Available_paid);
    EXPECT_EQ(old->ProgressionStatus(), Status::Locked);
    EXPECT_TRUE(Badges(*old).empty());
    engine::Messenger::Broadcast<std::string, int32_t>(Banque::PURCHASE_COMPLETE, "app.sidestory2", 3);
    EXPECT_EQ(Badges(*current), (std::vector<std::string>{"Unlocked", "Paid"})) << "another story's index";
}

// A number too large for 64 bits reads as floating point or unsigned: it counts as no number,
// never converted out of range (a progress that did stopped the sanitized run on this fixture).
TEST_F(SideStoryTest, NumbersBeyondSixtyFourBitsCountAsAbsent) {
    auto fixture = engine::ParseJson(testsupport::TempDir::ReadFile(
        std::string(QUENDAL_SOURCE_DIR) + "/tests/story/fixtures/progress_beyond_64_bits.json"));
    ASSERT_TRUE(fixture);
    Progression* progression = Build(*fixture);
    ASSERT_TRUE(progression->GetSideStory(5));
    EXPECT_EQ(progression->GetSideStory(5)->Progress(), -1) << "the last season's progress, read whole";

    // 1e30 is read as floating point. 18446744073709551000 still fits an unsigned 64-bit number
    // but exceeds the signed maximum of 9223372036854775807. Having "xp" at all makes both of them
    // event stories, whatever its value.
    BuildWith({{"s5", {{"xp", 1e30}, {"pg", {{-1e30}}}}}, {"s6", {{"xp", 18446744073709551000ULL}}}});
    for (int index : {5, 6}) {
        auto story = Story(index);
        ASSERT_TRUE(story) << index;
        EXPECT_TRUE(story->IsEventStory()) << index;
        // The absolute difference catches a wrapped duration on either side, far in the past or
        // far in the future. The minute allows for the time that passes between building and
        // checking.
        EXPECT_LT(std::chrono::abs(story->ExpirationDate() - SideStory::UtcNow()), std::chrono::seconds(60))
            << index << ": an unreadable duration is none, not a wrapped one";
    }
    // -1e30 is no usable progress either, so it reads as 0.
    EXPECT_EQ(Story(5)->Progress(), 0);
}

TEST_F(SideStoryTest, AnUnboughtEventStoryCountsDownOnItsTileAndGoesWhenItsTimeIsUp) {
    LoadMain();
    // Story 5 is to buy and lasts three seconds. Story 6 has the same duration but no "p", so it
    // counts as bought and must outlive it.
    BuildWith({{"s5", {{"p", "eventstory3"}, {"xp", 3}}}, {"s6", {{"xp", 3}}}});
    UI_Chapters* chapters = UI_Chapters::Instance();
    chapters->Show();
    EXPECT_FALSE(chapters->_sideStoryWindow) << "no side stories: no side-story tab";
    UI_SideStoriesWindow* page = chapters->_eventStoryWindow.get();
    ASSERT_TRUE(page);
    page->Select();
    ASSERT_EQ(page->_itemsDict.size(), 2u);
    UI_ItemSideStoryButton* running = page->GetItem(5);
    UI_ItemSideStoryButton* bought = page->GetItem(6);
    auto left = [](const std::string& time) {
        return Replaced(T("EVENTSTORY_EXPIRE_DURATION"), "{duration}", time);
    };
    EXPECT_EQ(running->_paidStatusBannerLabel->text, "2.99 €");
    // BuildWith lets 0.7 s pass, which leaves about 2.3 of the 3 seconds, shown as whole seconds:
    // 2. After 1.05 s more about 1.25 are left, which shows as 1.
    EXPECT_EQ(running->_expireStatusBannerLabel->text, left("00:00:02"));
    // It is the banner around the label that is hidden, so the check goes to the parent object.
    EXPECT_FALSE(bought->_expireStatusBannerLabel->transform()->parent()->gameObject()->activeSelf())
        << "a bought event story stays";

    engine::Engine::StepSeconds(1.05);
    EXPECT_EQ(running->_expireStatusBannerLabel->text, left("00:00:01"));
    EXPECT_EQ(page->_itemsDict.size(), 2u);
    // Brings the total to well over three seconds. The story leaves the progression's own list and
    // not just the page, which is why reopening the screen does not bring the tile back.
    engine::Engine::StepSeconds(2.5);
    EXPECT_EQ(page->_itemsDict.size(), 1u);
    ASSERT_EQ(Progression::Instance()->EventStories().size(), 1u);
    EXPECT_EQ(Progression::Instance()->EventStories()[0]->Index(), 6);
    chapters->Hide();
    chapters->Show();
    EXPECT_EQ(page->_itemsDict.size(), 1u) << "gone until the next connect";
}

// Thumbnails are looked up as "SideStory/ss_" and the story's index. The builder counts its runs:
// two calls return the same sprite, and the count stays at 1.
TEST_F(SideStoryTest, ItsThumbnailTemplateIsReadOnceFound) {
    LoadMain();
    int built = 0;
    auto sprite = std::make_shared<engine::Sprite>();
    // The builder captures local variables by reference, so it may only run while this test does.
    engine::Prefab::Register("SideStory/ss_3", [&](engine::Transform* parent) {
        ++built;
        auto* go = engine::GameObject::Create("ss_3", parent);
        go->AddComponent<engine::SpriteRenderer>()->sprite = sprite;
        return go;
    });
    BuildWith({{"s3", {{"p", "free"}}}, {"s4", {{"p", "free"}}}});
    EXPECT_EQ(Story(3)->Thumbnail(), sprite);
    EXPECT_EQ(Story(3)->Thumbnail(), sprite);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(Story(4)->Thumbnail(), nullptr) << "no template, no thumbnail";
}

// The continue-or-restart dialogue of a story in progress, the restart posted to the local game
// server.
class SideStoryRestart : public SideStoryTest {
protected:
    // The server runs and its address is in the settings before the scene loads, so whatever the
    // scene asks at its start already finds it. The wait is for the settings holder to be ready,
    // not for a fixed number of frames.
    void SetUp() override {
        SideStoryTest::SetUp();
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
        LoadMain();
        ConfigSettings* holder = ConfigSettings::Instance();
        ASSERT_TRUE(StepFramesUntil([&] { return holder->IsInit(); }));
        // Story 2 is one the server tells; story 9 is not.
        BuildWith({{"s2", {{"pg", {{50}}}}}, {"s9", {{"pg", {{50}}}}}});
        // The story is already on screen: an applied jump is not the scene's first screen.
        HistoireEngineTestSeam(HistoireEngine::Instance.get())._firstPhraseSession = false;
        chapters = UI_Chapters::Instance();
        chapters->Show();
    }
    // Gathers the three telling fields of every chapter_set request in the order received. An
    // empty result means that no jump has been posted, and the tests use it both as a check and as
    // a condition to wait on.
    std::vector<gameserver::Field> Jump() const {
        std::vector<gameserver::Field> own;
        for (const auto& request : server->Requests())
            if (request.action == "chapter_set")
                for (const auto& [name, value] : request.fields)
                    if (name == "chapitre" || name == "story" || name == "reset")
                        own.emplace_back(name, value);
        return own;
    }
    void Ask(int story) {
        Story(story)->ConfirmPlay();
        ASSERT_TRUE(Shown(UI_PopupChoice::Instance()));
        EXPECT_EQ(UI_PopupChoice::Instance()->_mainTextLabel->text,
                  Replaced(T("SIDESTORY_PLAY_CONFIRM"), "$name", Story(story)->DisplayName()));
    }
    std::shared_ptr<gameserver::GameServer> server;
    UI_Chapters* chapters = nullptr;
};

// A main chapter picked on the chapter screen while a side story is being played leaves that
// side story: it is reported stopped, in the status it has, before the chapter is asked for.
TEST_F(SideStoryRestart, AChapterPickedDuringASideStoryReportsTheSideStoryStopped) {
    Ask(2);
    UI_PopupChoice::Instance()->Choice1();
    ASSERT_EQ(Progression::GetCurrentStory(), 2);
    // Continuing story 2 has just reported its start. With that removed, the first event in the
    // list has to come from the pick below.
    recorder->events.clear();
    chapters->Show();
    UI_ItemChapterButton* tile = nullptr;
    for (auto* item : engine::GameObject::FindObjectsOfType<UI_ItemChapterButton>())
        if (item->Data() && item->Data()->AbsoluteConfigId() == 1) tile = item;
    ASSERT_TRUE(tile) << "the chapter screen lists the first chapter";
    tile->Click();
    // The pick may open either dialogue. Both are answered so as to go on with the chapter.
    if (Shown(UI_Confirm::Instance()))
        UI_Confirm::Instance()->Yes();
    else
        UI_PopupChoice::Instance()->Choice1();
    EXPECT_EQ(Progression::GetCurrentStory(), 0);
    ASSERT_EQ(Sidelarks("sidelark.stop", 2), 1);
    EXPECT_EQ(recorder->events.front().first, "sidelark.stop");
    EXPECT_EQ(recorder->events.front().second.value("status", ""), "In_progress") << "stopped, not completed";
    EXPECT_EQ(Story(2)->ProgressionStatus(), Status::In_progress);

    // From the main story, the same pick reports no side story.
    ASSERT_TRUE(StepFramesUntil([&] { return !Jump().empty(); }));
    engine::Engine::StepSeconds(3);
    recorder->events.clear();
    chapters->Show();
    tile->Click();
    if (Shown(UI_Confirm::Instance()))
        UI_Confirm::Instance()->Yes();
    else
        UI_PopupChoice::Instance()->Choice1();
    EXPECT_EQ(Sidelarks("sidelark.stop", 2), 0);
}

TEST_F(SideStoryRestart, ContinueReloadsTheStoryWhereItStands) {
    HistoireEngine* engine = HistoireEngine::Instance.get();
    // The counter may already have moved while the scene loaded, so the test compares with its
    // value from before the choice.
    int reloads = engine->RecordedForTests().reloads;
    Ask(2);
    UI_PopupChoice::Instance()->Choice1();
    EXPECT_EQ(Progression::GetCurrentStory(), 2);
    EXPECT_EQ(engine->RecordedForTests().reloads, reloads + 1);
    EXPECT_EQ(Story(2)->ProgressionStatus(), Status::In_progress);
    EXPECT_EQ(Story(2)->Progress(), 50);
    EXPECT_FALSE(Shown(chapters));
    EXPECT_EQ(Sidelarks("sidelark.start", 2), 1);
    // Continuing needs no answer from the server: the story is reloaded on the device and no
    // chapter_set is posted.
    EXPECT_TRUE(Jump().empty());
}

TEST_F(SideStoryRestart, RestartAsksTheServerAndShowsItsAnswerBehindTheFade) {
    HistoireEngine* engine = HistoireEngine::Instance.get();
    // The server receives the jump but holds back its answer, which gives the test time to look at
    // the state in between: request sent, chapter screen still up, current story still 0.
    server->Misbehave(gameserver::Misbehaviour::NoAnswer, "chapter_set");
    Ask(2);
    UI_PopupChoice::Instance()->Choice2();
    ASSERT_TRUE(StepFramesUntil([&] { return !Jump().empty(); }));
    EXPECT_EQ(Jump(), (std::vector<gameserver::Field>{{"chapitre", "1"}, {"reset", "1"}, {"story", "2"}}));
    engine::Engine::StepFrames(5);
    EXPECT_TRUE(Shown(chapters)) << "the screen stays until the answer";
    EXPECT_EQ(Progression::GetCurrentStory(), 0);

    server->Behave();
    ASSERT_TRUE(StepFramesUntil([&] { return !Shown(chapters); }));
    EXPECT_EQ(Progression::GetCurrentStory(), 2);
    // The restart took the progress from 50 to 1, so the story stays In_progress.
    EXPECT_EQ(Story(2)->Progress(), 1);
    EXPECT_EQ(Story(2)->ProgressionStatus(), Status::In_progress);
    EXPECT_EQ(Sidelarks("sidelark.start", 2), 1);
    UI_TransitionPanel* panel = UI_TransitionPanel::Instance();
    EXPECT_EQ(panel->_fadeMode, UI_TransitionPanel::FadeMode::Fade_In);
    // The answer has been accepted, but its phrase is kept back while the panel fades in. It is
    // delivered within the next 1.05 s, with the panel still in Fade_In, and a second later the
    // panel is fading out.
    EXPECT_TRUE(engine->RecordedForTests().newPhrases.empty());
    engine::Engine::StepSeconds(1.05);
    ASSERT_EQ(engine->RecordedForTests().newPhrases.size(), 1u) << "the answer shown behind the panel";
    EXPECT_EQ(engine->RecordedForTests().newPhrases[0].value("chapitre", ""), "1");
    EXPECT_EQ(panel->_fadeMode, UI_TransitionPanel::FadeMode::Fade_In);
    engine::Engine::StepSeconds(1.0);
    EXPECT_EQ(panel->_fadeMode, UI_TransitionPanel::FadeMode::Fade_Out);
}

TEST_F(SideStoryRestart, ARefusedRestartChangesNothing) {
    Ask(9);
    UI_PopupChoice::Instance()->Choice2();
    // A refusal leaves the screen as it was, so the log line is what tells that the answer has
    // arrived. Checked any earlier, the unchanged state would prove nothing.
    ASSERT_TRUE(StepFramesUntil([&] { return log.Contains("Restart refused"); }));
    EXPECT_EQ(Jump(), (std::vector<gameserver::Field>{{"chapitre", "1"}, {"reset", "1"}, {"story", "9"}}));
    EXPECT_TRUE(Shown(chapters));
    EXPECT_EQ(Progression::GetCurrentStory(), 0);
    // Still 50: the progress is not reset before the server has agreed.
    EXPECT_EQ(Story(9)->Progress(), 50);
    EXPECT_EQ(Sidelarks("sidelark.start", 9), 0);
}

// The end of a side story's last chapter completes it, reports it, tells the server and goes
// back to the main story, then shows the side stories after two seconds; nothing is spent. An
// event story's end does the same with no status to complete and nothing to report.
TEST_F(SideStoryRestart, TheEndOfASideOrEventStoryReturnsToTheMainStoryAndOnlyASideStoryReportsIt) {
    // The "xp" makes story 3 an event story. Both cases use this one graph, and the second can
    // start because the first ends back in the main story.
    BuildWith({{"s2", {{"pg", {{50}}}}}, {"s3", {{"pg", {{50}}}, {"xp", 3600}}}});
    ASSERT_TRUE(Progression::Instance()->GetEventStory(3));
    const struct {
        const char* what;
        int story;
        bool side;
    } cases[] = {{"side story", 2, true}, {"event story", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HistoireEngine* engine = HistoireEngine::Instance.get();
        // An event story has to keep its status, so it is noted before the end is played.
        const Status before = Story(c.story)->ProgressionStatus();
        Progression::SetCurrentStory(c.story, false);
        // The "next" of -2 marks the end. The row travels as a JSON string inside "info", and the
        // outer chapter, scene and phrase repeat the row's own values.
        Json row = {{"chapitre", "1"}, {"scene", "1"}, {"phrase", "4"},     {"next", "-2"},
                    {"type", ""},      {"pnj", ""},    {"text", "The end."}};
        engine->ParseDictionary(Json{{"ok", "1"},
                                     {"chapitre", "1"},
                                     {"scene", "1"},
                                     {"phrase", "4"},
                                     {"phrase2", "0"},
                                     {"info", engine::DumpJson(row)}});
        engine::Engine::Step();
        chapters->Hide();
        engine::Engine::StepSeconds(1);
        // The screen is hidden and the requests, events and outcomes are cleared after the row has
        // settled, so everything checked below comes from the tap.
        server->ClearRequests();
        recorder->events.clear();
        engine->RecordedForTests().stepOutcomes.clear();

        engine->ClickOnPnjTexte();
        EXPECT_EQ(Story(c.story)->ProgressionStatus(), c.side ? Status::Completed : before);
        ASSERT_EQ(Sidelarks("sidelark.stop", c.story), c.side ? 1 : 0);
        for (const auto& [event, parameters] : recorder->events) {
            // For the event story no stop may be reported under any index, which is wider than the
            // count for its own index above.
            EXPECT_TRUE(c.side || event != "sidelark.stop");
            if (event == "sidelark.stop") {
                EXPECT_EQ(parameters.value("status", ""), "Completed");
            }
        }
        EXPECT_EQ(Progression::GetCurrentStory(), 0);
        // The request reaches the server in its own time, so the test steps until it has been
        // received.
        ASSERT_TRUE(StepFramesUntil([&] {
            for (const auto& r : server->Requests())
                if (r.action == "chapter_end") return true;
            return false;
        }));
        // 1.9 s and then 0.2 s more bracket the two-second wait: neither the screen nor the step's
        // outcome may come before it is over.
        engine::Engine::StepSeconds(1.9);
        EXPECT_FALSE(Shown(chapters));
        EXPECT_TRUE(engine->RecordedForTests().stepOutcomes.empty()) << "the step waits its two seconds";
        engine::Engine::StepSeconds(0.2);
        EXPECT_TRUE(Shown(chapters)) << "the side stories, two seconds later";
        EXPECT_EQ(engine->RecordedForTests().stepOutcomes,
                  std::vector<HistoireEngine::StepOutcome>{HistoireEngine::StepOutcome::SideStoryEnd});
        EXPECT_FALSE(engine->StepInFlight());
        for (const auto& r : server->Requests()) {
            EXPECT_NE(r.action, "histoire_spendenergie");
            if (r.action == "chapter_end")
                for (const auto& [name, value] : r.fields)
                    if (name == "story") {
                        // The request names the story that ended, although the current story is
                        // already back to 0.
                        EXPECT_EQ(value, std::to_string(c.story));
                    }
        }
    }
}
