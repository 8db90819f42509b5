// The shop against the local game server over loopback: a bought tier that the store tells the
// server about survives the next poll, one free pack, each of the shop's reply keys as the
// client reads it, a purchase that outlives a first session killed before its notice was
// answered, and a notice replayed to a restarted server credited once.
#include <gtest/gtest.h>
#include <httplib.h>

#include "../player/PlayerFixture.h"
#include "LocalGameServer.h"
#include "StoreNotices.h"
#include "economy/Banque.h"
#include "economy/BanquePopup.h"
#include "economy/MiniGame.h"
#include "economy/UI_Earlybird.h"
#include "economy/UI_EnergyPurchased.h"
#include "economy/freeBuy.h"
#include "engine/DataFolder.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/i18n.h"
#include "platform/store/Store.h"
#include "scenes/GlobalPopups.h"
#include "scenes/ShopScreens.h"
#include "server/GetTimeStamp.h"
#include "story/HistoireEngine.h"
#include "ui/toolkit/UI_Alert.h"

using platform::Store;
using State = KorvUI::DisplayStateAttribute;

// Purchases, free packs and polled shop values travel here as real HTTP requests between the
// client and a local server. A purchase raises the client's bonus through Banque while Store
// separately sends the server a "store_notify" request; the next "ts_nrj" poll brings the server's
// figures back, so tests check both sides. This fixture begins with a save already issued and the
// scene loaded. FirstSessionOverLoopback instead starts the game through Launch(), which can be
// repeated to play a restart on the same server, and one plain test posts notices with no engine
// at all.
class ShopOverLoopback : public testsupport::PlayerTest {
protected:
    std::unique_ptr<gameserver::GameServer> server;
    std::string id;

    void SetUp() override {
        PlayerTest::SetUp();
        engine::DataFolder::Set(data.Path());
        settings->bundleID = "app";
        Store::Product p;
        p.id = p.storeSpecificId = "app.inapp2";
        p.localizedPriceString = "1.99 €";
        // The digits 199 with two decimals: 1.99, as in the price string.
        p.localizedPrice = engine::Decimal(199, 2);
        Store::SetCatalogue({p});
        engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            // Set by hand because this scene has no Joueur to make the connect.
            engine::GameObject::Create("Config")->AddComponent<Config>()->Connected = true;
            engine::GameObject::Create("Banque")->AddComponent<Banque>();
            engine::GameObject::Create("Energie")->AddComponent<Energie>();
            engine::GameObject::Create("GetTimeStamp")->AddComponent<GetTimeStamp>();
            scenes::BuildShopScreens();
        });
        server = testsupport::StartGameServer(settings->cryptoKey);
        ASSERT_TRUE(server);
        settings->host = server->BaseUrl();
        id = server->Saves().Issue();
        // 30 energy and no bonus, so a later bonus of 220 is the purchase alone.
        server->Saves().SetEnergy(id, 30, 0);
        SavesManager::Instance()->_currentSaveId = id;
        // Notices are signed with the key the server was started with. The address given here
        // yields to settings->host, as TheNoticeGoesToTheServerTheGamePlaysAgainst shows.
        Store::SetNotifyTarget(server->BaseUrl() + Store::NotifyPath, id,
                               testsupport::NoticeSigner(settings->cryptoKey));
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
        ConfigSettings* holder = ConfigSettings::Instance();
        // Tests buy or poll at once, so set-up ends only when both the settings and the store are
        // ready.
        ASSERT_TRUE(StepUntil([&] { return holder->IsInit() && Banque::IsInitialised(); }));
    }
    void TearDown() override {
        engine::Engine::Reset();
        server->Stop();
        PlayerTest::TearDown();
    }
    // One "ts_nrj" poll, answered and dispatched.
    void Poll() {
        // The log size is taken before the poll is provoked, so an earlier "ts_nrj" entry cannot
        // satisfy the wait.
        const size_t before = server->Requests().size();
        // One past the interval makes the poll due without stepping through the real waiting time.
        GetTimeStamp::Instance->elapseTime = GetTimeStamp::Instance->secondesBetweenCheckServer + 1;
        // A failed ASSERT leaves only Poll(); the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(StepUntil([&] {
            auto requests = server->Requests();
            return requests.size() > before && requests.back().action == "ts_nrj" &&
                   engine::WebRequest::InFlight() == 0;
        }));
        // No request in flight means the answer has arrived; this extra frame lets its handlers
        // run before the caller reads the values.
        engine::Engine::Step();
    }
    Energie* energy() { return Energie::GetInstance(); }
};

TEST_F(ShopOverLoopback, ABoughtTierSurvivesTheNextPoll) {
    Poll();
    // The amount for "app.inapp2" sits at index 2, and 220 is the bonus expected from buying it.
    ASSERT_EQ(Banque::Instance->PaliersNumbers[2], 220);
    ASSERT_EQ(energy()->CurrentEnergy(), 30);
    Banque::PurchaseStatic("app.inapp2", 0);
    ASSERT_TRUE(StepUntil([&] { return energy()->CurrentEnergyBonus() == 220; }))
        << "shown a second after the popup";
    // The server must have its credit before the next poll, or the reply could still carry the old
    // bonus of 0.
    ASSERT_TRUE(StepUntil([&] { return server->Saves().Get(id).bonus == 220; }))
        << "the store told the server";
    Poll();
    EXPECT_EQ(energy()->CurrentEnergyBonus(), 220) << "the server's value agrees";
    // A bought tier goes to the bonus; the ordinary energy stays at the 30 given in SetUp.
    EXPECT_EQ(energy()->CurrentEnergy(), 30);
}

TEST_F(ShopOverLoopback, TheNoticeGoesToTheServerTheGamePlaysAgainst) {
    auto notices = [](const gameserver::GameServer& at) {
        int count = 0;
        for (const auto& r : at.Requests()) count += r.action == "store_notify";
        return count;
    };
    // The store was told of another address, as a packaged one would be.
    auto elsewhere = testsupport::StartGameServer(settings->cryptoKey);
    ASSERT_TRUE(elsewhere);
    Store::SetNotifyTarget(elsewhere->BaseUrl() + Store::NotifyPath, id,
                           testsupport::NoticeSigner(settings->cryptoKey));
    Banque::PurchaseStatic("app.inapp2", 0);
    ASSERT_TRUE(StepUntil([&] { return server->Saves().Get(id).bonus == 220; }));
    // Read only after the credit has landed on the other server, so the notice has already gone
    // where it was going.
    EXPECT_EQ(notices(*elsewhere), 0);

    // A host named later (the "config" reply may) takes the next notice.
    settings->host = elsewhere->BaseUrl();
    Banque::PurchaseStatic("app.inapp2", 0);
    ASSERT_TRUE(StepUntil([&] { return notices(*elsewhere) == 1; }));
    // Still the first notice only: the second went to the new host and not to both.
    EXPECT_EQ(notices(*server), 1);
    // TearDown() stops only the fixture's own server, so this one is stopped here.
    elsewhere->Stop();
}

TEST_F(ShopOverLoopback, OneFreePack) {
    server->Shop().SetFreePack(true);
    // The client learns of the pack from a poll; until then Config's FreeBuy does not reflect the
    // server's setting.
    Poll();
    ASSERT_TRUE(Config::GetInstance()->FreeBuy);
    energy()->OpenShop();
    auto* claim = engine::GameObject::Find("UI_Shop")->transform()->Find("FreePack/Claim")->gameObject();
    ASSERT_TRUE(claim->activeInHierarchy());
    claim->GetComponent<freeBuy>()->OnClick();
    ASSERT_TRUE(
        StepUntil([&] { return energy()->CurrentEnergyBonus() == gameserver::ShopBook::FreePackEnergy; }));
    // The claim clears the flag at once, with no further poll, so the second click below meets the
    // refusal.
    EXPECT_FALSE(Config::GetInstance()->FreeBuy);
    EXPECT_EQ(UI_EnergyPurchased::Instance->DisplayState(), State::SHOWN);
    claim->GetComponent<freeBuy>()->OnClick();
    ASSERT_TRUE(StepUntil([&] { return UI_Alert::Instance()->DisplayState() == State::SHOWN; }));
    EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, i18n::Translate("PURCHASE_FREE_ALLREADY"));
    EXPECT_EQ(server->Saves().Get(id).bonus, gameserver::ShopBook::FreePackEnergy) << "granted once";
}

TEST_F(ShopOverLoopback, EachKnobAsTheClientReadsIt) {
    Poll();
    Banque* bank = Banque::Instance.get();
    // One server setting and the client state it must lead to: turn() changes the reply, a poll
    // delivers it, read() checks the result.
    struct Case {
        const char* name;
        std::function<void()> turn;
        std::function<bool()> read;
    };
    // The order matters, because cases share one client and the server keeps its keys between
    // them. The second case relies on the 300 set by the first, and the third on the 700 set by
    // the second. An unreadable value is not treated alike everywhere: a tier keeps its old
    // amount, while the early-bird amount drops to 0.
    const Case cases[] = {
        {"tier set", [&] { server->Shop().SetKey("palier2", "300"); },
         [&] { return bank->PaliersNumbers[2] == 300; }},
        {"tier unreadable: kept, the next read",
         [&] {
             // "many" is skipped and tier 2 stays at 300, yet reading goes on, so tier 3 still
             // takes its 700.
             server->Shop().SetKey("palier2", "many");
             server->Shop().SetKey("palier3", "700");
         },
         [&] { return bank->PaliersNumbers[2] == 300 && bank->PaliersNumbers[3] == 700; }},
        {"tier removed: reading stops there",
         [&] {
             server->Shop().SetKey("palier2", std::nullopt);
             // Reading ends at the missing "palier2", so this 800 is never taken and tier 3 stays
             // at 700.
             server->Shop().SetKey("palier3", "800");
         },
         [&] { return bank->PaliersNumbers[3] == 700; }},
        {"early-bird amount unreadable", [&] { server->Shop().SetKey("palier_early", "lots"); },
         [&] { return bank->PalierNumberEarlyBird() == 0; }},
        {"free pack", [&] { server->Shop().SetKey("freebuy", "0"); },
         [&] { return Config::GetInstance()->FreeBuy; }},
        {"free pack unreadable", [&] { server->Shop().SetKey("freebuy", "?"); },
         [&] { return !Config::GetInstance()->FreeBuy; }},
        {"daily video", [&] { server->Shop().SetKey("video_jour", "1"); },
         [&] { return Config::GetInstance()->video_jour; }},
        {"mini-game badge", [&] { server->Shop().SetKey("minigame", "1"); },
         [&] { return MiniGame::GetInstance()->GetNotificationsCount() == 1; }},
        {"badge unreadable", [&] { server->Shop().SetKey("pastille", "x"); },
         [&] { return MiniGame::GetInstance()->GetNotificationsCount() == 2; }},  // minigame 1 again
        {"offer", [&] { server->Shop().SetOffer(server->Saves().Now() + 3600); },
         [&] { return UI_Earlybird::Instance->timeRemaining > 3500; }},
        {"offer unreadable",
         [&] {
             // If this offer were read, about 100 s would remain. The unreadable "promo" leaves
             // the previous case's 3600 s countdown running, hence the check for more than 3000.
             server->Shop().SetOffer(server->Saves().Now() + 100);
             server->Shop().SetKey("promo", "yes");
         },
         [&] { return UI_Earlybird::Instance->timeRemaining > 3000; }},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, including one raised inside Poll().
        SCOPED_TRACE(c.name);
        c.turn();
        Poll();
        EXPECT_TRUE(c.read());
    }
}

// A first session: the save id comes from the server on the first connect.
class FirstSessionOverLoopback : public testsupport::PlayerTest {
protected:
    std::unique_ptr<gameserver::GameServer> server;
    // Kept apart from the client's data folder, so a test can move that one away without
    // disturbing the server's saves.
    testsupport::TempDir serverData;

    // Stops short of loading the scene or choosing a save; Launch() does both, so that a test can
    // run them again after NewProcess().
    void SetUp() override {
        PlayerTest::SetUp();
        engine::DataFolder::Set(data.Path());
        settings->bundleID = "app";
        engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            engine::GameObject::Create("Config")->AddComponent<Config>();
            engine::GameObject::Create("HistoireEngine")->AddComponent<HistoireEngine>();
            engine::GameObject::Create("Joueur")->AddComponent<Joueur>();
            engine::GameObject::Create("Banque")->AddComponent<Banque>();
            engine::GameObject::Create("Energie")->AddComponent<Energie>();
            scenes::BuildShopScreens();
        });
        server = testsupport::StartGameServer(settings->cryptoKey, serverData.Path());
        ASSERT_TRUE(server);
        settings->host = server->BaseUrl();
    }
    void TearDown() override {
        engine::Engine::Reset();
        server->Stop();
        PlayerTest::TearDown();
    }
    // The game started: the store pointed at the server, the scene connected; the save id.
    std::string Launch() {
        // Catalogue and notify target are set on each launch, since tests call Store::Reset()
        // between two of them.
        Store::Product p;
        p.id = p.storeSpecificId = "app.inapp2";
        p.localizedPrice = engine::Decimal(199, 2);
        Store::SetCatalogue({p});
        // The account is left empty because a first start has no save id yet; SetNotifyAccount()
        // supplies it below.
        Store::SetNotifyTarget(server->BaseUrl() + Store::NotifyPath, {},
                               testsupport::NoticeSigner(settings->cryptoKey));
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
        // As the start-up asks for it: known, or new from the server.
        SavesManager::Instance()->GetSaveId([](std::optional<std::string>) {});
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function
        // returning a value. After a timeout the id may come back empty, which callers check.
        EXPECT_TRUE(StepUntil([] {
            return !Joueur::_instance->ConnectOrRegisterInProgress && Banque::IsInitialised() &&
                   !SavesManager::Instance()->GetSaveId().empty();
        }));
        const std::string id = SavesManager::Instance()->GetSaveId();
        Store::SetNotifyAccount(id);  // as the game follows its save id
        return id;
    }
};

TEST_F(FirstSessionOverLoopback, AKillAfterAPurchaseKeepsTheSaveAndItsCreditForTheNextStart) {
    const std::string id = Launch();
    ASSERT_FALSE(id.empty());
    // The request reaches the server and its log but gets no reply, so the client cannot count it
    // as acknowledged.
    server->Misbehave(gameserver::Misbehaviour::NoAnswer, "store_notify");
    Banque::PurchaseStatic("app.inapp2", 0);
    ASSERT_TRUE(StepUntil([&] {
        for (const auto& r : server->Requests())
            if (r.action == "store_notify") return true;
        return false;
    })) << "the notice is on its way";
    // The purchase is already counted on the client while the notice is still unanswered, so the
    // restart must not grant it again.
    ASSERT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::IAP_TOTAL_PURCHASES), 1);

    // Killed: nothing saved at a quit or pause. The held notice is answered afterwards.
    engine::Engine::Reset();
    // With the scene, the store's memory and the process state gone, the next launch has only what
    // was already written to disk.
    Store::Reset();
    NewProcess();
    server->Behave();

    EXPECT_EQ(Launch(), id) << "the same save";
    ASSERT_TRUE(StepUntil([&] { return Store::UnacknowledgedNotices().empty(); }));
    // 440 would mean that the held notice and its resend had both been credited.
    EXPECT_EQ(server->Saves().Get(id).bonus, 220) << "credited once";
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::IAP_TOTAL_PURCHASES), 1) << "granted once, and kept";
    EXPECT_NE(UI_EnergyPurchased::Instance->DisplayState(), State::SHOWN) << "not shown again";
}

TEST(StoreNoticeOverLoopback, ANoticeReplayedToARestartedServerIsCreditedOnce) {
    testsupport::TempDir data;
    const std::string key = "replay-key";
    std::string id;
    // Posts a notice as the store would, without the engine. The signature covers the three fields
    // and is added after them as "chk". The id is captured by reference, so it must be issued
    // before the first call. Returns the HTTP status, or -1 when no response came.
    auto notify = [&](const gameserver::GameServer& server, const std::string& transaction) {
        std::vector<std::pair<std::string, std::string>> fields{
            {"id", id}, {"product", "app.inapp2"}, {"transaction", transaction}};
        httplib::Params form(fields.begin(), fields.end());
        form.emplace("chk", testsupport::NoticeSigner(key)(fields));
        httplib::Client client("127.0.0.1", server.Port());
        auto res = client.Post("/store/notify", form);
        return res ? res->status : -1;
    };
    {
        auto first = testsupport::StartGameServer(key, data.Path());
        ASSERT_TRUE(first);
        id = first->Saves().Issue();
        EXPECT_EQ(notify(*first, "local-1"), 200);
        EXPECT_EQ(first->Saves().Get(id).bonus, 220);
        // Stopped before the second server opens the same folder, which is then its only source
        // for the save and the transaction already credited.
        first->Stop();
    }
    auto second = testsupport::StartGameServer(key, data.Path());
    ASSERT_TRUE(second);
    EXPECT_EQ(notify(*second, "local-1"), 200) << "acknowledged, so the store stops sending it";
    EXPECT_EQ(second->Saves().Get(id).bonus, 220);
    // A new transaction for the same save and product adds another 220, to 440, so it is the
    // transaction that tells a replay from a new purchase.
    EXPECT_EQ(notify(*second, "local-2"), 200);
    EXPECT_EQ(second->Saves().Get(id).bonus, 440);
    second->Stop();
}

TEST_F(FirstSessionOverLoopback, APurchaseIsCreditedOnceThroughA404AFolderAwayAQuitAndAServerBack) {
    const std::string id = Launch();
    ASSERT_FALSE(id.empty());
    // A proxy routes the server's paths elsewhere while the data folder cannot be written.
    settings->host = server->BaseUrl() + "deploying/";
    const auto kept = std::filesystem::temp_directory_path() / ("kept-" + data.Path().filename().string());
    // With its folder renamed away, the client has nowhere to write the notice and must hold it in
    // memory.
    std::filesystem::rename(data.Path(), kept);
    Banque::PurchaseStatic("app.inapp2", 0);
    // The log line proves that the notice was tried and refused, so the checks below do not run
    // before the attempt.
    ASSERT_TRUE(StepUntil([&] { return log.Contains("takes no purchase notices (status 404)"); }));
    ASSERT_EQ(Store::UnacknowledgedNotices().size(), 1u) << "kept in memory";
    EXPECT_EQ(server->Saves().Get(id).bonus, 0);

    std::filesystem::rename(kept, data.Path());  // back just before the quit
    // Unlike the kill in the earlier test, this is an orderly quit, which gives the client the
    // chance to write the notice it held in memory.
    engine::Application::Quit();
    engine::Engine::Reset();
    Store::Reset();
    NewProcess();
    // Notices follow settings->host, so it must be corrected before Launch() for the kept one to
    // get through.
    settings->host = server->BaseUrl();  // and the server answers again

    EXPECT_EQ(Launch(), id) << "the same save";
    ASSERT_TRUE(StepUntil([&] { return Store::UnacknowledgedNotices().empty(); }));
    EXPECT_EQ(server->Saves().Get(id).bonus, 220) << "credited";
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::IAP_TOTAL_PURCHASES), 1) << "granted once";

    // A third start, to see that an acknowledged notice does not come back from disk.
    engine::Engine::Reset();
    Store::Reset();
    NewProcess();
    EXPECT_EQ(Launch(), id);
    // Something that should not happen cannot be waited for, so a leftover notice gets 30 frames
    // in which to go out.
    for (int i = 0; i < 30; ++i) engine::Engine::Step();
    // The same server ran through all three starts, so this counts every notice it logged; the
    // attempt refused with 404 is not among them.
    int notices = 0;
    for (const auto& r : server->Requests()) notices += r.action == "store_notify";
    EXPECT_EQ(notices, 1) << "nothing more to tell";
    EXPECT_EQ(server->Saves().Get(id).bonus, 220) << "credited once";
}
