// The overlays laid over the story as the terminal shows them.
#include <gtest/gtest.h>

#include <sstream>

#include "../story/DialogueFixture.h"
#include "AdsSupport.h"
#include "InProcessGameServer.h"
#include "app/TerminalPresenter.h"
#include "economy/BanquePopup.h"
#include "economy/UI_Earlybird.h"
#include "economy/UI_Shop.h"
#include "economy/UI_VideoEveryXHours.h"
#include "framework/i18n.h"
#include "player/Energie.h"
#include "scenes/ShopScreens.h"
#include "scenes/SpriteTemplates.h"
#include "story/UI_EndGame.h"
#include "story/UI_NewChapter.h"
#include "story/UI_Rater.h"
#include "story/UI_UnlockedImage.h"
#include "ui/screens/UI_GDPRConsentPopup.h"
#include "ui/screens/UI_Settings.h"
#include "ui/screens/UI_ZoomImage.h"
#include "ui/toolkit/PanelLoader.h"
#include "ui/toolkit/UI_Alert.h"

using quendal::TerminalPresenter;
using State = KorvUI::DisplayStateAttribute;

namespace {
std::string T(const std::string& key) {
    return i18n::GetInstance()->getTranslation(key);
}
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}
}  // namespace

class OverlayPresenter : public DialogueFixture {
protected:
    void SetUp() override {
        DialogueFixture::SetUp();
        // The story is already on screen: its first screen has hidden the loading panel.
        Seam()._firstPhraseSession = false;
        PanelLoader::GetInstance()->hide();
    }
    std::string Frame(double dt = 0.05) {
        out.str("");
        engine::Engine::Step(dt);
        presenter.Present();
        return out.str();
    }
    std::string Seconds(double seconds) {
        std::string all;
        for (double t = 0; t < seconds; t += 0.05) all += Frame();
        return all;
    }
    // The shop the game builds, open over a story line, with its one free-video widget.
    UI_VideoEveryXHours* OpenTheShopsVideo() {
        engine::GameObject::Create("Energie")->AddComponent<Energie>();
        scenes::BuildShopScreens();
        engine::Engine::Step();
        Play(1, {{"text", "The sun climbs."}});
        Frame();
        UI_Shop::Instance->Show();
        auto videos = engine::GameObject::FindObjectsOfType<UI_VideoEveryXHours>(true);
        EXPECT_EQ(videos.size(), 1u);
        return videos.empty() ? nullptr : videos.front();
    }
    std::ostringstream out;
    TerminalPresenter presenter{out, false};
};

TEST_F(OverlayPresenter, GainedImageCardIsListedOnceWholeWithItsZoomAndCloseButtons) {
    scenes::RegisterSpriteTemplates("GAIN");  // the sample story's collectibles
    // A screen on the stage before the card's (the first after a load is staged under its card).
    Play(1, {{"text", "Dawn."}});
    Seconds(1);
    StageCalls::_calls.clear();
    Play(2, {{"text", "The sun climbs."}, {"imagegain", "gain_harbour_dawn"}});
    // The close button comes in after the card's animation: the card waits for it, and a line
    // typed meanwhile waits too (an empty one would open the zoom, the card's only control).
    std::string shown = Frame();
    EXPECT_EQ(shown.find(T("IMAGE_UNLOCKED")), std::string::npos) << shown;
    EXPECT_FALSE(TerminalPresenter::AcceptsInput(TerminalPresenter::Parse("")));
    shown += Seconds(1.2);
    const std::string card = "== " + T("IMAGE_UNLOCKED") +
                             " ==\n[image: " + T("TITLE_IMAGE_gain_harbour_dawn") + "]\n  [1] " +
                             T("IMAGE_ZOOM") + "\n  [2] " + T("CLOSE") + "\n";
    EXPECT_NE(shown.find(card), std::string::npos) << shown;
    EXPECT_EQ(shown.find(T("IMAGE_UNLOCKED")), shown.rfind(T("IMAGE_UNLOCKED"))) << "listed once:\n" << shown;
    EXPECT_TRUE(TerminalPresenter::AcceptsInput(TerminalPresenter::Parse("2")));

    out.str("");
    presenter.Handle("1");
    shown = Frame();
    // The viewer covers the card from its first listing: its Close is [1] at once.
    EXPECT_NE(shown.find("  [1] " + T("CLOSE") + "\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("[3]"), std::string::npos) << shown;
    presenter.Handle("1");  // the viewer, on top: its Close, then its Share
    Frame();
    EXPECT_EQ(UI_ZoomImage::Instance()->DisplayState(), State::HIDDEN);
    presenter.Handle("2");
    Frame();
    EXPECT_EQ(UI_UnlockedImage::Instance()->DisplayState(), State::HIDDEN);
    EXPECT_TRUE(StageCalls::_calls.empty());
    Seconds(0.6);
    EXPECT_FALSE(StageCalls::_calls.empty()) << "the screen went on after the card";
}

TEST_F(OverlayPresenter, CardsAndPromptsShowTheirTextsAndButtons) {
    Build(engine::Json{{"s0", {{"sl", {2, 1}}, {"pg", {{50, 0}, {0}}}}}});
    UI_NewChapter::Instance()->SetChapter(3);
    struct Case {
        KorvUI* screen;
        std::string block;
    } cases[] = {
        {UI_NewChapter::Instance(),
         "== " + T("SAISON") + " 2 " + T("CHAPTER") + " 1 ==\n  [1] " + T("CHAPTER_CONTINUE") + "\n"},
        {UI_EndGame::Instance(), T("END_GAME_TEXT") + "\n  [1] " + T("OK") + "\n"},
        {UI_Rater::Instance(),
         T("RATER_TEXT") + "\n  [1] " + T("RATER_RATE") + "\n  [2] " + T("RATER_LATER") + "\n"},
    };
    for (const auto& c : cases) {
        c.screen->Show();
        std::string shown = Frame();
        EXPECT_NE(shown.find(c.block), std::string::npos) << shown;
        presenter.Handle(c.screen == UI_Rater::Instance() ? "2" : "");
        EXPECT_EQ(c.screen->DisplayState(), State::HIDDEN) << c.block;
        Frame();
    }
}

// A running countdown is shown as its screen is listed, not listed again at each tick (the
// early-bird offer's button beside the header).
TEST_F(OverlayPresenter, ACountdownDoesNotListItsScreenAgainAtEachTick) {
    engine::GameObject::Create("Energie")->AddComponent<Energie>();
    scenes::BuildShopScreens();
    engine::Engine::Step();
    Play(1, {{"text", "The sun climbs."}});
    UI_Earlybird* offer = UI_Earlybird::Instance.get();
    ASSERT_NE(offer, nullptr);
    offer->timeRemaining = 3000;
    std::string shown = Seconds(4);
    EXPECT_EQ(Count(shown, T("EARLYBIRD_BUTTON")), 1u) << shown;
}

// The shop's free-video countdown ticks inside the shop: the shop is listed once, not at each tick.
TEST_F(OverlayPresenter, TheShopsVideoCountdownDoesNotListTheShopAgainAtEachTick) {
    UI_VideoEveryXHours* video = OpenTheShopsVideo();
    ASSERT_TRUE(video);
    // As a state reply with a wait would (no server answers here): the widget up, its clock running.
    video->Show();
    video->timer->SetSec(3000);
    video->timer->Go();
    std::string shown = Seconds(4);
    EXPECT_EQ(Count(shown, "] Buy\n"), 8u) << shown;
    EXPECT_EQ(Count(shown, "] " + T("OUI") + "\n"), 1u) << "the video's block, listed once: " << shown;
    EXPECT_EQ(Count(shown, "49:5"), 1u) << "the countdown as it was listed, not each second after: " << shown;
}

// The video offer's button is greyed until its state is answered and the check after the reply
// lights it: the shop is listed once, with the button as the player can press it.
TEST_F(OverlayPresenter, TheShopIsListedOnceItsVideoOffersStateHasCome) {
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    settings->host = server->BaseUrl();
    SavesManager::Instance()->_currentSaveId = server->Saves().Issue();
    testsupport::StartLinkedAdsService();
    engine::GameObject::Create("Energie")->AddComponent<Energie>();
    scenes::BuildShopScreens();
    engine::Engine::Step();
    Play(1, {{"text", "The sun climbs."}});
    Seconds(1);
    BanquePopup::GetInstance()->Open();
    const std::string shown = Seconds(3);
    EXPECT_EQ(Count(shown, "] " + T("OUI") + " ("), 0u) << shown;
    EXPECT_EQ(Count(shown, "] " + T("OUI") + "\n"), 1u) << shown;
    EXPECT_EQ(Count(shown, "] Buy\n"), 8u) << "the shop listed once: " << shown;
}

// A claimed reward starts the next wait: the countdown comes back with that wait, never with the
// "00:00" the ended one left in its label.
TEST_F(OverlayPresenter, TheShopsVideoCountdownNeverListsAZeroItWasNotGivenAfterAClaim) {
    UI_VideoEveryXHours* video = OpenTheShopsVideo();
    ASSERT_TRUE(video);
    video->Show();
    // A video ready now: the countdown ends at once and hides.
    video->UpdateUI(engine::Json{{"rv_xh_gain", "20"}, {"rv_xh_sec", "0"}});
    std::string shown = Seconds(1);
    // The claim's reply, as after a watched video: the next one in four hours.
    video->UpdateUI(engine::Json{{"rv_xh_gain", "20"}, {"rv_xh_sec", "14400"}});
    ASSERT_TRUE(video->timer->gameObject()->activeSelf());
    EXPECT_NE(video->timer->_label->text, "00:00");
    out.str("");
    presenter.Present();  // the same moment, before the countdown's first refresh
    shown += out.str() + Seconds(2);
    EXPECT_EQ(Count(shown, "00:00"), 0u) << shown;
    EXPECT_EQ(video->timer->_label->text.substr(0, 5), "03:59");
}

// The next wait's countdown comes in while the reward's alert covers the shop: it is said with
// its offer once the alert closes, not alone beneath it.
TEST_F(OverlayPresenter, ACountdownComingUnderAnAlertIsListedWithItsOfferOnceTheAlertCloses) {
    UI_VideoEveryXHours* video = OpenTheShopsVideo();
    ASSERT_TRUE(video);
    video->Show();
    video->UpdateUI(engine::Json{{"rv_xh_gain", "20"}, {"rv_xh_sec", "0"}});
    Seconds(1);
    UI_Alert::Instance()->Display(nullptr, "You earned 20 energy!");
    Seconds(1);
    video->UpdateUI(engine::Json{{"rv_xh_gain", "20"}, {"rv_xh_sec", "14400"}});
    const std::string covered = Seconds(1);
    EXPECT_EQ(Count(covered, "03:59"), 0u) << covered;
    UI_Alert::Instance()->Hide();
    const std::string back = Seconds(1);
    EXPECT_EQ(Count(back, "03:59"), 1u) << back;
    EXPECT_LT(back.find("] " + T("OUI")), back.find("03:59")) << "with its offer: " << back;
}

// The energy header waits for the server's first figures: no "Energy: 0/0 +0" before them.
TEST_F(OverlayPresenter, TheEnergyHeaderIsListedOnceTheServersFiguresCome) {
    Energie* energy = engine::GameObject::Create("Energie")->AddComponent<Energie>();
    scenes::BuildShopScreens();
    engine::Engine::Step();
    Play(1, {{"text", "The sun climbs."}});
    std::string shown = Seconds(2);
    EXPECT_EQ(shown.find("Energy:"), std::string::npos) << shown;
    energy->SetMaxEnergy(20);
    energy->DisplayNRJ(19, 0);
    shown = Seconds(4);
    EXPECT_EQ(Count(shown, "Energy: 19/20 +0"), 1u) << shown;
}

// The header's Shop answers to one key whatever the screens number before it: a choice's two
// buttons, then none, and the header is said again only as its figures change. Covered by the
// shop it opens, the key is not taken; the shop lists each tier on a line of its own, in its place
// above the footer's buttons.
TEST_F(OverlayPresenter, TheHeadersShopKeepsItsKeyAndTheShopListsATierALine) {
    Energie* energy = engine::GameObject::Create("Energie")->AddComponent<Energie>();
    scenes::BuildShopScreens();
    engine::Engine::Step();
    energy->SetMaxEnergy(20);
    energy->DisplayNRJ(19, 0);
    engine::Json second = Row(2, {{"text", "Run"}, {"next", "9"}});
    story->ParseDictionary(Reply(1, Row(1, {{"text", "Hide"}}), &second, 2));
    std::string shown = Seconds(2);
    EXPECT_NE(shown.find("  [1] Hide\n  [2] Run\n"), std::string::npos) << shown;
    Play(3, {{"text", "The sun climbs."}});
    shown += Seconds(2);
    EXPECT_EQ(Count(shown, "Energy: 19/20 +0  [s] Shop\n"), 1u) << shown;
    EXPECT_EQ(shown.find("] Shop"), shown.find("[s] Shop") + 2) << "no number of its own:\n" << shown;
    EXPECT_TRUE(TerminalPresenter::AcceptsInput(TerminalPresenter::Parse("s")));
    EXPECT_EQ(TerminalPresenter::Parse("s").action, TerminalPresenter::Action::Key);

    out.str("");
    EXPECT_TRUE(presenter.Handle("s"));
    EXPECT_EQ(out.str(), "");
    shown = Seconds(2);
    ASSERT_EQ(UI_Shop::Instance->DisplayState(), State::SHOWN) << shown;
    const size_t shop = shown.find("== " + T("SHOP_TITLE") + " ==\n");
    ASSERT_NE(shop, std::string::npos) << shown;
    EXPECT_FALSE(TerminalPresenter::AcceptsInput(TerminalPresenter::Parse("s"))) << "covered by the shop";
    out.str("");
    presenter.Handle("s");
    EXPECT_EQ(out.str(), "(no button s)\n");
    // Each tier on its line (its Buy alone: no server sent the tiers here), in its place before
    // the footer; covered by the alert that no server answers.
    std::string rows = "== " + T("SHOP_TITLE") + " ==\n19/20\n+0\n";
    for (int tier = 1; tier <= 8; ++tier) rows += "  [-] " + T("SHOP_BUY") + "\n";
    EXPECT_EQ(shown.find(rows + "  [-] " + T("SHOP_RESTORE") + "\n  [-] " + T("CLOSE") + "\n"), shop)
        << shown;
}

// The settings' copy of the consent popup: its details panel, open, takes the switches beneath it
// out of reach, as on the home screen.
TEST_F(OverlayPresenter, TheSettingsConsentDetailsCoverItsSwitches) {
    Play(1, {{"text", "The sun climbs."}});
    Frame();
    UI_Settings::Instance()->Show();
    auto popups = engine::GameObject::FindObjectsOfType<UI_GDPRConsentPopup>(true);
    ASSERT_EQ(popups.size(), 1u);
    popups.front()->Show();
    Seconds(1);
    auto numberOf = [](const std::string& label) {
        int n = 0;
        for (const auto& view : TerminalPresenter::Collect())
            for (const auto& control : view.controls) {
                const std::string& caption = control.label;
                if (view.covered) continue;
                ++n;
                if (caption == label) return n;
            }
        return 0;
    };
    const std::string tracking = "[x] " + T("GDPR_TRACKING");
    ASSERT_GT(numberOf(tracking), 0) << out.str();
    const int more = numberOf(T("GDPR_MORE_INFOS"));
    ASSERT_GT(more, 0) << out.str();
    presenter.Handle(std::to_string(more));
    Seconds(1);
    EXPECT_EQ(numberOf(tracking), 0) << out.str();
    EXPECT_EQ(numberOf("[x] " + T("GDPR_MARKETING")), 0) << out.str();
    EXPECT_GT(numberOf("OK"), 0) << out.str();
}
