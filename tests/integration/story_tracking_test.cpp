// Analytics from a story scene reached through the home scene, against the local game server:
// the kept fan-out hands a story step, a choice and a purchase to each tracker, and each SDK
// stand-in records what its tracker sends for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryServerFixture.h"
#include "economy/Banque.h"
#include "framework/GDPRService.h"
#include "framework/KorvPlatformMain.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "platform/analytics/AnalyticsSdk.h"
#include "platform/attribution/AttributionSdk.h"
#include "platform/engineanalytics/EngineAnalytics.h"
#include "platform/social/SocialLoginSdk.h"
#include "platform/store/Store.h"
#include "scenes/HomeScene.h"
#include "ui/screens/Accueil.h"

using platform::Store;

namespace {
// Reads back what four SDK recorders and the store logged while one test goes from the home scene
// into the story, takes steps and a choice, and buys a product. The helpers turn recorded events
// into text lines, and the test looks for lines by how they begin. Consent, launch count,
// catalogue and save are prepared before the home scene loads. The recorders and the store keep
// static state, so tear-down resets them.
void ResetSdks() {
    platform::AnalyticsSdk::ResetForTests();
    platform::AttributionSdk::ResetForTests();
    platform::EngineAnalytics::ResetForTests();
    platform::SocialLoginSdk::ResetForTests();
}

// Everything each stand-in recorded, as its own description.
std::vector<std::string> Analytics() {
    std::vector<std::string> out;
    for (const auto& e : platform::AnalyticsSdk::Events()) out.push_back(platform::AnalyticsSdk::Describe(e));
    return out;
}
std::vector<std::string> Attribution() {
    std::vector<std::string> out;
    for (const auto& e : platform::AttributionSdk::Events())
        out.push_back(platform::AttributionSdk::Describe(e));
    return out;
}
std::vector<std::string> AppEvents() {
    std::vector<std::string> out;
    for (const auto& e : platform::SocialLoginSdk::AppEvents())
        out.push_back(platform::SocialLoginSdk::Describe(e));
    return out;
}
std::vector<std::string> EngineReports() {
    std::vector<std::string> out;
    for (const auto& r : platform::EngineAnalytics::Reports())
        out.push_back(platform::EngineAnalytics::Describe(r));
    return out;
}
// Compares only the beginning of a line, so fields after the given text are left unchecked. The
// beginning must still match exactly: "player_iap {" does not match a line that starts
// "player_iap_first {", so those two expectations need two separate events. An empty list gives
// false.
bool Has(const std::vector<std::string>& lines, const std::string& start) {
    for (const auto& line : lines)
        if (line.starts_with(start)) return true;
    return false;
}
// Puts the whole list into a failure message, one event per line, so a wrong field can be told
// from a missing event.
std::string All(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}
}  // namespace

class StoryTracking : public StoryServerTest {
protected:
    void SetUp() override {
        StoryServerTest::SetUp();
        settings->publisherConfigHost = server->BaseUrl();
        settings->bundleID = "app";
        Store::Product product;
        product.id = product.storeSpecificId = "app.inapp3";
        product.localizedPriceString = "4.99 €";
        // 499 with two decimal places is 4.99, the amount expected in the purchase events below.
        product.localizedPrice = engine::Decimal(499, 2);
        product.isoCurrencyCode = "EUR";
        product.availableToPurchase = true;
        Store::SetCatalogue({product});
        // A returning player who gave tracking consent: the home scene asks nothing.
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_TRACKING, 1);
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::PLAYER_LAUNCH_COUNT, 2);
        saveId = server->Saves().Issue();
        // Must come before the test loads the scene by this name.
        engine::SceneManager::RegisterScene("Home", scenes::BuildHomeStartUp);
    }
    void TearDown() override {
        ResetSdks();  // joins a dependency check still running before the engine goes
        Store::Reset();
        StoryServerTest::TearDown();
    }
};

TEST_F(StoryTracking, StepsChoicesAndPurchasesInTheStoryReachEveryTracker) {
    engine::SceneManager::LoadSceneImmediate("Home");
    // Instance is tested first because it may not be set until the home scene has started;
    // IsInit() is then called on a live object.
    ASSERT_TRUE(StepUntil([] { return KorvPlatformMain::Instance && KorvPlatformMain::Instance->IsInit(); }));
    ASSERT_TRUE(GDPRService::Instance()->TrackingConsent);
    // Set before LaunchGame(), so that the story opens on the save issued by the server, at its
    // first screen.
    SavesManager::Instance()->SetId(saveId);
    auto* accueil = engine::GameObject::FindObjectOfType<Accueil>();
    ASSERT_NE(accueil, nullptr);
    accueil->LaunchGame();
    ASSERT_TRUE(StepUntil([] { return engine::SceneManager::GetActiveScene()->name() == "Main"; }));
    // The story was not opened through OpenStory() here, so the pointers that Key() and Tap() work
    // with are set by hand, and only once "Main" is the active scene.
    story = HistoireEngine::Instance.get();
    dialogue = UI_Dialogue::Instance();
    ASSERT_TRUE(StepUntil([&] { return story->CurrentScreenDBRow() != nullptr; }));
    ASSERT_EQ(Key(), "PHRASE_1_1_1");

    // A story step: the first charged tap.
    Tap("PHRASE_1_1_2");
    // The text stops after the chapter, so this holds whatever the event's later fields contain.
    EXPECT_TRUE(Has(Analytics(), "story_step {progressSeason: 1, progressChapter: 1, ")) << All(Analytics());
    EXPECT_TRUE(Has(AppEvents(), "fb_mobile_level_achieved {fb_level: 1}")) << All(AppEvents());

    // On to the first choice, and its second option taken.
    Tap("PHRASE_1_1_3");
    dialogue->_inputUI->_inputPro->set_text("Ilse");
    story->SubmitInputPnjTexte();
    Arrive("PHRASE_1_1_4");
    Tap("PHRASE_1_1_5");
    Tap("PHRASE_1_2_1");
    // The choice is made on PHRASE_1_2_1, in scene 2, and the event below is expected to carry
    // that scene.
    dialogue->_choiceDialogue->UI_ClickOnChoice2();
    Arrive("PHRASE_1_2_4");
    EXPECT_TRUE(Has(Analytics(), "story_choice {progressSeason: 1, progressChapter: 1, progressScene: 2, "))
        << All(Analytics());

    // A purchase through the store stand-in: the first of this installation, so reported twice.
    Banque::PurchaseStatic("app.inapp3", 0);
    // The wait ends with the engine report, so the other trackers must have been given the
    // purchase by then; they are checked without any further stepping.
    ASSERT_TRUE(StepUntil([] {
        return !Store::PurchaseLog().empty() && Has(EngineReports(), "transaction");
    })) << All(EngineReports());
    EXPECT_TRUE(
        Has(Analytics(), "player_iap_first {amount: 4.99, currency: \"EUR\", productID: \"app.inapp3\""))
        << All(Analytics());
    EXPECT_TRUE(Has(Analytics(), "player_iap {amount: 4.99, currency: \"EUR\", productID: \"app.inapp3\""))
        << All(Analytics());
    // The first-purchase event gives the price as af_cost, the ordinary one as af_revenue, so each
    // is checked with its own fields.
    EXPECT_TRUE(Has(Attribution(), "af_first_purchase {af_cost: \"4.99\"")) << All(Attribution());
    EXPECT_TRUE(Has(Attribution(), "af_purchase {af_currency: \"EUR\", af_revenue: \"4.99\""))
        << All(Attribution());
    EXPECT_TRUE(Has(AppEvents(), "fb_first_purchase")) << All(AppEvents());
    EXPECT_TRUE(Has(AppEvents(), "purchase 4.99 EUR")) << All(AppEvents());
    // Compares the whole list, not a beginning: one report in the entire test. The story step and
    // the choice must leave nothing here, and the first purchase, though reported twice elsewhere,
    // must appear once.
    EXPECT_EQ(EngineReports(), std::vector<std::string>{"transaction app.inapp3 4.99 EUR"});
}
