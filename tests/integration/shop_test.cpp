// The shop against the local game server over loopback: a bought tier that the store tells the
// server about survives the next poll, one free pack, and each of the shop's reply keys as the
// client reads it.
#include <gtest/gtest.h>

#include "../player/PlayerFixture.h"
#include "LocalGameServer.h"
#include "economy/Banque.h"
#include "economy/BanquePopup.h"
#include "economy/MiniGame.h"
#include "economy/UI_Earlybird.h"
#include "economy/UI_EnergyPurchased.h"
#include "economy/freeBuy.h"
#include "engine/DataFolder.h"
#include "engine/Md5.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/i18n.h"
#include "platform/store/Store.h"
#include "scenes/GlobalPopups.h"
#include "scenes/ShopScreens.h"
#include "server/GetTimeStamp.h"
#include "ui/toolkit/UI_Alert.h"

using platform::Store;
using State = KorvUI::DisplayStateAttribute;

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
        p.localizedPrice = engine::Decimal(199, 2);
        Store::SetCatalogue({p});
        engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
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
        server->Saves().SetEnergy(id, 30, 0);
        SavesManager::Instance()->_currentSaveId = id;
        const std::string key = settings->cryptoKey;
        Store::SetNotifyTarget(server->BaseUrl() + Store::NotifyPath, id,
                               [key](const std::vector<std::pair<std::string, std::string>>& fields) {
                                   std::string text;
                                   for (const auto& [n, v] : fields) text += n + "=" + v + "&";
                                   return engine::Md5Hex(text + key);
                               });
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
        ConfigSettings* holder = ConfigSettings::Instance();
        ASSERT_TRUE(StepUntil([&] { return holder->IsInit() && Banque::IsInitialised(); }));
    }
    void TearDown() override {
        engine::Engine::Reset();
        server->Stop();
        PlayerTest::TearDown();
    }
    // One "ts_nrj" poll, answered and dispatched.
    void Poll() {
        const size_t before = server->Requests().size();
        GetTimeStamp::Instance->elapseTime = GetTimeStamp::Instance->secondesBetweenCheckServer + 1;
        ASSERT_TRUE(StepUntil([&] {
            auto requests = server->Requests();
            return requests.size() > before && requests.back().action == "ts_nrj" &&
                   engine::WebRequest::InFlight() == 0;
        }));
        engine::Engine::Step();
    }
    Energie* energy() { return Energie::GetInstance(); }
};

TEST_F(ShopOverLoopback, ABoughtTierSurvivesTheNextPoll) {
    Poll();
    ASSERT_EQ(Banque::Instance->PaliersNumbers[2], 220);
    ASSERT_EQ(energy()->CurrentEnergy(), 30);
    Banque::PurchaseStatic("app.inapp2", 0);
    ASSERT_TRUE(StepUntil([&] { return energy()->CurrentEnergyBonus() == 220; }))
        << "shown a second after the popup";
    ASSERT_TRUE(StepUntil([&] { return server->Saves().Get(id).bonus == 220; }))
        << "the store told the server";
    Poll();
    EXPECT_EQ(energy()->CurrentEnergyBonus(), 220) << "the server's value agrees";
    EXPECT_EQ(energy()->CurrentEnergy(), 30);
}

TEST_F(ShopOverLoopback, OneFreePack) {
    server->Shop().SetFreePack(true);
    Poll();
    ASSERT_TRUE(Config::GetInstance()->FreeBuy);
    energy()->OpenShop();
    auto* claim = engine::GameObject::Find("UI_Shop")->transform()->Find("FreePack/Claim")->gameObject();
    ASSERT_TRUE(claim->activeInHierarchy());
    claim->GetComponent<freeBuy>()->OnClick();
    ASSERT_TRUE(
        StepUntil([&] { return energy()->CurrentEnergyBonus() == gameserver::ShopBook::FreePackEnergy; }));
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
    struct Case {
        const char* name;
        std::function<void()> turn;
        std::function<bool()> read;
    };
    const Case cases[] = {
        {"tier set", [&] { server->Shop().SetKey("palier2", "300"); },
         [&] { return bank->PaliersNumbers[2] == 300; }},
        {"tier unreadable: kept, the next read",
         [&] {
             server->Shop().SetKey("palier2", "many");
             server->Shop().SetKey("palier3", "700");
         },
         [&] { return bank->PaliersNumbers[2] == 300 && bank->PaliersNumbers[3] == 700; }},
        {"tier removed: reading stops there",
         [&] {
             server->Shop().SetKey("palier2", std::nullopt);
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
             server->Shop().SetOffer(server->Saves().Now() + 100);
             server->Shop().SetKey("promo", "yes");
         },
         [&] { return UI_Earlybird::Instance->timeRemaining > 3000; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.turn();
        Poll();
        EXPECT_TRUE(c.read());
    }
}
