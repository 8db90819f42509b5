// The card mini-game in the story scene's build against the in-process game server: seeded
// games, the first pick always good, the bad card gone from the third game, the prize doubled
// only by a granted video, refusals, the cancelled hide and an even shuffle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "AdsSupport.h"
#include "GameTest.h"
#include "InProcessGameServer.h"
#include "RewardPoll.h"
#include "economy/MiniGame.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Prefab.h"
#include "engine/Random.h"
#include "framework/Config.h"
#include "framework/i18n.h"
#include "platform/ads/AdMediation.h"
#include "player/Energie.h"
#include "player/SavesManager.h"
#include "scenes/AdScreens.h"
#include "scenes/GlobalPopups.h"
#include "server/GetTimeStamp.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/UI_Alert.h"
#include "ui/toolkit/UI_Confirm.h"

using engine::Engine;
using platform::AdMediation;
using State = KorvUI::DisplayStateAttribute;

namespace {
// Tests read the game's own fields (Slots, SlotsAvailable, PlayerMustChoose, turnNumber) to decide
// which card to pick, so they hold wherever the shuffle puts the bad card. The helpers build on
// each other: Open shows the panel, StartRound deals, and only then may Pick or PlayUpTo be
// called.
class MiniGameTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The server is started with the key from the test's settings, and its address is stored
        // before the scene loads, so whatever the scene sends goes to this server.
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
        // Gives a lost round a clip to play; the test of two lost games counts the one-shots on
        // the UI sound source.
        engine::Prefab::Register("Sounds/minigame_lose", [](engine::Transform* parent) {
            auto* go = engine::GameObject::Create("minigame_lose", parent);
            go->AddComponent<engine::AudioSource>()->clip =
                std::make_shared<engine::AudioClip>(engine::AudioClip{"minigame_lose", 1});
            return go;
        });
        engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            engine::GameObject::Create("Config")->AddComponent<Config>();
            engine::GameObject::Create("Energie")->AddComponent<Energie>();
            auto* dialogue = engine::GameObject::Create("DialogueCanvas");
            testsupport::BuildLinkedAdsService();
            scenes::BuildAdScreens({dialogue});
        });
        engine::SceneManager::LoadSceneImmediate("Main");
        Engine::Step();
        // The server grants one game a day per save, so each test begins on a newly issued save,
        // and loops that open the game again issue another.
        SavesManager::Instance()->_currentSaveId = server->Saves().Issue();
        game = MiniGame::Instance.get();
        // Five is also written into the tests as a count and a modulus, so another number of cards
        // has to stop here.
        ASSERT_TRUE(game && game->CardSlots.size() == 5u && UI_Alert::Instance() && UI_Confirm::Instance());
        // Seeded after the scene is loaded, so numbers drawn while it is built cannot change the
        // deal.
        engine::Random::InitState(7);
    }

    // Launching asks the server first, so the panel only appears some frames later. The extra 0.6
    // s runs past the half second after which the story UI is hidden.
    void Open() {
        game->LaunchGame();
        ASSERT_TRUE(StepFramesUntil([&] { return game->Panel->DisplayState() == State::SHOWN; }));
        Engine::StepSeconds(0.6);
    }
    // Goes through the real button, then waits out the dealing and shuffling; a pick made before
    // PlayerMustChoose is set would not count.
    void StartRound() {
        ASSERT_TRUE(game->StartBtn->activeInHierarchy());
        ASSERT_TRUE(game->StartBtn->GetComponent<engine::Button>()->Press());
        ASSERT_TRUE(StepFramesUntil([&] { return game->PlayerMustChoose; }));
    }
    // Calls the game directly instead of pressing the card. The small margin over the fade time
    // lets the card finish turning, so the offer or alert it leads to is up on return.
    void Pick(int card) {
        game->Choose(card);
        Engine::StepSeconds(game->FadeCardTime + 0.05);
    }
    // The bad card is the one false entry in Slots. Returns -1 when there is none, as in the game
    // that follows two losses.
    int Bad() const {
        auto it = std::find(game->Slots.begin(), game->Slots.end(), false);
        return it == game->Slots.end() ? -1 : static_cast<int>(it - game->Slots.begin());
    }
    // The lowest card that is good and not yet picked, or -1 when none is left. With card 0 picked
    // and card 1 bad, it gives 2.
    int NextGood() const {
        for (size_t i = 0; i < game->Slots.size(); ++i)
            if (game->Slots[i] && game->SlotsAvailable[i]) return static_cast<int>(i);
        return -1;
    }
    bool AlertShown() const { return UI_Alert::Instance()->DisplayState() == State::SHOWN; }
    bool ConfirmShown() const { return UI_Confirm::Instance()->DisplayState() == State::SHOWN; }
    std::string AlertText() const { return UI_Alert::Instance()->_mainTextLabel->text; }
    // "turnNumber nrj_win" of each prize report the server received.
    std::vector<std::string> Saves() const {
        // Kept in order of arrival. A report without one of the two fields still gets an entry,
        // with that part empty, so it fails the comparison instead of going unnoticed.
        std::vector<std::string> out;
        for (const auto& r : server->Requests())
            if (r.action == "saveMiniGame") {
                std::string turns;
                std::string win;
                for (const auto& [k, v] : r.fields) {
                    if (k == "turnNumber") turns = v;
                    if (k == "nrj_win") win = v;
                }
                out.push_back(turns + " " + win);
            }
        return out;
    }
    // Picks good cards, playing on, until `prize` is offered.
    void PlayUpTo(int prize) {
        // Picks the bad card on purpose when there is one, so the game has to move it away.
        // Without a bad card, Bad() is -1 and the first good card is taken instead.
        Pick(Bad() >= 0 ? Bad() : NextGood());  // the first pick is good whatever it is
        // GainPerTurn is 10 and each further turn adds 2 to turnNumber, so the offers run 2 x 10 =
        // 20, then 40, then 60. For a prize of 40 the loop refuses once and picks once more.
        while (game->turnNumber * game->GainPerTurn < prize) {
            ASSERT_TRUE(ConfirmShown());
            UI_Confirm::Instance()->No();  // play on
            Pick(NextGood());
        }
        ASSERT_TRUE(ConfirmShown());
    }

    std::shared_ptr<gameserver::GameServer> server;
    MiniGame* game = nullptr;
};
}  // namespace

TEST_F(MiniGameTest, FiveCardsOfferTwentyFortySixtyAndAFullFindWinsAHundred) {
    AdMediation::SetRewardedFill(false);  // no video: the prize goes as it stands
    auto* dialogue = engine::GameObject::Find("DialogueCanvas");
    Open();
    EXPECT_FALSE(dialogue->activeSelf()) << "the story UI steps aside half a second after opening";
    StartRound();
    // The counter already stands at 2 before the first pick, which makes the first offer 20.
    EXPECT_EQ(game->turnNumber, 2);
    // Has to be read before the pick, because the pick itself moves the bad card.
    const int bad = Bad();
    ASSERT_GE(bad, 0);
    Pick(bad);
    EXPECT_TRUE(game->Slots[static_cast<size_t>(bad)]) << "the first pick is always good";
    // The move wraps round: a bad card at place 4 goes to place 0.
    EXPECT_FALSE(game->Slots[static_cast<size_t>((bad + 1) % 5)]) << "the bad card moved on by one";
    for (int offered : {20, 40, 60}) {
        SCOPED_TRACE(offered);
        ASSERT_TRUE(ConfirmShown());
        EXPECT_EQ(game->turnNumber * game->GainPerTurn, offered);
        // The card is a good one still face down, so only the open offer can be the reason it is
        // ignored.
        game->Choose(NextGood());  // a tap while the offer is open is ignored
        EXPECT_FALSE(game->PlayerMustChoose);
        UI_Confirm::Instance()->No();
        // After the refusal of 60 this takes the fourth and last good card, which ends the game
        // with an alert instead of another offer.
        Pick(NextGood());
    }
    ASSERT_TRUE(AlertShown());
    EXPECT_NE(AlertText().find("100"), std::string::npos) << AlertText();
    UI_Alert::Instance()->Yes();
    EXPECT_EQ(game->Panel->DisplayState(), State::HIDDEN);
    EXPECT_TRUE(dialogue->activeSelf());
    // A full find shows two alerts. The OK of the first closes the panel; this second one follows
    // the report to the server, so the report must be recorded by now.
    ASSERT_TRUE(StepFramesUntil([&] { return AlertShown(); }));
    EXPECT_EQ(Saves(), std::vector<std::string>{"10 100"});
    EXPECT_NE(AlertText().find("100"), std::string::npos) << AlertText();
    // Read before the OK, since it is the OK that adds the prize to the energy shown.
    const int shown = Energie::GetInstance()->CurrentEnergy();
    UI_Alert::Instance()->Yes();
    EXPECT_EQ(Energie::GetInstance()->CurrentEnergy(), shown + 100);
    EXPECT_TRUE(BackButton::Instance->List.empty()) << "Close left the back-key stack";
}

TEST_F(MiniGameTest, ACardTakesATapOnlyWhileItMayBePicked) {
    AdMediation::SetRewardedFill(false);
    // Reads the buttons in card order, so a failure shows which card is wrong.
    auto live = [&] {
        std::vector<bool> cards;
        for (auto& card : game->CardSlots)
            cards.push_back(card->GetComponent<engine::Button>()->interactable);
        return cards;
    };
    const std::vector<bool> none(5, false);
    Open();
    EXPECT_EQ(live(), none) << "before the round";
    ASSERT_TRUE(game->StartBtn->GetComponent<engine::Button>()->Press());
    // A single frame stops in the middle of the deal; StartRound would have waited until the cards
    // were live and missed this state.
    Engine::Step();
    EXPECT_EQ(live(), none) << "while the cards are dealt and shuffled";
    ASSERT_TRUE(StepFramesUntil([&] { return game->PlayerMustChoose; }));
    EXPECT_EQ(live(), std::vector<bool>(5, true));
    // Pick would wait for the card to finish turning, so the choice and the wait are made
    // separately here, with the check in between. As a first pick, card 1 is good and leads to an
    // offer.
    game->Choose(1);
    EXPECT_EQ(live(), none) << "while the pick turns over";
    Engine::StepSeconds(game->FadeCardTime + 0.05);
    ASSERT_TRUE(ConfirmShown());
    UI_Confirm::Instance()->No();  // play on
    EXPECT_EQ(live(), (std::vector<bool>{true, false, true, true, true})) << "the picked card stays face up";
}

TEST_F(MiniGameTest, TwoLostGamesLeaveAThirdWithoutABadCard) {
    AdMediation::SetRewardedFill(false);
    Open();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        StartRound();
        // A first pick never loses, so each round needs a good card before the bad one can end it.
        Pick(NextGood());
        UI_Confirm::Instance()->No();
        Pick(Bad());
        ASSERT_TRUE(AlertShown());
        EXPECT_EQ(AlertText(), i18n::Translate("MINIGAME_STEP_LOSE"));
        auto* ui = engine::GameObject::Find("Sounds")->transform()->Find("Sound_ui");
        // One sound per lost round: 1 after the first, 2 after the second.
        EXPECT_EQ(ui->gameObject()->GetComponent<engine::AudioSource>()->oneShots.size(),
                  static_cast<size_t>(round + 1));
        // The OK after a loss resets the turn but leaves the panel open, which is why the next
        // round starts without another Open().
        UI_Alert::Instance()->Yes();
        EXPECT_EQ(game->turnNumber, 0);
    }
    EXPECT_EQ(game->maxTryBeforeWin, 0);
    StartRound();
    EXPECT_EQ(Bad(), -1);
    PlayUpTo(60);
    UI_Confirm::Instance()->No();
    Pick(NextGood());
    ASSERT_TRUE(AlertShown());
    EXPECT_NE(AlertText().find("100"), std::string::npos);
    // The winning alert is still unanswered here, so the third game has not reported its prize
    // either.
    EXPECT_TRUE(Saves().empty()) << "no server call for a lost round";
}

TEST_F(MiniGameTest, TakingFortyIsDoubledOnlyByAGrantedVideo) {
    // A granted video doubles both reported numbers, 4 40 becoming 8 80. The tracker's last line
    // names the doubled 80 even when the video is closed early and 40 is saved. An empty
    // `finished` skips the tracker checks, and without a video the outcome plays no part.
    struct Case {
        const char* name;
        bool fills;
        AdMediation::RewardedOutcome outcome;
        const char* reported;
        const char* finished;
    } const cases[] = {
        {"granted", true, AdMediation::RewardedOutcome::Granted, "8 80", "finished Minigame true 3 80"},
        {"closed early", true, AdMediation::RewardedOutcome::ClosedEarly, "4 40",
         "finished Minigame false 1 80"},
        {"no video", false, AdMediation::RewardedOutcome::Granted, "4 40", ""},
    };
    auto* tracker = testsupport::AttachAdTracker();
    AdsService::Instance->Init();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdMediation::SetRewardedFill(c.fills);
        AdMediation::SetRewardedOutcome(c.outcome);
        // Saves() reads the whole request list and the tracker checks look at the first and last
        // report, so leftovers from the case before would be taken for this one's.
        tracker->reports.clear();
        server->ClearRequests();
        SavesManager::Instance()->_currentSaveId = server->Saves().Issue();
        // Waits out the ad's loading time, so that availability reflects the fill just set.
        Engine::StepSeconds(AdMediation::DefaultLoadSeconds + 0.1);
        ASSERT_EQ(AdsService::Instance->IsRewardingVideoAvailable(), c.fills);
        Open();
        StartRound();
        PlayUpTo(40);
        UI_Confirm::Instance()->Yes();  // take it
        EXPECT_EQ(game->Panel->DisplayState(), State::HIDDEN) << "closed while the offer is up";
        // Taking the prize brings up a second question, whether to watch a video, only if one is
        // available; otherwise the prize is reported straight away.
        EXPECT_EQ(ConfirmShown(), c.fills);
        if (c.fills) UI_Confirm::Instance()->Yes();  // watch
        ASSERT_TRUE(StepFramesUntil([&] { return !Saves().empty(); }, 600));
        EXPECT_EQ(Saves(), std::vector<std::string>{c.reported});
        if (*c.finished) {
            EXPECT_EQ(tracker->reports.front(), "ad Minigame true");
            EXPECT_EQ(tracker->reports.back(), c.finished);
        }
        ASSERT_TRUE(StepFramesUntil([&] { return AlertShown(); }));
        UI_Alert::Instance()->Yes();
    }
}

// The prize is on the server's figure from the save on: a poll that brings that figure before the
// prize alert's OK is not added to again, and one after the OK shows the number the OK did.
TEST_F(MiniGameTest, ThePrizeShowsOnceWhetherTheEnergyPollComesBeforeTheOkOrAfter) {
    AdMediation::SetRewardedFill(false);  // the prize as it stands
    Config::GetInstance()->Connected = true;
    auto* poll = GetTimeStamp::GetInstance();
    // The interval is far longer than the test runs, so no poll comes unasked; Poll() sets the
    // elapsed time beyond it, to 2e6, to have one sent at the next step.
    poll->secondesBetweenCheckServer = 1e6f;  // polled by hand below
    auto Poll = [&] {
        poll->elapseTime = 2e6f;
        ASSERT_TRUE(StepFramesUntil([&] {
            for (const auto& r : server->Requests())
                if (r.action == "ts_nrj") return true;
            return false;
        }));
        Engine::StepSeconds(0.1);  // its reply
        // Cleared so that the next Poll() waits for its own request and does not find this one.
        server->ClearRequests();
    };
    Energie* energy = Energie::GetInstance();
    testsupport::RewardPollCheck check(*energy, Poll);
    for (bool pollFirst : {true, false}) {
        SCOPED_TRACE(pollFirst ? "the poll before the OK" : "the poll after the OK");
        const std::string id = server->Saves().Issue();  // one game a day per save
        SavesManager::Instance()->_currentSaveId = id;
        server->Saves().SetEnergy(id, 16, 0);
        Poll();
        ASSERT_EQ(energy->CurrentEnergy(), 16);
        Open();
        StartRound();
        PlayUpTo(20);
        UI_Confirm::Instance()->Yes();  // take it
        ASSERT_TRUE(StepFramesUntil([&] { return AlertShown(); }));
        // The server already counts 16 + 20 = 36 before the OK. Adding the prize again on top of a
        // polled 36 would show 56.
        ASSERT_EQ(server->Saves().Get(id).energy, 36);
        check.AnswerAlert(pollFirst, 36);
    }
}

TEST_F(MiniGameTest, ARefusedCheckClearsTheBadgesAndLeavesTheBackKeyStack) {
    // Two badges, so that a count of 0 afterwards proves they are all cleared and not just one
    // taken off.
    game->AddNotification();
    game->AddNotification();
    EXPECT_EQ(game->GetNotificationsCount(), 2);
    server->Ads().SetSwitches("checkMiniGame", {.refuse = true, .drop = {}, .unreadable = {}});
    game->LaunchGame();
    ASSERT_TRUE(StepFramesUntil([&] { return AlertShown(); }));
    EXPECT_EQ(AlertText(), i18n::Translate("ERROR_MINIGAME_DEJA_JOUE"));
    EXPECT_EQ(game->GetNotificationsCount(), 0);
    EXPECT_EQ(game->Panel->DisplayState(), State::HIDDEN);
    UI_Alert::Instance()->Yes();
    EXPECT_TRUE(BackButton::Instance->List.empty());
}

TEST_F(MiniGameTest, ASaveReplyWithoutOrWithAnUnreadableGainShowsTheErrorOrNothing) {
    AdMediation::SetRewardedFill(false);
    // A reply lacking the gain raises the connection error, while one whose gain cannot be read
    // raises no alert.
    struct Case {
        const char* name;
        gameserver::AdBook::Switches switches;
        bool alert;
    } const cases[] = {
        {"no energie_minijeu", {.refuse = false, .drop = {"energie_minijeu"}, .unreadable = {}}, true},
        {"unreadable", {.refuse = false, .drop = {}, .unreadable = {"energie_minijeu"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->Ads().SetSwitches("saveMiniGame", c.switches);
        SavesManager::Instance()->_currentSaveId = server->Saves().Issue();
        server->ClearRequests();
        Open();
        StartRound();
        PlayUpTo(20);
        UI_Confirm::Instance()->Yes();
        ASSERT_TRUE(StepFramesUntil([&] { return !Saves().empty(); }));
        // A fixed number of frames for the reply to be handled: the unreadable case shows no
        // alert, so there is nothing to wait for.
        Engine::StepFrames(3);
        EXPECT_EQ(AlertShown(), c.alert);
        if (c.alert) {
            EXPECT_EQ(AlertText(), i18n::Translate("ERROR_CONNEXION_SERVER"));
            UI_Alert::Instance()->Yes();
        }
    }
}

TEST_F(MiniGameTest, ClosingCancelsThePendingHideAndTooFewCardsRefuseToStart) {
    auto* dialogue = engine::GameObject::Find("DialogueCanvas");
    game->LaunchGame();
    ASSERT_TRUE(StepFramesUntil([&] { return game->Panel->DisplayState() == State::SHOWN; }));
    // Closed as soon as the panel shows, before the half second is up; the full second stepped
    // next would bring the hide if it were still pending.
    game->Close();
    Engine::StepSeconds(1);
    EXPECT_TRUE(dialogue->activeSelf()) << "the hide of the closed opening never comes";

    game->CardSlots.resize(2);
    // Starts a turn directly with two cards, one below the minimum. The turn counter staying at 0
    // shows that it was refused before anything changed.
    game->Turn();
    EXPECT_TRUE(log.Contains("at least 3 cards are needed, 2 set"));
    EXPECT_EQ(game->turnNumber, 0);
}

TEST_F(MiniGameTest, EveryPlaceIsEquallyLikelyForTheBadCard) {
    engine::Random::InitState(11);
    std::array<int, 5> seen{};
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        // Each draw starts again with the bad card at place 0, so a shuffle that tends to leave
        // cards where they are would show up in the counts.
        std::vector<bool> slots{false, true, true, true, true};
        MiniGame::Shuffle(slots);
        ++seen[static_cast<size_t>(std::find(slots.begin(), slots.end(), false) - slots.begin())];
    }
    // Expects 4000 per place, give or take 400. Chance alone spreads a count by about 57, so only
    // a real bias fails.
    for (int count : seen) EXPECT_NEAR(count, draws / 5, draws / 50);
}

// In every language the offer says the prize it offers, and a lost round says how the game goes
// on: with the start button, which the loss leaves live for a new game at once.
TEST_F(MiniGameTest, EveryLanguageSaysThePrizeOfferedAndThatALostRoundStartsAgain) {
    AdMediation::SetRewardedFill(false);
    Open();
    for (const char* language : {"EN", "FR", "DE", "ES", "IT", "PT", "PL", "RU"}) {
        SCOPED_TRACE(language);
        i18n::GetInstance()->SetLocalLanguage(language);
        // Lost rounds use this count up. Left alone it would reach 0 within the eight languages,
        // and there would be no bad card left to lose with.
        game->maxTryBeforeWin = 2;  // a bad card in this game
        StartRound();
        Pick(Bad() >= 0 ? Bad() : NextGood());  // the first pick is good whatever it is
        ASSERT_TRUE(ConfirmShown());
        const std::string offer = UI_Confirm::Instance()->_mainTextLabel->text;
        EXPECT_NE(offer.find("20"), std::string::npos) << offer;
        // A remaining $x would mean the prize was never put into the translated text.
        EXPECT_EQ(offer.find("$x"), std::string::npos) << offer;
        UI_Confirm::Instance()->No();  // play on
        Pick(Bad());
        ASSERT_TRUE(AlertShown());
        // Translated in the language just set, so the alert has to quote the start label in that
        // same language.
        const std::string start = i18n::Translate("MINIGAME_START");
        EXPECT_NE(AlertText().find(start), std::string::npos) << AlertText() << " names no " << start;
        UI_Alert::Instance()->Yes();
        EXPECT_TRUE(game->StartBtn->activeInHierarchy()) << "a new game may start at once";
    }
}
