// The help screen and the support-ticket view as the terminal shows them.
#include <gtest/gtest.h>

#include <sstream>

#include "GameTest.h"
#include "InProcessGameServer.h"
#include "app/SupportSite.h"
#include "app/TerminalPresenter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "framework/LocationCheck.h"
#include "framework/i18n.h"
#include "platform/webview/WebView.h"
#include "scenes/GlobalPopups.h"
#include "scenes/ShopScreens.h"
#include "scenes/SupportScreens.h"
#include "tools/gameserver/GameServer.h"
#include "ui/screens/UI_Support.h"

using quendal::TerminalPresenter;

class SupportPresenter : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
        LocationCheck::_locationCountryCode = "FR";
        quendal::InstallSupportSite();
        engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            scenes::BuildSupportScreens();
        });
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
    }
    std::string Frames(int n = 3) {
        out.str("");
        for (int i = 0; i < n; ++i) {
            engine::Engine::Step();
            presenter.Present();
        }
        return out.str();
    }
    static std::string T(const std::string& key) { return i18n::GetInstance()->getTranslation(key); }
    std::shared_ptr<gameserver::GameServer> server;
    std::ostringstream out;
    TerminalPresenter presenter{out, false};
};

TEST_F(SupportPresenter, QuestionsAnswerThenTheTicketViewWithItsTextsLinksBackAndExit) {
    UI_Support::Instance->Show();
    std::string shown = Frames();
    EXPECT_NE(shown.find("== " + T("SUPPORT_FAQ_TITLE") + " ==\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  [2] How do I get more energy?\n"), std::string::npos) << shown;

    presenter.Handle("5");  // "A purchase did not arrive." (after the close button): contact
    shown = Frames();
    EXPECT_NE(shown.find("== " + T("SUPPORT_ANSWER_TITLE") + " ==\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("] " + T("SUPPORT_CONTACT") + "\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("] " + T("SUPPORT_SHOP") + "\n"), std::string::npos) << shown;

    auto contact = shown.substr(0, shown.find("] " + T("SUPPORT_CONTACT")));
    presenter.Handle(contact.substr(contact.rfind('[') + 1));
    shown = Frames();
    ASSERT_TRUE(platform::WebView::Current());
    EXPECT_TRUE(platform::WebView::Current()->Address().starts_with(
        "https://tickets.varnok.example/?hdktuid=quendal&country=FR&language=en&iap=false"))
        << platform::WebView::Current()->Address();
    // The page as a player reads it: its title, its text and its links by their captions, with
    // neither the address nor where a link goes.
    EXPECT_NE(shown.find("== Customer support: new ticket ==\nTell us what happened and we will answer by "
                         "e-mail.\n  [1] Send the ticket\n  [2] Send an empty ticket\n"
                         "  [3] Frequently asked questions\n  [4] Sign in with Facebook\n  [5] Terms of use\n"
                         "  [6] " +
                         T("SUPPORT_VIEW_BACK") + "\n  [7] " + T("SUPPORT_VIEW_EXIT") + "\n"),
              std::string::npos)
        << shown;
    for (const char* address : {"Address", "://", "hdktuid", "loadingpage"})
        EXPECT_EQ(shown.find(address), std::string::npos) << address << " in:\n" << shown;

    // Sending hands the site's result to the game, which shows no other page: the terminal says
    // what the site answered.
    for (auto [press, answer] :
         {std::pair{"1", "Your ticket was sent"}, {"2", "Please describe your problem"}}) {
        out.str("");
        presenter.Handle(press);
        EXPECT_EQ(out.str(), std::string("(the ticket site answered: ") + answer + ")\n");
        EXPECT_EQ(Frames().find("== Customer support: new ticket =="), std::string::npos) << "listed again";
    }
    presenter.Handle("3");
    shown = Frames();
    EXPECT_NE(shown.find("== Frequently asked questions ==\nEnergy refills by itself over time, up to your "
                         "maximum.\n  [1] Energy refills over time: more questions\n"),
              std::string::npos)
        << shown;
    presenter.Handle("4");  // the bar's Back: one page back
    shown = Frames();
    EXPECT_NE(shown.find("== Customer support: new ticket =="), std::string::npos) << shown;
    presenter.Handle("7");  // Exit
    Frames();
    EXPECT_FALSE(platform::WebView::Current());
    EXPECT_FALSE(engine::GameObject::Find("HDKTManager"));
}

TEST_F(SupportPresenter, WithTheMailModeContactShowsTheMailtoLine) {
    server->SetConfigValue("hdkt", "mail");
    std::ostringstream logged;
    TerminalPresenter withLog{logged, true};
    UI_Support::Instance->Show();
    Frames();
    presenter.Handle("5");
    std::string shown = Frames();
    auto contact = shown.substr(0, shown.find("] " + T("SUPPORT_CONTACT")));
    logged.str("");
    presenter.Handle(contact.substr(contact.rfind('[') + 1));
    Frames();
    EXPECT_NE(logged.str().find("[log] ContactUs: url: mailto:support@quendal.example?subject="),
              std::string::npos)
        << logged.str();
    EXPECT_FALSE(platform::WebView::Current());
}

// The answer panel covers the question list: while it is open only its own buttons are
// numbered, and closing it brings the list back.
TEST_F(SupportPresenter, AnOpenAnswerTakesTheQuestionsOutOfReach) {
    UI_Support::Instance->Show();
    Frames();
    presenter.Handle("5");  // "A purchase did not arrive.": contact and close
    std::string shown = Frames();
    EXPECT_NE(shown.find("== " + T("SUPPORT_ANSWER_TITLE") + " ==\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  [1] " + T("SUPPORT_CONTACT") + "\n  [2] " + T("CLOSE") + "\n"), std::string::npos)
        << "the answer's buttons come first:\n"
        << shown;

    presenter.Handle("3");  // no question there while the answer is open
    presenter.Handle("2");  // the answer's Close
    shown = Frames();
    EXPECT_NE(shown.find("  [3] I lost my progress.\n"), std::string::npos) << shown;
    ASSERT_TRUE(UI_Support::Instance->_panelReponse);
    EXPECT_NE(UI_Support::Instance->_panelReponse->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
    EXPECT_EQ(UI_Support::Instance->_pagesViewed, (std::vector<std::string>{"A purchase did not arrive."}));
}

// The back key while the ticket view is open walks the view's history and nothing else: the
// answer behind it stays open until the view has closed.
TEST_F(SupportPresenter, TheBackKeyInTheTicketViewLeavesTheAnswerBehindItOpen) {
    UI_Support::Instance->Show();
    Frames();
    presenter.Handle("5");
    Frames();
    presenter.Handle("1");  // Contact us
    Frames();
    presenter.Handle("3");  // the site's FAQ page
    Frames();
    ASSERT_TRUE(platform::WebView::Current());
    ASSERT_TRUE(UI_Support::Instance->_panelReponse);
    auto answerOpen = [] {
        return UI_Support::Instance->_panelReponse->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN;
    };

    presenter.Handle("b");
    std::string shown = Frames();
    EXPECT_NE(shown.find("== Customer support: new ticket =="), std::string::npos) << shown;
    EXPECT_TRUE(answerOpen()) << "one press, one step";

    presenter.Handle("b");  // back to the loading page: the view closes
    Frames();
    EXPECT_FALSE(platform::WebView::Current());
    EXPECT_TRUE(answerOpen()) << "the press closed the view only";

    presenter.Handle("b");
    Frames();
    EXPECT_FALSE(answerOpen());
    EXPECT_EQ(UI_Support::Instance->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN);
}

// An answer's shop covers the answer: its buttons lose their numbers while the shop is open, and
// the answer is listed again, numbered, once the shop closes.
class SupportShopPresenter : public SupportPresenter {
protected:
    void SetUp() override {
        SupportPresenter::SetUp();
        engine::SceneManager::RegisterScene("Main", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            scenes::BuildShopScreens();
            scenes::BuildSupportScreens();
        });
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
    }
};

TEST_F(SupportShopPresenter, TheShopAnAnswerOpensCoversItUntilItCloses) {
    UI_Support::Instance->Show();
    std::string shown = Frames();
    const size_t at = shown.find("] How do I get more energy?\n");
    ASSERT_NE(at, std::string::npos) << shown;
    const size_t open = shown.rfind('[', at) + 1;
    presenter.Handle(shown.substr(open, at - open));
    shown = Frames();
    const std::string answer = "  [1] " + T("SUPPORT_SHOP") + "\n  [2] " + T("CLOSE") + "\n";
    ASSERT_NE(shown.find(answer), std::string::npos) << shown;
    presenter.Handle("1");
    shown = Frames(60);
    for (const auto& view : TerminalPresenter::Collect()) {
        if (view.name != "UI_Support") continue;
        EXPECT_TRUE(view.covered) << view.Render();
    }
    presenter.Handle("b");  // the shop's close
    shown = Frames(60);
    EXPECT_NE(shown.find(answer), std::string::npos) << "the answer, listed again:\n" << shown;
    EXPECT_EQ(shown.find("Buy"), std::string::npos) << shown;
}
