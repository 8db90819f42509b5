// The shop's side of the local game server: the global reply keys and their knobs, the free
// pack claimed once per offer, and the store's notifications credited once per transaction.
#include <gtest/gtest.h>

#include <set>

#include "GameTest.h"
#include "InProcessGameServer.h"
#include "engine/Md5.h"
#include "engine/WWWForm.h"
#include "engine/WebRequest.h"
#include "server/GetWWWCrypt.h"

using engine::Json;
using engine::WebRequest;

// Checks the shop through the two ways into the server: gateway actions, as the game sends them,
// and signed purchase notices, as the store sends them. Both act on one save, issued in SetUp with
// known energy, and the tests then compare the replies with the bonus energy held in that save.
// Offers, free packs and single reply keys are set directly on the server's shop between requests,
// so each test arranges the shop, asks, and looks at what changed.
class ShopActionsTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The server is given the same key that Notify signs with; with different keys the signed
        // notices would be refused.
        server = testsupport::ServeInProcess(settings->cryptoKey);
        id = server->Saves().Issue();
        // Starts with 5 energy and no bonus, so that later checks can tell which of the two was
        // credited.
        server->Saves().SetEnergy(id, 5, 0);
    }
    Json Gateway(const std::string& action) {
        auto request = WebRequest::Post(server->BaseUrl() + "gateway.php?action=" + action,
                                        GetWWWCrypt::BuildFormFromDict({{"apps", "apps1"}, {"id", id}}))
                           ->SendWebRequest();
        // A single engine step has to complete the request, which the check below confirms before
        // the text is read.
        engine::Engine::Step();
        EXPECT_TRUE(request->IsDone());
        // A body that is not JSON becomes an empty object, so lookups give their defaults and the
        // test fails on a comparison.
        return engine::ParseJson(request->Text()).value_or(Json::object());
    }
    // Returns the HTTP status, not the body. The signed text is each name=value& in the order id,
    // product, transaction, closing & included, followed by the key, as in
    // "id=...&product=app.inapp2&transaction=t1&" plus the key. Changing the order or the
    // separators changes the digest.
    long Notify(const std::string& product, const std::string& transaction, bool sign = true) {
        engine::WWWForm form;
        std::string text;
        for (auto [name, value] : {std::pair<std::string, std::string>{"id", id},
                                   {"product", product},
                                   {"transaction", transaction}}) {
            form.AddField(name, value);
            text += name + "=" + value + "&";
        }
        // Even the unsigned notice has a chk of the usual 32 characters, so it is the wrong value
        // that gets it refused, not a missing field.
        form.AddField("chk", sign ? engine::Md5Hex(text + settings->cryptoKey) : std::string(32, '0'));
        auto request = WebRequest::Post(server->BaseUrl() + "store/notify", form)->SendWebRequest();
        engine::Engine::Step();
        return request->Status();
    }
    int Bonus() { return server->Saves().Get(id).bonus; }

    std::shared_ptr<gameserver::GameServer> server;
    std::string id;
};

TEST_F(ShopActionsTest, TheConnectAndPollRepliesCarryTheShopKeys) {
    for (const char* action : {"connect", "ts_nrj"}) {
        SCOPED_TRACE(action);
        Json reply = Gateway(action);
        // The same amounts that app.inapp1 and app.inapp2 credit in the purchase tests below.
        EXPECT_EQ(reply.value("palier1", ""), "100");
        EXPECT_EQ(reply.value("palier2", ""), "220");
        EXPECT_TRUE(reply.contains("palier0") && reply.contains("palier7") && reply.contains("palier_early"));
        // The flag reads backwards: "1" means there is nothing to claim and "0" that a free pack
        // is waiting.
        EXPECT_EQ(reply.value("freebuy", ""), "1") << "no free pack";
        for (const char* key : {"video_jour", "minigame", "pastille"})
            EXPECT_EQ(reply.value(key, ""), "0") << key;
        EXPECT_FALSE(reply.contains("promo")) << "no offer";
        EXPECT_FALSE(reply.contains("actu_id"));
    }
}

TEST_F(ShopActionsTest, EachKeyIsAKnob) {
    struct Case {
        const char* key;
        // No value takes the key out of the reply altogether; a text is sent as it stands, even
        // "lots" where a number is usual.
        std::optional<std::string> value;
    };
    const Case cases[] = {{"palier2", "300"}, {"palier3", std::nullopt}, {"palier_early", "lots"},
                          {"minigame", "1"},  {"pastille", "x"},         {"video_jour", std::nullopt},
                          {"freebuy", "0"}};
    // All knobs are set before the one request, which also shows that they do not disturb each
    // other.
    for (const auto& c : cases) server->Shop().SetKey(c.key, c.value);
    Json reply = Gateway("ts_nrj");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(reply.contains(c.key), c.value.has_value());
        if (c.value) {
            EXPECT_EQ(reply.value(c.key, ""), *c.value);
        }
    }
}

TEST_F(ShopActionsTest, AnOfferSendsItsEndAndTheServerTime) {
    server->Shop().SetOffer(2000000000);
    Json reply = Gateway("ts_nrj");
    EXPECT_EQ(reply.value("promo", ""), "true");
    EXPECT_EQ(reply.value("fin", ""), "2000000000");
    EXPECT_EQ(reply.value("timestamp", ""), std::to_string(server->Saves().Now()));
    // A knob wins over the offer, which is still set: it first replaces promo and then removes it.
    server->Shop().SetKey("promo", "maybe");
    EXPECT_EQ(Gateway("ts_nrj").value("promo", ""), "maybe");
    server->Shop().SetKey("promo", std::nullopt);
    EXPECT_FALSE(Gateway("ts_nrj").contains("promo"));
}

TEST_F(ShopActionsTest, AFreePackIsGrantedOncePerOffer) {
    EXPECT_EQ(Gateway("free_buy").value("ok", ""), "0") << "none offered";
    server->Shop().SetFreePack(true);
    EXPECT_EQ(Gateway("ts_nrj").value("freebuy", ""), "0");
    Json granted = Gateway("free_buy");
    EXPECT_EQ(granted.value("ok", ""), "1");
    EXPECT_EQ(granted.value("freebuy", ""), "1");
    EXPECT_EQ(Bonus(), gameserver::ShopBook::FreePackEnergy);
    EXPECT_EQ(Gateway("free_buy").value("ok", ""), "0") << "a second claim";
    // The claim itself turns the flag back to "1", for later polls as well as in its own reply.
    EXPECT_EQ(Gateway("ts_nrj").value("freebuy", ""), "1");
    server->Shop().SetFreePack(true);  // a new offer
    EXPECT_EQ(Gateway("free_buy").value("ok", ""), "1");
}

TEST_F(ShopActionsTest, ANotifiedPurchaseIsCreditedOncePerTransaction) {
    struct Case {
        const char* product;
        const char* transaction;
        bool sign;
        long status;
        int bonus;
    };
    // The bonus is a running total, so the order of the rows matters: 220, unchanged by the
    // repeat, then 500 more for 720. The stories pack is accepted but adds no energy.
    const Case cases[] = {
        {"app.inapp2", "t1", true, 200, 220},    {"app.inapp2", "t1", true, 200, 220},  // the same again
        {"app.earlybird", "t2", true, 200, 720}, {"app.stories_pack", "t3", true, 200, 720},
        {"app.inapp1", "t4", false, 403, 720},  // unsigned: refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transaction);
        EXPECT_EQ(Notify(c.product, c.transaction, c.sign), c.status);
        EXPECT_EQ(Bonus(), c.bonus);
    }
    // Purchases go to the bonus; the ordinary energy is untouched.
    EXPECT_EQ(server->Saves().Get(id).energy, 5);
}

TEST_F(ShopActionsTest, ANoticeForAProductNotSoldLeavesItsTransactionForTheRealOne) {
    struct Case {
        const char* product;
        const char* transaction;
        int bonus;
    };
    // All rows share t1. The first three are answered but must not use it up, so the fourth still
    // credits 100 and the fifth, a true repeat, adds nothing.
    const Case cases[] = {
        {"app.inapp9", "t1", 0},   {"app.nothing", "t1", 0}, {"", "t1", 0},
        {"app.inapp1", "t1", 100},  // the same transaction, a product sold: credited
        {"app.inapp1", "t1", 100},  // once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(Notify(c.product, c.transaction), 200) << "answered, so the store stops sending it";
        EXPECT_EQ(Bonus(), c.bonus);
    }
    // The products that are not sold leave no trace in the save's record of purchases either.
    EXPECT_EQ(server->Saves().CreditedProducts(id), (std::set<std::string>{"app.inapp1"}));
}
