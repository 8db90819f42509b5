// The shop model against the store stand-in: start-up with retry, extra products queued and
// fetched, prices, purchases announced by the broadcast, failures and the answer panel.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "economy/Banque.h"
#include "economy/UI_Shop.h"
#include "engine/Messenger.h"
#include "engine/RichText.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "platform/store/Store.h"
#include "scenes/GlobalPopups.h"
#include "services/tracking/TrackingService.h"
#include "ui/toolkit/UI_Alert.h"

using platform::Store;

namespace {
// Builds one catalogue entry. The displayed price and the amount are given separately, so a test
// can tell which of them the shop handed out.
Store::Product Product(std::string id, std::string price, double amount, bool available = true) {
    Store::Product p;
    // The string is moved into the store id first and copied from there, so both ids are equal.
    p.id = p.storeSpecificId = std::move(id);
    p.localizedPriceString = std::move(price);
    // The conversion result is dereferenced unchecked, so the amount must be one that a Decimal
    // can represent.
    p.localizedPrice = *engine::Decimal::FromDouble(amount);
    p.isoCurrencyCode = "EUR";
    p.availableToPurchase = available;
    return p;
}
}  // namespace

class BanqueTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Product ids are built from this prefix: the extra product "ss_a" is looked up as
        // "app.ss_a". It has to be set before the shop model starts.
        settings->bundleID = "app";
        // Known to the store from the start; "app.closed" is there to be found and still refused.
        Store::SetCatalogue({Product("app.inapp3", "4.99 €", 4.99), Product("app.secret2", "1.99 €", 1.99),
                             Product("app.ss_a", "2.99 €", 2.99), Product("app.closed", "1 €", 1, false)});
        engine::SceneManager::RegisterScene("Shop", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            engine::GameObject::Create("Banque")->AddComponent<Banque>();
            auto* shop = engine::GameObject::Create("UI_Shop")->AddComponent<UI_Shop>();
            // The panel needs no more than its two texts, which are found by the names of their
            // objects.
            auto* panel = engine::GameObject::Create("Answer", shop->transform());
            shop->popupErrorContact = panel->AddComponent<KorvUI>();
            engine::GameObject::Create("Text_question", panel->transform())->AddComponent<engine::RichText>();
            engine::GameObject::Create("Text_reponse", panel->transform())->AddComponent<engine::RichText>();
        });
        engine::SceneManager::LoadSceneImmediate("Shop");
        engine::Messenger::AddListener<std::string, int32_t>(
            Banque::PURCHASE_COMPLETE,
            engine::Delegate<void(std::string, int32_t)>([this](std::string id, int32_t story) {
                // Id and story in one string, such as "app.secret2/4", so a single comparison
                // covers both.
                completed.push_back(id + "/" + std::to_string(story));
            }));
    }
    Banque* bank() { return Banque::Instance.get(); }
    std::vector<std::string> completed;
};

TEST_F(BanqueTest, StartsTheStoreRetryingAfterFailures) {
    Store::SetInitializeFails(1);
    engine::Engine::StepFrames(2);  // Start asks, the next frame's poll answers: failed
    EXPECT_FALSE(Banque::IsInitialised());
    EXPECT_TRUE(log.Contains("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"));
    // Asking for a price too early gives an empty text and a log line, not an error. An unknown
    // product also gives an empty text, but a different line.
    EXPECT_EQ(Banque::GetLocalizedPriceStatic("app.inapp3"), "");
    EXPECT_TRUE(log.Contains("GetLocalizedPriceStatic NOT INITIALIZED"));

    // Long enough for the pause before the retry and for the answer to it.
    engine::Engine::StepSeconds(0.6);
    EXPECT_TRUE(Banque::IsInitialised());
    EXPECT_EQ(Banque::GetLocalizedPriceStatic("app.inapp3"), "4.99 €");
    // 499 with two decimal places, which is 4.99 exactly, with no rounding from a floating-point
    // value.
    EXPECT_EQ(Banque::GetPriceWithoutCurrencyStatic("app.inapp3"), engine::Decimal(499, 2));
    EXPECT_EQ(Banque::GetLocalizedPriceStatic("app.nothing"), "");
    EXPECT_TRUE(log.Contains("GetLocalizedPriceStatic NOT FOUND app.nothing"));
}

TEST_F(BanqueTest, ExtraProductsWaitForTheStoreShareOneEntryAndRetryAfterAFailedFetch) {
    // Separate counters, so that one callback run twice cannot pass for both run once.
    int first = 0, second = 0;
    bank()->AddExtraIAP("ss_a", [&] { ++first; });  // before the store has started
    bank()->AddExtraIAP("ss_a", [&] { ++second; });
    // The second request joins the entry of the first, so both callbacks wait on one fetch.
    EXPECT_EQ(bank()->extraIAPs.at("ss_a").size(), 2u);
    Store::SetFetchFails(1);
    engine::Engine::StepSeconds(0.7);  // started, fetched once: failed, queued again
    EXPECT_EQ(first + second, 0);
    EXPECT_TRUE(log.Contains("OnFetchFailed InitializationFailureReason:"));
    engine::Engine::StepSeconds(0.7);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // One failed fetch and one good one. Callbacks do not cause fetches of their own, and neither
    // was lost when the first attempt failed.
    EXPECT_EQ(Store::FetchCount(), 2);
    // Must be empty again, as a finished fetch still marked as running would misstate what the
    // shop is waiting for.
    EXPECT_FALSE(bank()->currentFetching.has_value());

    // Known now: at once, no fetch.
    int third = 0;
    bank()->AddExtraIAP("ss_a", [&] { ++third; });
    EXPECT_EQ(third, 1);
    EXPECT_EQ(Store::FetchCount(), 2);
    EXPECT_EQ(Banque::GetLocalizedPriceStatic("app.ss_a"), "2.99 €");
}

TEST_F(BanqueTest, ACompletedPurchaseIsTrackedStoredAndBroadcastWithItsStory) {
    // Dropped for good, not queued: had it been kept, "app.secret2/0" would turn up in the list
    // below.
    Banque::PurchaseStatic("app.secret2", 0);  // store not started yet: dropped
    EXPECT_TRUE(log.Contains("BuyProductID FAIL. Not initialized."));
    engine::Engine::StepFrames(2);
    ASSERT_TRUE(Banque::IsInitialised());

    Banque::PurchaseStatic("app.closed", 0);
    EXPECT_TRUE(
        log.Contains("BuyProductID: FAIL. Not purchasing product, either is not found or is not available"));
    Banque::PurchaseStatic("app.secret2", 4);
    // The story is held here until the store answers, because the broadcast has to carry it along
    // with the product id.
    EXPECT_EQ(bank()->sideStoryToBuy, 4);
    EXPECT_TRUE(completed.empty());  // the store answers later
    engine::Engine::Step();
    EXPECT_EQ(completed, std::vector<std::string>{"app.secret2/4"});
    EXPECT_EQ(MyPlayerPrefs::GetInt("playerPayingSession"), 1);
    // A single entry: neither the early request nor the one for the closed product ever reached
    // the store.
    EXPECT_EQ(Store::PurchaseLog(), std::vector<std::string>{"app.secret2"});
}

namespace {
// A back end that fails on every purchase report, after noting what it was given.
struct FailingTracker : Tracker {
    std::vector<std::string> amounts;
    // Ready at once, so the tracking service has nothing to wait for.
    void Init() override { SetAsInitialized(); }
    void TrackPurchase(const std::string&, const engine::Decimal& amount, const std::string&,
                       const std::string&, const std::string&) override {
        // Noted before the throw, so the test can still check the amount that was passed.
        amounts.push_back(amount.ToString());
        throw std::runtime_error("back end gone");
    }
};
}  // namespace

TEST_F(BanqueTest, APurchaseIsGrantedWhenATrackerFailsToReportIt) {
    auto* service = engine::GameObject::Create("TrackingService")->AddComponent<TrackingService>();
    auto* failing = engine::GameObject::Create("Failing")->AddComponent<FailingTracker>();
    // Assigned before the first frame, so the failing tracker is in place when the service starts.
    service->_trackersList = {failing};
    engine::Engine::StepFrames(2);
    ASSERT_TRUE(Banque::IsInitialised());
    Banque::PurchaseStatic("app.secret2", 0);
    engine::Engine::Step();
    // The exception from the report must not stop the broadcast, since a player who has paid has
    // to receive the product.
    EXPECT_EQ(completed, std::vector<std::string>{"app.secret2/0"});
    EXPECT_EQ(failing->amounts, std::vector<std::string>{"1.99"}) << "the store's price, exact";
    // The log names the tracker, the report that failed and the text of the exception.
    EXPECT_TRUE(log.Contains("FailingTracker.TrackPurchase failed: back end gone")) << log.All();
}

TEST_F(BanqueTest, AFailedPurchaseShowsTheAnswerPanelUnlessThePlayerCancelled) {
    engine::Engine::StepFrames(2);
    // A player who cancelled knows why nothing was bought: the reason is logged, but no panel
    // opens.
    Store::SetPurchaseFailure(Store::PurchaseFailureReason::UserCancelled);
    Banque::PurchaseStatic("app.inapp3", 0);
    engine::Engine::Step();
    KorvUI* panel = UI_Shop::Instance->popupErrorContact.get();
    EXPECT_NE(panel->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    EXPECT_TRUE(log.Contains("PurchaseFailureReason: UserCancelled"));

    // Every other reason is told in the player's words, never as the store's code name, which
    // stays in the log.
    auto* question =
        panel->transform()->Find("Text_question")->gameObject()->GetComponent<engine::RichText>();
    // The same lookup the shop uses, so the expected text follows the current language and the
    // table.
    const auto translate = [](const std::string& key) { return i18n::GetInstance()->getTranslation(key); };
    using Reason = Store::PurchaseFailureReason;
    for (Reason reason : {Reason::PaymentDeclined, Reason::PurchasingUnavailable,
                          Reason::ExistingPurchasePending, Reason::ProductUnavailable,
                          Reason::SignatureInvalid, Reason::DuplicateTransaction, Reason::Unknown}) {
        SCOPED_TRACE(Store::Name(reason));
        // Closes the panel left open by the previous pass; otherwise finding it shown would prove
        // nothing about this failure.
        UI_Shop::Instance->CloseReponse();
        Store::SetPurchaseFailure(reason);
        Banque::PurchaseStatic("app.inapp3", 0);
        // The store answers on the first frame, and the others leave the panel time to come up.
        engine::Engine::StepFrames(3);
        EXPECT_EQ(panel->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
        const std::string key = Banque::FailureTextKey(reason);
        const std::string words = translate(key);
        // A key without an entry would come back unchanged and put a raw key in front of the
        // player.
        EXPECT_NE(words, key) << "a text of the table";
        EXPECT_EQ(question->text, translate("PURCHASE_FAIL_TITLE") + "\n" + words);
        // The code name of the reason must not appear anywhere in the panel's text.
        EXPECT_EQ(question->text.find(Store::Name(reason)), std::string::npos);
        EXPECT_TRUE(log.Contains(std::string("PurchaseFailureReason: ") + Store::Name(reason)));
    }
    // None of the failures, the cancelled one included, may be broadcast as a completed purchase.
    EXPECT_TRUE(completed.empty());
}
