// The energy cache without a server: numbers, the per-save early-bird flag, the video-of-the-day
// offer at low energy, bought tiers shown as bonus, and the shop link.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "economy/AdsService.h"
#include "economy/Banque.h"
#include "economy/BanquePopup.h"
#include "economy/RewardingVideoAds.h"
#include "economy/UI_Shop.h"
#include "framework/Config.h"
#include "framework/i18n.h"
#include "scenes/GlobalPopups.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

using State = KorvUI::DisplayStateAttribute;

namespace {
// A rewarded-video linker that always has a video.
class ReadyVideo : public RewardingVideoAds {
public:
    bool IsVideoAvailable() override { return true; }
};
}  // namespace

// Energy figures are fed straight into DisplayNRJ in place of server replies, and the effects are
// read from preferences, popups and the log. The setup builds the popups, bank, shop and ads
// objects in one scene, because the energy code reaches them through their singletons. The video
// offer depends on the energy figure, the server's permission in Config and whether the offer is
// already open; the linker's readiness is fixed to true.
class EnergieTest : public testsupport::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        engine::SceneManager::RegisterScene("Popups", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            engine::GameObject::Create("Config")->AddComponent<Config>();
            auto* adsGo = engine::GameObject::Create("AdsService");
            auto* ads = adsGo->AddComponent<AdsService>();
            // The linker is assigned directly, so that availability comes from ReadyVideo and no
            // ad network takes part.
            ads->_rewardingVideoAdsComponent = adsGo->AddComponent<ReadyVideo>();
            engine::GameObject::Create("Banque")->AddComponent<Banque>();
            engine::GameObject::Create("BanquePopup")->AddComponent<BanquePopup>();
            engine::GameObject::Create("UI_Shop")->AddComponent<UI_Shop>();
            engine::GameObject::Create("Energie")->AddComponent<Energie>();
        });
        engine::SceneManager::LoadSceneImmediate("Popups");
        engine::Engine::Step();
        energy = Energie::GetInstance();
        ASSERT_TRUE(energy && UI_Confirm::Instance() && UI_Alert::Instance());
        // The current id is the prefix of the per-save keys, which is why the flag is looked up as
        // "S1earlybird_can_see".
        SavesManager::Instance()->_currentSaveId = "S1";
    }
    Energie* energy = nullptr;
};

TEST_F(EnergieTest, LowEnergySetsTheEarlyBirdFlagOnceAndOffersTheVideoOnlyOnceWhileOpen) {
    int changes = 0;
    energy->OnEnergyValuesChangedEvent += [&] { ++changes; };
    energy->DisplayNRJ(150, 0);
    EXPECT_FALSE(MyPlayerPrefs::HasKey("S1earlybird_can_see"));
    EXPECT_FALSE(log.Contains("videoDuJour Energie DisplayNRJ <= 100"));

    Config::GetInstance()->video_jour = true;
    AdsService::GetInstance()->Init();
    // An energy of 0 with a bonus of 20 gives 20 in total, low enough for both the flag and the
    // offer.
    energy->DisplayNRJ(0, 20);
    EXPECT_EQ(energy->CurrentEnergyWithBonus(), 20);
    EXPECT_EQ(MyPlayerPrefs::GetInt("S1earlybird_can_see"), 1);
    EXPECT_EQ(UI_Confirm::Instance()->DisplayState(), State::SHOWN);
    EXPECT_TRUE(log.Contains("videoDuJour Energie DisplayNRJ <= 100"));

    // The next poll's numbers while the offer is open: no second offer on top of it.
    energy->DisplayNRJ(100, 0);
    // A value of 100 still counts as low, so it is the open popup that holds back a second offer,
    // not the figure.
    EXPECT_EQ(log.Count("Display Confirm popup"), 1u);
    // The event follows each DisplayNRJ call, whether or not an offer is made: 150, then 0 with
    // 20, then 100.
    EXPECT_EQ(changes, 3);

    UI_Confirm::Instance()->No();  // declined: the server's permission is spent for this run
    EXPECT_FALSE(Config::GetInstance()->video_jour);
    Config::GetInstance()->video_jour = true;
    energy->DisplayNRJ(50, 0);
    EXPECT_EQ(log.Count("Display Confirm popup"), 2u) << "closed, so it may be offered again";
}

TEST_F(EnergieTest, AnEarlierDeviceWideEarlyBirdValueIsTheDefault) {
    // With no "S1" key the lookup falls back to this value. Only a result of 0 leads to writing
    // the flag, so 2 leaves the per-save key absent.
    MyPlayerPrefs::SetInt("earlybird_can_see", 2);
    energy->DisplayNRJ(0, 0);
    EXPECT_FALSE(MyPlayerPrefs::HasKey("S1earlybird_can_see")) << "the device-wide value is not 0";
}

TEST_F(EnergieTest, BoughtTiersShowAsBonus) {
    Banque* bank = Banque::Instance.get();
    // The number in a product name is an index into this list, so inapp5 reads the entry 50.
    // Distinct values make a wrong index show up in the result.
    bank->PaliersNumbers = {0, 10, 20, 30, 40, 50, 60, 70};
    bank->palierNumberEarlyBird = 99;
    struct Case {
        const char* product;
        int bonusAdded;
    };
    // A letter after the number is ignored, so inapp5b counts like inapp5. A name without a number
    // adds nothing, and neither does pack3, whose digit does not follow "inapp". The early-bird
    // product takes its own figure of 99.
    const Case cases[] = {
        {"com.brisel.quendal.inapp5", 50}, {"com.brisel.quendal.inapp5b", 50},
        {"com.brisel.quendal.inappxy", 0}, {"com.brisel.quendal.earlybird", 99},
        {"com.brisel.quendal.pack3", 0},
    };
    for (const auto& c : cases) {
        // Setting the figures again for each case keeps bonuses from piling up: inapp5 gives 5 +
        // 50 = 55 each time. The 200 is high enough to keep the video offer out of the way.
        energy->DisplayNRJ(200, 5);
        energy->LocalUpdateEnergyDisplayed(c.product, 0);
        EXPECT_EQ(energy->CurrentEnergy(), 200) << c.product;
        EXPECT_EQ(energy->CurrentEnergyBonus(), 5 + c.bonusAdded) << c.product;
    }
}

TEST_F(EnergieTest, TheNotEnoughEnergyAlertLeadsToTheShop) {
    energy->DisplayAlert();
    UI_Alert* alert = UI_Alert::Instance();
    EXPECT_EQ(alert->_mainTextLabel->text, i18n::GetInstance()->getTranslation("PAS_ASSEZ_ENERGIE"));
    alert->Yes();
    EXPECT_EQ(BanquePopup::Instance->openCount, 1);
    EXPECT_EQ(UI_Shop::Instance->DisplayState(), State::SHOWN);

    // Without a shop object, opening it must end in a log line instead of a call through the null
    // pointer.
    energy->shopScript = nullptr;
    energy->OpenShop();
    EXPECT_TRUE(log.Contains("Object UI not found"));
}
