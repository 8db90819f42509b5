// The card mini-game as the terminal shows it: its title, the start button, then five numbered
// cards under the instruction line.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "../story/DialogueFixture.h"
#include "InProcessGameServer.h"
#include "app/TerminalPresenter.h"
#include "economy/MiniGame.h"
#include "framework/i18n.h"
#include "player/SavesManager.h"
#include "ui/toolkit/PanelLoader.h"

using quendal::TerminalPresenter;

namespace {
std::string T(const std::string& key) {
    return i18n::GetInstance()->getTranslation(key);
}

// The number the frame gives the button of that label.
std::string NumberOf(const std::string& frame, const std::string& label) {
    std::smatch m;
    if (std::regex_search(frame, m, std::regex("\\[([0-9]+)\\] " + label + "\n"))) return m[1];
    return "";
}
}  // namespace

class MiniGamePresenter : public DialogueFixture {
protected:
    void SetUp() override {
        DialogueFixture::SetUp();
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
        SavesManager::Instance()->_currentSaveId = server->Saves().Issue();
        // The game is opened from a story already on screen: its loading panel is gone.
        PanelLoader::GetInstance()->hide();
    }
    std::string Seconds(double seconds) {
        out.str("");
        for (double t = 0; t < seconds; t += 0.05) {
            engine::Engine::Step(0.05);
            presenter.Present();
        }
        return out.str();
    }
    std::shared_ptr<gameserver::GameServer> server;
    std::ostringstream out;
    TerminalPresenter presenter{out, false};
};

TEST_F(MiniGamePresenter, TheGameOpensOnItsStartButtonAndDealsFiveNumberedCards) {
    ASSERT_TRUE(MiniGame::Instance);
    MiniGame::Instance->LaunchGame();
    std::string shown = Seconds(1);
    EXPECT_NE(shown.find("== " + T("MINIGAME_TITLE") + " =="), std::string::npos) << shown;
    const std::string start = NumberOf(shown, T("MINIGAME_START"));
    ASSERT_FALSE(start.empty()) << shown;
    presenter.Handle(start);
    shown = Seconds(5);
    EXPECT_NE(shown.find(T("MINIGAME_CHOOSE")), std::string::npos) << shown;
    for (int card = 1; card <= 5; ++card)
        EXPECT_FALSE(NumberOf(shown, std::to_string(card)).empty()) << shown;
    EXPECT_TRUE(MiniGame::Instance->PlayerMustChoose);
    presenter.Handle(NumberOf(shown, "3"));
    Seconds(1);
    EXPECT_FALSE(MiniGame::Instance->SlotsAvailable[2]) << "the third card was picked";
}
