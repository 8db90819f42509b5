// The shop as the story scene builds it: the popup and its rows, the purchase listener and the
// energy-bought popup, the tier labels with their retry waits, the energy counters, the
// early-bird offer and the free pack, against the store stand-in and the in-process server.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "GameTest.h"
#include "InProcessGameServer.h"
#include "LocalNotifications.h"
#include "TempDir.h"
#include "economy/Banque.h"
#include "economy/BanquePopup.h"
#include "economy/DisplayInAppEnergie.h"
#include "economy/DisplayInAppEnergieBonus.h"
#include "economy/DisplayInAppPrice.h"
#include "economy/HUDEnergyWidget.h"
#include "economy/UI_Earlybird.h"
#include "economy/UI_EnergyPurchased.h"
#include "economy/UI_Shop.h"
#include "economy/freeBuy.h"
#include "engine/Button.h"
#include "engine/DataFolder.h"
#include "engine/Input.h"
#include "engine/Messenger.h"
#include "engine/PlayerPrefs.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/RichText.h"
#include "engine/Time.h"
#include "engine/render/Compositor.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/i18n.h"
#include "platform/notifications/NotificationController.h"
#include "platform/store/Store.h"
#include "player/Energie.h"
#include "player/SavesManager.h"
#include "scenes/GlobalPopups.h"
#include "scenes/ShopScreens.h"
#include "server/GetTimeStamp.h"
#include "services/tracking/TrackingService.h"
#include "story/SideStory.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/UI_Alert.h"

using platform::Store;
using State = KorvUI::DisplayStateAttribute;

namespace {
// Gives both ids the same value, so a lookup by either one finds the product. The amount is parsed
// and dereferenced without a check, so it must be a literal that Decimal can read, such as "0.99".
Store::Product Product(std::string id, std::string price, const char* amount) {
    Store::Product p;
    p.id = p.storeSpecificId = std::move(id);
    p.localizedPriceString = std::move(price);
    p.localizedPrice = *engine::Decimal::Parse(amount);
    p.isoCurrencyCode = "EUR";
    return p;
}

// Expected texts go through the same translation table as the screens, so the tests hold whichever
// language is loaded.
std::string T(const std::string& key) {
    return i18n::GetInstance()->getTranslation(key);
}

// Splits the path at the first slash: "UI_Shop/Rows/Row2/Buy" looks up the root "UI_Shop", then
// "Rows/Row2/Buy" below it. The second lookup also returns inactive objects, which the tests rely
// on when they read activeSelf() of a hidden FreePack or Rows. A root or child that is not found
// gives null.
engine::GameObject* Go(const std::string& path) {
    auto slash = path.find('/');
    engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    engine::Transform* found = root->transform()->Find(path.substr(slash + 1));
    return found ? found->gameObject() : nullptr;
}

// A missing object or label yields a marker holding the path instead of a null access, so a failed
// comparison prints which path was wrong.
std::string Text(const std::string& path) {
    engine::GameObject* go = Go(path);
    auto* label = go ? go->GetComponent<engine::RichText>() : nullptr;
    return label ? label->text : "<missing " + path + ">";
}

// The assertion leaves only this helper, not the test that called it: after a wrong path the test
// goes on with nothing pressed. The object found must carry a Button.
void Press(const std::string& path) {
    engine::GameObject* go = Go(path);
    ASSERT_TRUE(go) << path;
    go->GetComponent<engine::Button>()->Press();
}

// The key is only queued by the first call. The frame stepped here is what delivers it, so a
// caller can check the result straight away.
void BackKey() {
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    engine::Engine::Step();
}
}  // namespace

// SetUp prepares the folders, catalogue and scene builder but loads nothing; Load builds the
// scene. A test can therefore set up the store in between, with a pending purchase or failing
// initialisation, and have the first frames already meet it.
class ShopFixture : public testsupport::GameTest {
protected:
    // Holds both the data folder and the player prefs. It lives as long as the test, so what is
    // written survives scene loads and the simulated restart.
    testsupport::TempDir data;
    // One "id/story" entry for each PURCHASE_COMPLETE heard, in order of arrival, such as
    // "app.sidestory2/2".
    std::vector<std::string> completed;

    void SetUp() override {
        GameTest::SetUp();
        engine::DataFolder::Set(data.Path());
        engine::PlayerPrefs::SetDataFolder(data.Path());
        // The catalogue ids below start with this bundle id and a dot.
        settings->bundleID = "app";
        Store::SetCatalogue({Product("app.inapp1", "0.99 €", "0.99"), Product("app.inapp2", "1.99 €", "1.99"),
                             Product("app.earlybird", "2.99 €", "2.99"),
                             Product("app.stories_pack", "5.99 €", "5.99"),
                             Product("app.sidestory2", "2.99 €", "2.99")});
        // The builder runs again at each load, so a second Load() gives new Banque, Energie and
        // shop objects while the store and the data folder carry over.
        engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            engine::GameObject::Create("Config")->AddComponent<Config>();
            engine::GameObject::Create("Banque")->AddComponent<Banque>();
            engine::GameObject::Create("Energie")->AddComponent<Energie>();
            engine::GameObject::Create("GetTimeStamp")->AddComponent<GetTimeStamp>();
            scenes::BuildShopScreens();
        });
        // The early-bird tests read their saved values back from this save slot.
        SavesManager::Instance()->_currentSaveId = "s1";
    }
    // The listener goes on last, after the two frames, so a purchase delivered during them is not
    // recorded in `completed`. A test that needs to see such a delivery must load the scene itself
    // and listen earlier. A test may call this several times: a later purchase is still expected
    // to give a single entry, so listeners of earlier scenes must not linger.
    void Load() {
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::StepFrames(2);  // the store answers on the second frame
        engine::Messenger::AddListener<std::string, int32_t>(
            Banque::PURCHASE_COMPLETE,
            engine::Delegate<void(std::string, int32_t)>([this](std::string id, int32_t story) {
                completed.push_back(id + "/" + std::to_string(story));
            }));
    }
    // Feeds the tiers as a server reply would, with the figures as strings. A "palier0" given by
    // the caller overwrites the default.
    void Tiers(std::initializer_list<std::pair<const char*, const char*>> keys) {
        engine::Json reply = {{"palier0", "0"}};  // tiers are read from 0 up to the first missing one
        for (auto& [k, v] : keys) reply[k] = v;
        Banque::Instance->CallbackGetBanquePaliers(reply);
    }
    // These accessors fetch the instance at every call because Load() replaces the objects; a
    // pointer kept from before a reload would belong to the old scene.
    Energie* energy() { return Energie::GetInstance(); }
    UI_Shop* shop() { return UI_Shop::Instance.get(); }
    UI_EnergyPurchased* bought() { return UI_EnergyPurchased::Instance.get(); }
};

// ----- The popup and the screen

class BanquePopupTest : public ShopFixture {};

TEST_F(BanquePopupTest, AFreePackTakesThePlaceOfThePaidRowsUntilItIsGone) {
    Load();
    // "0" means the free pack has not been taken yet and is on offer; "1", further down, means it
    // is gone.
    Config::GetInstance()->CallbackFreeBuy({{"freebuy", "0"}});
    energy()->OpenShop();
    EXPECT_EQ(shop()->DisplayState(), State::SHOWN);
    EXPECT_TRUE(Go("UI_Shop/FreePack")->activeSelf());
    EXPECT_FALSE(Go("UI_Shop/Rows")->activeSelf());
    BanquePopup::Instance->Close();
    EXPECT_EQ(shop()->DisplayState(), State::HIDDEN);

    Config::GetInstance()->CallbackFreeBuy({{"freebuy", "1"}});
    // The counter is attached after the first opening, so it sees just the second one. The stored
    // visit count covers both and is 2.
    int opened = 0;
    BanquePopup::Instance->OnBanqueOpen += engine::Delegate<void()>([&] { ++opened; });
    energy()->OpenShop();
    EXPECT_FALSE(Go("UI_Shop/FreePack")->activeSelf());
    EXPECT_TRUE(Go("UI_Shop/Rows")->activeSelf());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(MyPlayerPrefs::GetInt("shopTotalVisits"), 2) << "each showing counts";
}

// Two things are open here, and the back key must close the one opened last. A declined purchase
// is used to raise the answer panel, since it is a failure that gets explained to the player.
TEST_F(BanquePopupTest, TheBackKeyClosesTheAnswerPanelFirstThenTheShop) {
    Load();
    energy()->OpenShop();
    engine::Engine::Step();
    Store::SetProductFailure("inapp2", Store::PurchaseFailureReason::PaymentDeclined);
    Press("UI_Shop/Rows/Row2/Buy");
    engine::Engine::Step();
    ASSERT_EQ(shop()->popupErrorContact->DisplayState(), State::SHOWN);
    // The question is the general failure title and the specific reason on two lines; the advice
    // goes in the separate answer label.
    EXPECT_EQ(Text("UI_Shop/AnswerPanel/Text_question"),
              T("PURCHASE_FAIL_TITLE") + "\n" + T("PURCHASE_FAIL_DECLINED"));
    EXPECT_EQ(Text("UI_Shop/AnswerPanel/Text_reponse"), T("PURCHASE_FAILED_RESP_GP"));
    BackKey();
    EXPECT_EQ(shop()->popupErrorContact->DisplayState(), State::HIDDEN);
    EXPECT_EQ(shop()->DisplayState(), State::SHOWN);
    BackKey();
    EXPECT_EQ(shop()->DisplayState(), State::HIDDEN);
    EXPECT_TRUE(completed.empty());
}

TEST_F(BanquePopupTest, AnAnswerWithNoPanelLeavesTheBackKeyToTheShop) {
    Load();
    energy()->OpenShop();
    engine::Engine::Step();
    // With the panel destroyed, OpenReponse has nothing to show. If it still added a back-key
    // entry, that entry would swallow the first press and the shop would stay open.
    engine::Object::DestroyImmediate(shop()->popupErrorContact->gameObject());
    const size_t entries = BackButton::Instance->List.size();
    shop()->OpenReponse("question", "answer");
    EXPECT_EQ(BackButton::Instance->List.size(), entries) << "no entry for a panel that is not there";
    BackKey();
    EXPECT_EQ(shop()->DisplayState(), State::HIDDEN) << "the first back key closes the shop";
}

namespace {
// Keeps the name of each custom event and whether an "abtesting" parameter came with it. The value
// of that parameter is not recorded, so the test checks its presence, not which group was sent.
struct RecordingTracker : Tracker {
    std::vector<std::string> events;
    void Init() override { SetAsInitialized(); }
    void TrackCustomEvent(const std::string& name, const TrackingParameters& parameters, bool,
                          bool) override {
        events.push_back(name + (parameters.Contains("abtesting") ? " abtesting" : ""));
    }
};
}  // namespace

TEST_F(BanquePopupTest, EachOpeningIsReportedWithTheGroup) {
    Load();
    auto* service = engine::GameObject::Create("TrackingService")->AddComponent<TrackingService>();
    auto* recorder = engine::GameObject::Create("Recorder")->AddComponent<RecordingTracker>();
    // Replaces the service's list, so the recorder is its one tracker. The frame that follows lets
    // the service run with it before the shop opens.
    service->_trackersList = {recorder};
    engine::Engine::Step();
    energy()->OpenShop();
    // Closing in between makes the second OpenShop a new showing; the two identical events prove
    // that reporting is not limited to the first.
    BanquePopup::Instance->Close();
    energy()->OpenShop();
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"popup.energy_display abtesting", "popup.energy_display abtesting"}));
}

// No server is started here, so the poll cannot succeed. The log line is the evidence that closing
// made the call.
TEST_F(BanquePopupTest, ClosingIsPollingTheServer) {
    Load();
    energy()->OpenShop();
    engine::Engine::Step();
    BanquePopup::Instance->Close();
    EXPECT_TRUE(log.Contains("GetServerTime call"));
}

class ShopScreenTest : public ShopFixture {};

// With no energy at all, leaving the shop asks for a cross-promotion at most once per 180 s.
TEST_F(ShopScreenTest, LeavingWithNoEnergyAsksForACrossPromotionOncePerThreeMinutes) {
    Load();
    struct Case {
        const char* name;
        int energy, bonus;
        double before;  // seconds stepped before leaving
        bool asks;
    };
    // The rows build on each other, since the wait runs on between them. After the ask in row one,
    // 100 s is too early and 100 + 90 = 190 s is late enough. That also shows that the refused
    // leave in row two did not restart the wait. In the last row 200 s have passed, so the single
    // bonus energy is what prevents the ask.
    const Case cases[] = {
        {"empty: asks", 0, 0, 0, true},
        {"again within 180 s", 0, 0, 100, false},
        {"after 180 s", 0, 0, 90, true},
        {"one bonus energy", 0, 1, 200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::StepSeconds(c.before);
        energy()->DisplayNRJ(c.energy, c.bonus);
        shop()->Show();
        // The timer counting after Hide() is not enough, as it may still run from an earlier ask.
        // Only a change from idle to counting shows that this leave asked.
        const bool idleBefore = !shop()->timer->IsCounting();
        shop()->Hide();
        EXPECT_EQ(idleBefore && shop()->timer->IsCounting(), c.asks);
    }
}

// ----- Purchases

class BanqueCallbackTest : public ShopFixture {};

// The event is broadcast directly, with no store purchase behind it, so this covers what the
// listener does with each kind of product id. "app.inapp2" is paid from palier2 and
// "app.earlybird" from palier_early.
TEST_F(BanqueCallbackTest, EnergyProductsShowTheBoughtPopupOthersDoNot) {
    Load();
    Tiers({{"palier1", "100"}, {"palier2", "220"}, {"palier_early", "500"}});
    struct Case {
        const char* product;
        bool popup;
        int bonusAfter;
    };
    const Case cases[] = {
        {"app.inapp2", true, 220}, {"app.earlybird", true, 500}, {"app.stories_pack", false, 0},
        {"app.secret2", false, 0}, {"app.sidestory2", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        // Puts the bonus back to 0, so the figure checked below is the grant of this product
        // alone.
        energy()->DisplayNRJ(10, 0);
        engine::Messenger::Broadcast<std::string, int32_t>(Banque::PURCHASE_COMPLETE, c.product, 0);
        EXPECT_EQ(bought()->DisplayState() == State::SHOWN, c.popup);
        // The energy is added a second after the popup shows, hence the slightly longer step.
        engine::Engine::StepSeconds(1.1);
        EXPECT_EQ(energy()->CurrentEnergyBonus(), c.bonusAfter);
        // A popup left open would make the next product look as if it had shown one.
        bought()->Hide();
    }
    // The early-bird purchase is remembered in the save slot, which is what keeps the offer closed
    // afterwards.
    EXPECT_EQ(SavesManager::GetSaveInt("s1", "earlybird_already", 0, false), 1);
    EXPECT_TRUE(UI_Earlybird::Instance->AlreadyBought());
}

// Both failures grant nothing, but they differ on screen: a cancellation was the player's own
// choice and stays silent, while a declined payment opens the answer panel. The cancellation has
// to come first, because the panel opened by the decline is not closed again.
TEST_F(BanqueCallbackTest, ADeclinedOrCancelledPurchaseGrantsNothing) {
    Load();
    for (auto reason :
         {Store::PurchaseFailureReason::UserCancelled, Store::PurchaseFailureReason::PaymentDeclined}) {
        Store::SetProductFailure("app.inapp2", reason);
        Banque::PurchaseStatic("app.inapp2", 0);
        engine::Engine::StepFrames(2);
        EXPECT_NE(bought()->DisplayState(), State::SHOWN);
        EXPECT_EQ(shop()->popupErrorContact->DisplayState() == State::SHOWN,
                  reason != Store::PurchaseFailureReason::UserCancelled);
    }
    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(Store::PendingPurchases().empty());
    EXPECT_EQ(MyPlayerPrefs::GetInt("iapTotalPurchases", 0), 0);
}

// Each purchase keeps the side story it was started for, whatever was started after it.
TEST_F(BanqueCallbackTest, EachPurchaseCarriesItsOwnSideStory) {
    Load();
    Banque::Instance->AddExtraIAP("sidestory2", nullptr);
    engine::Engine::StepSeconds(0.6);
    // Both purchases start before a frame runs, so the first is still open when the second begins.
    // If the story were kept in one shared value, the first would complete as "app.sidestory2/0"
    // instead of "app.sidestory2/2".
    Banque::PurchaseStatic("app.sidestory2", 2);
    Banque::PurchaseStatic("app.inapp2", 0);
    engine::Engine::Step();
    EXPECT_EQ(completed, (std::vector<std::string>{"app.sidestory2/2", "app.inapp2/0"}));
    EXPECT_EQ(MyPlayerPrefs::GetInt("iapTotalPurchases", 0), 2);
}

TEST_F(BanqueCallbackTest, APurchaseMadeBeforeARestartIsDeliveredAfterInitialisationToItsStory) {
    Store::AddPendingPurchase("app.sidestory2");
    // Loads the scene directly instead of through Load(), because the story and the listener must
    // exist before the two frames in which the store delivers the purchase.
    engine::SceneManager::LoadSceneImmediate("Main");
    auto story = SideStory::Create(2, {{"p", "sidestory2"}});
    // Without this the paid check at the end would prove nothing, as the story might have counted
    // as paid from the start.
    ASSERT_FALSE(story->HasBeenPaid());
    engine::Messenger::AddListener<std::string, int32_t>(
        Banque::PURCHASE_COMPLETE,
        engine::Delegate<void(std::string, int32_t)>([this](std::string id, int32_t index) {
            completed.push_back(id + "/" + std::to_string(index));
        }));
    engine::Engine::StepFrames(2);
    ASSERT_TRUE(Banque::IsInitialised());
    // The pending purchase holds just a product id. Index 2 comes from matching that id to the
    // story whose "p" is "sidestory2".
    EXPECT_EQ(completed, std::vector<std::string>{"app.sidestory2/2"});
    EXPECT_TRUE(story->HasBeenPaid());
    EXPECT_TRUE(Store::PendingPurchases().empty()) << "completed: no longer kept";
}

// The reverse order of the previous test: the store answers while no story claims the product. The
// purchase has to be held back, then delivered within a frame of the story's creation and with its
// index.
TEST_F(BanqueCallbackTest, APurchaseDeliveredBeforeTheStoriesWaitsForThem) {
    Store::AddPendingPurchase("app.sidestory2");
    Load();
    EXPECT_TRUE(completed.empty()) << "no side story known yet";
    auto story = SideStory::Create(2, {{"p", "sidestory2"}});
    engine::Engine::Step();
    EXPECT_EQ(completed, std::vector<std::string>{"app.sidestory2/2"});
    EXPECT_TRUE(story->HasBeenPaid());
}

// The scene goes before the stories came (a failed connect reloads "Main"), or the game closes:
// the store still holds the purchase and delivers it to the next shop model.
TEST_F(BanqueCallbackTest, APurchaseWaitingForItsStoryIsKeptAcrossASceneLoadAndARestartUntilGranted) {
    Store::AddPendingPurchase("app.sidestory2");
    Load();
    EXPECT_EQ(Store::PendingPurchases(), std::vector<std::string>{"app.sidestory2"}) << "not granted yet";
    Load();
    EXPECT_EQ(Store::PendingPurchases(), std::vector<std::string>{"app.sidestory2"});

    // After the reset the purchase is not added again, so its delivery further down shows that it
    // was read back from the data folder. The catalogue is set again with the one product this
    // part needs.
    Store::Reset();  // a new process: only the data folder is left
    Store::SetCatalogue({Product("app.sidestory2", "2.99 €", "2.99")});
    Load();
    EXPECT_TRUE(completed.empty());
    auto story = SideStory::Create(2, {{"p", "sidestory2"}});
    engine::Engine::Step();
    EXPECT_EQ(completed, std::vector<std::string>{"app.sidestory2/2"}) << "granted once";
    EXPECT_TRUE(story->HasBeenPaid());
    EXPECT_TRUE(Store::PendingPurchases().empty());
    Load();
    EXPECT_EQ(completed.size(), 1u);
}

namespace {
// Fails on purchases alone; Init succeeds, so the service treats it as a working tracker until the
// first purchase is reported.
struct ThrowingTracker : Tracker {
    void Init() override { SetAsInitialized(); }
    void TrackPurchase(const std::string&, const engine::Decimal&, const std::string&, const std::string&,
                       const std::string&) override {
        throw std::runtime_error("analytics down");
    }
};
}  // namespace

// An exception from tracking must not break the chain behind it: the broadcast, the paying-session
// mark, the popup and the completion with the store. If it stopped the last step, the paid
// purchase would stay pending.
TEST_F(BanqueCallbackTest, AThrowingTrackerStillLetsThePurchaseBeGranted) {
    Load();
    Tiers({{"palier1", "100"}, {"palier2", "220"}});
    auto* service = engine::GameObject::Create("TrackingService")->AddComponent<TrackingService>();
    service->_trackersList = {engine::GameObject::Create("Throwing")->AddComponent<ThrowingTracker>()};
    engine::Engine::Step();
    Banque::PurchaseStatic("app.inapp2", 0);
    engine::Engine::Step();
    EXPECT_EQ(completed, std::vector<std::string>{"app.inapp2/0"});
    EXPECT_EQ(MyPlayerPrefs::GetInt("playerPayingSession", 0), 1);
    EXPECT_EQ(bought()->DisplayState(), State::SHOWN);
    EXPECT_TRUE(Store::PendingPurchases().empty());
}

class EnergyPurchasedTest : public ShopFixture {};

TEST_F(EnergyPurchasedTest, OneUpdateASecondAfterShowingAndNothingWhileShown) {
    Load();
    Tiers({{"palier1", "100"}, {"palier2", "220"}});
    // Starting from a bonus of 10 shows that the purchase adds to what is there: 10 + 220 = 230,
    // not 220.
    energy()->DisplayNRJ(5, 10);
    bought()->Display("app.inapp2", 0);
    engine::Engine::StepSeconds(0.9);
    EXPECT_EQ(energy()->CurrentEnergyBonus(), 10) << "not yet";
    engine::Engine::StepSeconds(0.2);
    EXPECT_EQ(energy()->CurrentEnergyBonus(), 230);
    // More than a second has passed since the popup showed, so a value this small means the count
    // was restarted by a poll.
    EXPECT_LT(GetTimeStamp::Instance->elapseTime, 0.5f) << "the poll ran on the next frame";

    // A second Display on an open popup must not start another grant, or the bonus would reach 230
    // + 220 = 450.
    bought()->Display("app.inapp2", 0);  // already shown: nothing
    engine::Engine::StepSeconds(1.5);
    EXPECT_EQ(energy()->CurrentEnergyBonus(), 230);

    bought()->Hide();
    // Without a product there is no tier to add, so the bonus stays at 230 although the popup
    // shows and its second runs out.
    bought()->Display();  // the free pack: the poll only
    engine::Engine::StepSeconds(1.1);
    EXPECT_EQ(energy()->CurrentEnergyBonus(), 230);
    EXPECT_EQ(bought()->DisplayState(), State::SHOWN);
}

// ----- Tier labels

class DisplayInAppTest : public ShopFixture {};

TEST_F(DisplayInAppTest, BonusAgainstTierOne) {
    struct Case {
        int energy;
        float price;
        int tier1;
        float tier1Price;
        const char* text;
    };
    // The bonus compares energy per unit of money with tier one. In the first row 220 / 1.99 =
    // 110.55 against 100 / 0.99 = 101.01, a ratio of 1.0945, so "+9%". The plus sign is fixed
    // text, hence "+-10%" for a worse deal. 150.4 is still written and 150.6 is not, so the upper
    // limit applies to the rounded figure. The last three rows are inputs that would otherwise
    // divide by zero, and they give an empty text.
    const Case cases[] = {
        {220, 1.99f, 100, 0.99f, "+9%"},    // 9.45
        {180, 1.99f, 100, 0.99f, "+-10%"},  // less per unit of money
        {2504, 10, 100, 1, "+150%"},        // 150.4
        {2506, 10, 100, 1, "+ %"},          // 150.6
        {1125, 10, 100, 1, "+12%"},         // 12.5: halves to even
        {100, 0.99f, 100, 0.99f, "+0%"},
        {100, 1, 0, 1, ""},  // tier 1 without energy: not ready
        {100, 0, 100, 1, ""},
        {100, 1, 100, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayInAppEnergieBonus::BonusText(c.energy, c.price, c.tier1, c.tier1Price), c.text)
            << c.energy << " for " << c.price;
}

TEST_F(DisplayInAppTest, EnergyTextWithAndWithoutThePromotion) {
    Load();
    Tiers({{"palier1", "151"}, {"palier2", "100"}, {"palier_early", "500"}});
    // The loop changes these settings in place, and BuildText reads the new values at its next
    // call.
    auto settingsNow = ConfigSettings::Settings();
    auto* label = engine::GameObject::Create("L")->AddComponent<DisplayInAppEnergie>();
    struct Case {
        int palier;
        bool promo;
        float factor;
        std::string text;
    };
    // Under the promotion the tier is the raised amount in green, and the struck-out figure is the
    // tier divided by the factor, cut to a whole number: 151 / 2 = 75.5 gives 75 and 100 / 1.5 =
    // 66.67 gives 66. Palier -1 is the early-bird tier, which ignores the promotion. A factor of
    // 1e-9 would give about 1.5e11, more than an int can hold.
    const Case cases[] = {
        {1, false, 2, "+151"},
        {1, true, 2, "<color=#26ff00>+151</color><br><color=#BBB><size=20><i><s>75</size></i></s></color>"},
        {2, true, 1.5f,
         "<color=#26ff00>+100</color><br><color=#BBB><size=20><i><s>66</size></i></s></color>"},
        {-1, true, 2, T("ENERGIE") + " +500"},
        {-1, false, 2, T("ENERGIE") + " +500"},
        {1, true, 0, ""},      // no factor: not ready
        {1, true, 1e-9f, ""},  // out of range: not ready
        {8, false, 2, ""},     // not a tier
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.palier);
        settingsNow->iapPromo = c.promo;
        settingsNow->iapPromoFactor = c.factor;
        label->palier = c.palier;
        EXPECT_EQ(label->BuildText(), c.text);
    }
    // The label still has palier 8 from the last case, so this is its second failure with the same
    // tier. The count of one shows that the repeat was not logged.
    label->BuildText();
    EXPECT_EQ(log.Count("palier 8 is not a tier"), 1) << "logged once";
}

// Three tries, then one try after each wait of 1, 1.5, 2.25 s...
TEST_F(DisplayInAppTest, APriceLabelRetriesAfterGrowingWaitsAndSkipsAZeroPrice) {
    // The zero price matters for the last check, once the store works. Failing initialisation has
    // to be set before Load(), whose frames already include the first tries.
    Store::SetCatalogue({Product("app.inapp1", "0", "0")});
    Store::SetInitializeFails(1000);
    Load();
    auto* price = Go("UI_Shop/Rows/Row1/Price")->GetComponent<DisplayInAppPrice>();
    engine::Engine::StepFrames(2);  // three tries, one a frame
    EXPECT_EQ(price->tryMaxCount, 0);
    // Each wait ends with one try; the next wait starts on the frame after that try.
    std::vector<double> granted;
    // Eight seconds of frames hold the waits of 1, 1.5 and 2.25 s, 4.75 s in all, but not the end
    // of the following 3.375 s. That is why waitSec is expected to stand at 3.375 afterwards.
    for (int frame = 0; frame < 60 * 8; ++frame) {
        engine::Engine::Step();
        // A try that has been granted is used up on the next frame, so the count reads 1 for one
        // frame per wait and each wait adds one time stamp.
        if (price->tryMaxCount == 1) granted.push_back(engine::Time::timeAsDouble);
    }
    ASSERT_GE(granted.size(), 3u);
    const double waits[] = {1.5, 2.25};
    // Two stamps lie one wait plus two frames apart, one frame for the try and one to start the
    // next wait: 1.5 + 2/60 = 1.533 s. The tolerance is a single frame.
    for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(granted[i + 1] - granted[i], waits[i] + 2.0 / 60, 1.0 / 60);
    EXPECT_FLOAT_EQ(price->waitSec, 3.375f);
    Store::SetInitializeFails(0);
    engine::Engine::StepSeconds(6);
    ASSERT_TRUE(Banque::IsInitialised());
    // Leaves room for further tries with the store ready, so a label that is still not started was
    // held back by its price and not by the store.
    engine::Engine::StepSeconds(20);
    EXPECT_FALSE(price->started) << "a price \"0\" is never written";
}

TEST_F(DisplayInAppTest, TheRowsFillOnceTheStoreAndTheTiersAreThere) {
    Load();
    // The prices are already known after Load(), but a bonus needs the energy of its own tier and
    // of tier one as well.
    EXPECT_EQ(Text("UI_Shop/Rows/Row2/Bonus"), "") << "no tiers yet";
    Tiers({{"palier0", "0"}, {"palier1", "100"}, {"palier2", "220"}});
    energy()->OpenShop();
    engine::Engine::StepSeconds(2);
    EXPECT_EQ(Text("UI_Shop/Rows/Row2/Energy"), "+220");
    EXPECT_EQ(Text("UI_Shop/Rows/Row2/Bonus"), "+9%");
    EXPECT_EQ(Text("UI_Shop/Rows/Row2/Price"), "1.99 €");
    Tiers({{"palier0", "0"}, {"palier1", "100"}, {"palier2", "250"}});
    BanquePopup::Instance->Close();
    energy()->OpenShop();
    // No frame is stepped after OpenShop, so the new figure must have been written by the opening
    // itself and not by a later update.
    EXPECT_EQ(Text("UI_Shop/Rows/Row2/Energy"), "+250") << "rewritten at every showing";
}

// ----- Energy counters

class HUDEnergyWidgetTest : public ShopFixture {
protected:
    // Returns the distinct texts in the order they appeared: a text that stays for many frames is
    // listed once. For the bonus the current text is left out at the start, because it may still
    // be the one from before the change.
    std::vector<std::string> Run(int frames, bool bonus) {
        // What the change event wrote, then what each frame writes.
        // The change event rewrites only the energy label.
        const std::string path = bonus ? "HUDEnergyWidget/EnergyBonus" : "HUDEnergyWidget/Energy";
        std::vector<std::string> seen;
        if (!bonus) seen.push_back(Text(path));
        for (int i = 0; i < frames; ++i) {
            engine::Engine::Step();
            std::string text = Text(path);
            if (seen.empty() || seen.back() != text) seen.push_back(text);
        }
        return seen;
    }
};

TEST_F(HUDEnergyWidgetTest, CountsByFivePercentAndSnaps) {
    Load();
    energy()->SetMaxEnergy(100);
    energy()->DisplayNRJ(100, 0);
    auto shown = Run(80, false);
    // Guards the iterator arithmetic below, which reads the last three entries and six from the
    // start of the count.
    ASSERT_GE(shown.size(), 8u);
    // The count does not creep up to the target: from 90 it jumps over the last tenth to 100 in
    // one frame.
    EXPECT_EQ(std::vector<std::string>(shown.end() - 3, shown.end()),
              (std::vector<std::string>{"89/100", "90/100", "100/100"}));
    // Each step is 5% of what is still missing, rounded up to a whole number. From 10 the missing
    // 90 give 4.5, so 5 and the text 15; from 20 the missing 80 give 4, so 24.
    const std::vector<std::string> start{"5/100", "10/100", "15/100", "20/100", "24/100", "28/100"};
    // The count is looked for in the list because texts from before it may come first.
    auto first = std::find(shown.begin(), shown.end(), "5/100");
    ASSERT_NE(first, shown.end());
    EXPECT_EQ(std::vector<std::string>(first, first + 6), start);

    struct Case {
        int from, to;
        std::string text;
    };
    // A drop to zero and a small rise are not counted. Run starts with the text written by the
    // change event, so a list of one entry means that this text was already final and the frame
    // after it changed nothing.
    for (const Case& c : {Case{12, 0, "<color=#FF0000><b>0</color></b>/100"}, Case{0, 5, "5/100"}}) {
        energy()->DisplayNRJ(c.from, 0);
        Run(60, false);
        energy()->DisplayNRJ(c.to, 0);
        EXPECT_EQ(Run(1, false), std::vector<std::string>{c.text}) << "at once";
        Run(60, false);
    }
    // Changing the maximum and raising the event, with no frame in between, must be enough to
    // update the label. The 5 is left from the last case.
    energy()->SetMaxEnergy(120);
    energy()->OnEnergyValuesChangedEvent.Invoke();
    EXPECT_EQ(Text("HUDEnergyWidget/Energy"), "5/120") << "the change event rewrites";
}

TEST_F(HUDEnergyWidgetTest, BonusCountsUpGreenAndDropsAtOnce) {
    Load();
    energy()->DisplayNRJ(0, 0);
    Run(5, true);
    // A rise of 40 arrives in one frame, while the rise to 500 further down is counted.
    energy()->DisplayNRJ(0, 40);
    EXPECT_EQ(Run(1, true), std::vector<std::string>{"<color=#00FF00><b>+40</color></b>"});
    energy()->DisplayNRJ(0, 0);
    Run(2, true);
    energy()->DisplayNRJ(0, 500);
    auto shown = Run(100, true);
    ASSERT_GE(shown.size(), 4u);
    // The same rule as for energy: 5% of 500 is 25, then 5% of the missing 475 is 23.75, rounded
    // up to 24, which gives 49. The end jumps too, from 449 straight to 500.
    EXPECT_EQ(shown[0], "<color=#00FF00><b>+25</color></b>");
    EXPECT_EQ(shown[1], "<color=#00FF00><b>+49</color></b>");
    EXPECT_EQ(shown[2], "<color=#00FF00><b>+72</color></b>");
    EXPECT_EQ(
        std::vector<std::string>(shown.end() - 3, shown.end()),
        (std::vector<std::string>{"<color=#00FF00><b>+446</color></b>", "<color=#00FF00><b>+449</color></b>",
                                  "<color=#00FF00><b>+500</color></b>"}));
    energy()->DisplayNRJ(0, 0);
    EXPECT_EQ(Run(1, true), std::vector<std::string>{"+0"});
}

// Figures up to the largest the server sends (it clamps at 2^31 - 1) count in whole numbers:
// each counter comes to rest on the figure itself, a float's rounding (from 2^23 up) neither
// stopping it short nor keeping it counting, and the header then says it has settled.
TEST_F(HUDEnergyWidgetTest, LargeFiguresComeToRestOnTheServersFigure) {
    constexpr int kLargest = std::numeric_limits<int>::max();
    constexpr int kMax = 100;
    Load();
    auto* widget = engine::GameObject::Find("HUDEnergyWidget")->GetComponent<HUDEnergyWidget>();
    struct Case {
        int energy, bonus;
    };
    // From 2^24 up a float can no longer hold every whole number: 16777216 + 11 is odd and would
    // be rounded to an even neighbour. The last two cases put a huge figure beside a zero, so each
    // counter is also tested on its own.
    for (const Case& c : {Case{8388608 + 15, 8388608 + 60}, Case{16777216 + 11, 16777216 + 53},
                          Case{kLargest, kLargest}, Case{kLargest - 10, 0}, Case{0, kLargest}}) {
        energy()->SetMaxEnergy(kMax);
        energy()->DisplayNRJ(c.energy, c.bonus);
        // Enough frames for the largest figure to finish, since each step is a share of what is
        // missing.
        Run(800, false);
        EXPECT_EQ(Text("HUDEnergyWidget/Energy"),
                  (c.energy ? std::to_string(c.energy) : "<color=#FF0000><b>0</color></b>") + "/" +
                      std::to_string(kMax))
            << c.energy;
        EXPECT_EQ(Text("HUDEnergyWidget/EnergyBonus"),
                  c.bonus ? "<color=#00FF00><b>+" + std::to_string(c.bonus) + "</color></b>" : "+0")
            << c.bonus;
        // The right text alone would not show that counting has stopped, so the widget is asked as
        // well.
        EXPECT_FALSE(widget->CountersSettling()) << c.energy << " + " << c.bonus;
        // Drawn whole, beside the Shop button.
        const engine::Rect shopBox = engine::RectTransformUtility::PixelRect(
            *Go("HUDEnergyWidget/Shop")->GetComponent<engine::RectTransform>());
        for (const char* path : {"HUDEnergyWidget/Energy", "HUDEnergyWidget/EnergyBonus"}) {
            auto* label = Go(path)->GetComponent<engine::RichText>();
            const engine::Rect box = label->GetComponent<engine::RectTransform>()->rect();
            // Overlap with the button is compared in screen pixels, because the two boxes have
            // different parents or offsets to account for. Whether the text fits is measured in
            // the label's own units, with one unit of slack for rounding.
            const engine::Rect placed =
                engine::RectTransformUtility::PixelRect(*label->GetComponent<engine::RectTransform>());
            EXPECT_LE(placed.x + placed.width, shopBox.x) << path << " under the Shop button";
            const auto drawn = engine::render::Compositor::MeasureText(*label, box.width, box.height);
            EXPECT_TRUE(!drawn.wordBroken && drawn.width <= box.width + 1 && drawn.height <= box.height + 1)
                << path << " drawn " << drawn.width << "x" << drawn.height << " in its box " << box.width
                << "x" << box.height << ": " << label->text;
        }
        // One operand is widened before the addition; two figures of 2^31 - 1 added as int would
        // overflow. The sum for that case is 4294967294.
        EXPECT_EQ(energy()->CurrentEnergyWithBonus(), static_cast<std::int64_t>(c.energy) + c.bonus);
    }
    // What the client adds itself (a reward, a purchase) stops at the server's largest figure.
    energy()->DisplayNRJ(kLargest - 5, kLargest - 5);
    energy()->ShowReward(10, energy()->RewardMark());
    EXPECT_EQ(energy()->CurrentEnergy(), kLargest);
    Tiers({{"palier1", "1000"}});
    energy()->LocalUpdateEnergyDisplayed("app.inapp1", 0);
    EXPECT_EQ(energy()->CurrentEnergyBonus(), kLargest);
    EXPECT_EQ(energy()->CurrentEnergyWithBonus(), 2 * static_cast<std::int64_t>(kLargest));
}

// ----- Early-bird offer

class EarlybirdTest : public ShopFixture {
protected:
    // An arbitrary fixed end time. Only its distance from the reply's own timestamp matters, so
    // the tests do not depend on the clock of the machine.
    static constexpr int kEnd = 2000000000;
    // Builds the server's present time backwards from the end: Offer(90000) has "fin" 2000000000
    // and "timestamp" 1999910000, which leaves 25 hours. Changing `left` alone describes the same
    // offer at another moment; changing `end` describes a new one.
    engine::Json Offer(int left, int end = kEnd) {
        return {{"promo", "true"}, {"fin", std::to_string(end)}, {"timestamp", std::to_string(end - left)}};
    }
    UI_Earlybird* offer() { return UI_Earlybird::Instance.get(); }
};

TEST_F(EarlybirdTest, TheOfferCountsDownWithAReminderADayBeforeItsEnd) {
    Load();
    testsupport::OpenLocalNotifications();
    struct Case {
        const char* name;
        int left;
        size_t reminders;
        std::string text;
    };
    const Case cases[] = {
        {"25 h", 90000, 1, ">1 " + T("JOUR_S")}, {"20 h", 72000, 0, "19:59:59"},  // one frame later
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = platform::NotificationController::Reminders().size();
        // Each case gets its own end time, so the second one is taken as a new offer and not as a
        // repeat of the first.
        offer()->CallbackGetServerPromo(Offer(c.left, kEnd + c.left));
        auto reminders = platform::NotificationController::Reminders();
        EXPECT_EQ(reminders.size() - before, c.reminders);
        if (c.reminders) {
            // The reminder is due 86400 s before the end: 90000 - 86400 = 3600 s from now. With
            // 72000 s left that moment has already passed, so the second case sets none.
            EXPECT_EQ(reminders.back().fireAt - engine::Time::unscaledTimeAsDouble, 3600);
        }
        engine::Engine::Step();
        EXPECT_TRUE(offer()->GameButtonEnabled());
        // Compares the beginning of the text only, so whatever follows the day count is left open.
        EXPECT_EQ(Text("UI_EarlybirdButton/Chrono").substr(0, c.text.size()), c.text);
    }
    EXPECT_EQ(SavesManager::GetSaveInt("s1", "earlybird_fin", 0, false), kEnd + 72000);
}

TEST_F(EarlybirdTest, RepliesThatDoNotOpenTheOffer) {
    Load();
    // "1" is not accepted as a running promotion, so even the end time is ignored. "TRUE" in the
    // next reply is accepted despite its capitals, but without a timestamp no remaining time can
    // be worked out and the button stays off.
    offer()->CallbackGetServerPromo({{"promo", "1"}, {"fin", "100"}, {"timestamp", "50"}});
    EXPECT_EQ(offer()->end, 0);
    offer()->CallbackGetServerPromo({{"promo", "TRUE"}, {"fin", "100"}});
    EXPECT_EQ(offer()->end, 100) << "the end is read";
    EXPECT_LE(offer()->timeRemaining, 0) << "but nothing else";
    engine::Engine::Step();
    EXPECT_FALSE(offer()->GameButtonEnabled());
}

TEST_F(EarlybirdTest, ABoughtOfferStaysBoughtUntilANewEndTime) {
    Load();
    testsupport::OpenLocalNotifications();
    offer()->CallbackGetServerPromo(Offer(90000));
    engine::Engine::Step();
    ASSERT_TRUE(offer()->GameButtonEnabled());
    engine::Messenger::Broadcast<std::string, int32_t>(Banque::PURCHASE_COMPLETE, "app.earlybird", 0);
    engine::Engine::Step();
    EXPECT_FALSE(offer()->GameButtonEnabled());
    // Counted after the purchase, so the comparison below covers just what the repeated reply
    // does.
    const size_t reminders = platform::NotificationController::Reminders().size();

    // The timestamp differs but the end is the same, and the end is what identifies an offer. The
    // purchase therefore still counts, until the next reply brings another end time.
    offer()->CallbackGetServerPromo(Offer(100000));  // the same offer again
    engine::Engine::Step();
    EXPECT_TRUE(offer()->AlreadyBought());
    EXPECT_FALSE(offer()->GameButtonEnabled());
    EXPECT_EQ(platform::NotificationController::Reminders().size(), reminders) << "nothing scheduled";

    offer()->CallbackGetServerPromo(Offer(90000, kEnd + 100000));  // a new one
    engine::Engine::Step();
    EXPECT_FALSE(offer()->AlreadyBought());
    EXPECT_TRUE(offer()->GameButtonEnabled());
}

TEST_F(EarlybirdTest, EachReplyCarryingTheSameOfferKeepsItsReminderAndANewEndReplacesIt) {
    Load();
    testsupport::OpenLocalNotifications();
    using Controller = platform::NotificationController;
    int set = 0;
    int cancelled = 0;
    // Every change other than a cancellation counts as a set, so a reminder that was rescheduled
    // by each reply would show up here even if it was not cancelled first.
    Controller::SetListener([&](Controller::Change change, const Controller::Reminder&) {
        ++(change == Controller::Change::Cancelled ? cancelled : set);
    });
    for (int reply = 0; reply < 5; ++reply) {  // the game server sends it with every reply
        // The time left shrinks by a second per reply while the end stays put, as it does when one
        // offer is repeated over time.
        offer()->CallbackGetServerPromo(Offer(90000 - reply));
        engine::Engine::Step();
    }
    EXPECT_EQ(set, 1);
    EXPECT_EQ(cancelled, 0);

    offer()->CallbackGetServerPromo(Offer(100000, kEnd + 10000));
    engine::Engine::Step();
    EXPECT_EQ(set, 2);
    EXPECT_EQ(cancelled, 1) << "the old end's reminder";
    // The listener refers to the two local counters, so it has to go before the test returns; a
    // later change would otherwise write to variables that no longer exist.
    Controller::SetListener(nullptr);
}

// ----- Free pack

class FreeBuyTest : public ShopFixture {
protected:
    // Stays null in a test that does not call Serve(), which then runs without a server to answer
    // it.
    std::shared_ptr<gameserver::GameServer> server;
    // The server gets the same key as the client so that both can read each other's messages. It
    // is called before Load(), so the scene starts with the right host.
    void Serve() {
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
    }
};

TEST_F(FreeBuyTest, AGrantedPackShowsThePopupAndThePaidRowsAtOnce) {
    Serve();
    Load();
    // The offer has to be set on both sides: here the server is told to grant the pack, and the
    // reply below makes the client show it.
    server->Shop().SetFreePack(true);
    Config::GetInstance()->CallbackFreeBuy({{"freebuy", "0"}});
    energy()->OpenShop();
    ASSERT_TRUE(Go("UI_Shop/FreePack")->activeSelf());
    Press("UI_Shop/FreePack/Claim");
    // The answer takes an unknown number of frames to arrive, so the test steps until the popup
    // shows instead of counting them.
    ASSERT_TRUE(StepFramesUntil([&] { return bought()->DisplayState() == State::SHOWN; }));
    EXPECT_FALSE(Config::GetInstance()->FreeBuy);
    EXPECT_TRUE(Go("UI_Shop/Rows")->activeSelf());
    EXPECT_FALSE(Go("UI_Shop/FreePack")->activeSelf());

    // The FreePack panel is hidden by now, so the handler is called directly, as a late second
    // click would do. The client no longer offers the pack, and the alert's text tells the player
    // it was already taken.
    Go("UI_Shop/FreePack/Claim")->GetComponent<freeBuy>()->OnClick();  // a second claim
    ASSERT_TRUE(StepFramesUntil([&] { return UI_Alert::Instance()->DisplayState() == State::SHOWN; }));
    EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, T("PURCHASE_FREE_ALLREADY"));
}

TEST_F(FreeBuyTest, ARequestErrorOffersToReload) {
    Load();  // offline: refused
    // The handler does not need the pack to be on offer, so calling it directly is enough to send
    // the request that fails.
    Go("UI_Shop/FreePack/Claim")->GetComponent<freeBuy>()->OnClick();
    ASSERT_TRUE(StepFramesUntil([&] { return UI_Alert::Instance()->DisplayState() == State::SHOWN; }));
    EXPECT_EQ(UI_Alert::Instance()->_mainTextLabel->text, T("ERROR_CONNEXION_SERVER"));
}
