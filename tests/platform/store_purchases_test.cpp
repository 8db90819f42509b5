// The store stand-in's purchases: scripted failures per product, a sale kept in the data folder
// until the listener completes it (delivered again after the next start when it did not), and
// each completed purchase told once to the game server's store path.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "InProcessGameServer.h"
#include "TempDir.h"
#include "engine/DataFolder.h"
#include "engine/Md5.h"
#include "platform/store/Store.h"

using platform::Store;

class StorePurchasesTest : public testsupport::GameTest {
protected:
    testsupport::TempDir data;
    std::vector<std::string> bought, failed;
    bool throwing = false;

    void SetUp() override {
        GameTest::SetUp();
        engine::DataFolder::Set(data.Path());
        Store::Product p;
        p.id = p.storeSpecificId = "app.inapp2";
        p.localizedPrice = engine::Decimal(199, 2);
        Store::SetCatalogue({p});
    }
    void Start() {
        Store::Listener listener;
        listener.processPurchase = [this](const Store::Product& product) {
            if (throwing) throw std::runtime_error("listener down");
            bought.push_back(product.id + "/" + product.transactionID);
        };
        listener.onPurchaseFailed = [this](const Store::Product& product,
                                           Store::PurchaseFailureReason reason) {
            failed.push_back(product.id + "/" + Store::Name(reason));
        };
        Store::Initialize({"app.inapp2"}, listener);
        Store::Poll();
        ASSERT_TRUE(Store::IsInitialized());
    }
    void Buy() {
        Store::InitiatePurchase("app.inapp2");
        Store::Poll();
    }
};

TEST_F(StorePurchasesTest, FailuresAreScriptedPerProductByShortKeyOrFullId) {
    Start();
    struct Case {
        const char* product;
        const char* word;
        const char* reason;
    };
    const Case cases[] = {{"inapp2", "cancelled", "UserCancelled"},
                          {"app.inapp2", "declined", "PaymentDeclined"},
                          {"inapp2", "unavailable", "ProductUnavailable"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        failed.clear();
        Store::SetProductFailure(c.product, Store::ParseFailure(c.word));
        Buy();
        EXPECT_EQ(failed, std::vector<std::string>{std::string("app.inapp2/") + c.reason});
        Store::SetProductFailure(c.product, std::nullopt);
    }
    EXPECT_FALSE(Store::ParseFailure("refused").has_value());
    EXPECT_TRUE(bought.empty());
    Buy();
    ASSERT_EQ(bought.size(), 1u) << "the failure is lifted";
}

TEST_F(StorePurchasesTest, ASaleTheListenerDidNotCompleteComesBackAfterTheNextStart) {
    Start();
    throwing = true;
    Buy();
    EXPECT_TRUE(log.Contains("the purchase listener failed: listener down"));
    EXPECT_EQ(Store::PendingPurchases(), std::vector<std::string>{"app.inapp2"});

    Store::ResetForTests();  // a new process
    throwing = false;
    Start();
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_TRUE(bought[0].starts_with("app.inapp2/local-")) << bought[0];
    EXPECT_TRUE(Store::PendingPurchases().empty());
    Store::ResetForTests();
    Start();
    EXPECT_EQ(bought.size(), 1u) << "delivered once";
}

TEST_F(StorePurchasesTest, EachCompletedPurchaseIsToldOnceToTheServerSigned) {
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    const std::string id = server->Saves().Issue();
    const std::string key = settings->cryptoKey;
    Store::SetNotifyTarget(server->BaseUrl() + Store::NotifyPath, id,
                           [key](const std::vector<std::pair<std::string, std::string>>& fields) {
                               std::string text;
                               for (const auto& [n, v] : fields) text += n + "=" + v + "&";
                               return engine::Md5Hex(text + key);
                           });
    Start();
    Buy();
    Buy();
    for (int i = 0; i < 3; ++i) {
        engine::Engine::Step();
        Store::Poll();
    }
    ASSERT_EQ(Store::NotifiedTransactions().size(), 2u);
    EXPECT_NE(Store::NotifiedTransactions()[0], Store::NotifiedTransactions()[1]) << "unique ids";
    int notified = 0;
    for (const auto& request : server->Requests())
        if (request.action == "store_notify") {
            ++notified;
            EXPECT_TRUE(request.checksumValid);
        }
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(server->Saves().Get(id).bonus, 2 * 220);
}
