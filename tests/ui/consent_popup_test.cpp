// The consent popup and the home screen's way out, alone and in the home scene as the terminal
// shows it.
#include <gtest/gtest.h>

#include "player/SavesManager.h"

#include <sstream>
#include <string>
#include <vector>

#include "GameTest.h"
#include "app/TerminalPresenter.h"
#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/Toggle.h"
#include "framework/GDPRService.h"
#include "framework/KorvPlatformMain.h"
#include "framework/MyPlayerPrefs.h"
#include "scenes/HomeScene.h"
#include "services/tracking/TrackingService.h"
#include "ui/screens/Accueil.h"
#include "ui/screens/UI_GDPRConsentPopup.h"

using namespace engine;
using Shown = KorvUI::DisplayStateAttribute;

namespace {
// Keeps the source of each popup display in order. Tests compare the whole list, so a report that
// is missing, doubled or given the wrong source fails.
struct DisplayRecorder : Tracker {
    std::vector<std::string> displays;
    void Init() override { SetAsInitialized(); }
    void TrackConsentPopupDisplay(bool fromSettings) override {
        displays.push_back(fromSettings ? "settings" : "start");
    }
};
}  // namespace

class ConsentPopup : public testsupport::GameTest {
protected:
    GDPRService* service = nullptr;
    UI_GDPRConsentPopup* popup = nullptr;
    DisplayRecorder* recorder = nullptr;
    int validations = 0;

    void SetUp() override {
        GameTest::SetUp();
        auto* tracking = GameObject::Create("TrackingService")->AddComponent<TrackingService>();
        recorder = GameObject::Create("Recorder")->AddComponent<DisplayRecorder>();
        // The list is replaced, not extended, which leaves the recorder as the one tracker the
        // service reports to.
        tracking->_trackersList = {recorder};
        service = GameObject::Create("GDPRService")->AddComponent<GDPRService>();
        // Counts validated answers. Flipping a switch does not raise this event, so the count
        // tells a stored consent from a mere change of toggle.
        service->OnNewGDPRSettingsEvent += [this](bool, bool) { ++validations; };
        auto* go = GameObject::Create("Popup");
        popup = go->AddComponent<UI_GDPRConsentPopup>();
        popup->_trackingToggle = GameObject::Create("Tracking", go->transform())->AddComponent<Toggle>();
        popup->_marketingToggle = GameObject::Create("Marketing", go->transform())->AddComponent<Toggle>();
        popup->_moreInfosUI = GameObject::Create("MoreInfos", go->transform())->AddComponent<KorvUI>();
        // With this wiring a Press on the toggle travels through the popup's click handler to the
        // service, and the tests never call the handler themselves.
        popup->_trackingToggle->onValueChanged += [this](bool) { popup->UIClick_SetTrackingConsent(); };
        popup->_marketingToggle->onValueChanged += [this](bool) { popup->UIClick_SetMarketingConsent(); };
        // One step lets the start hooks of the new components run before a test touches the popup.
        Engine::Step();
    }
};

TEST_F(ConsentPopup, ShowsTheServiceAnswersAndTheSwitchesWriteThem) {
    // Marketing is turned off while tracking keeps its default of on, so the two switches must
    // show different values and a mix-up between them would be seen.
    service->MarketingConsent = false;
    // The details are opened beforehand so that finding them hidden later proves that showing the
    // popup closed them.
    popup->_moreInfosUI->Show();
    popup->Show();
    EXPECT_TRUE(popup->_trackingToggle->isOn());
    EXPECT_FALSE(popup->_marketingToggle->isOn());
    EXPECT_EQ(popup->_moreInfosUI->DisplayState(), Shown::HIDDEN) << "opened at start: no details";
    EXPECT_EQ(recorder->displays, std::vector<std::string>{"start"});

    popup->_trackingToggle->Press();
    popup->_marketingToggle->Press();
    EXPECT_FALSE(service->TrackingConsent);
    EXPECT_TRUE(service->MarketingConsent);
    EXPECT_FALSE(MyPlayerPrefs::HasKey("GDPR:tracking")) << "only validation stores";
    popup->UIClick_ValidateConsent();
    EXPECT_EQ(validations, 1);
    // -1 is neither of the stored answers, so a missing key fails the check instead of passing for
    // a refusal.
    EXPECT_EQ(MyPlayerPrefs::GetInt("GDPR:tracking", -1), 0);
    EXPECT_EQ(MyPlayerPrefs::GetInt("GDPR:marketing", -1), 1);
    EXPECT_EQ(popup->DisplayState(), Shown::HIDDEN);
}

TEST_F(ConsentPopup, ClosingTheDetailsValidatesOnlyWhenOpenedFromTheSettings) {
    popup->Show();
    popup->UIClick_OnClickOnIWantMoreInfos();
    EXPECT_EQ(popup->_moreInfosUI->DisplayState(), Shown::SHOWN);
    popup->UIClick_OnClickOnCloseMoreInfos();
    EXPECT_EQ(popup->_moreInfosUI->DisplayState(), Shown::HIDDEN);
    EXPECT_EQ(popup->DisplayState(), Shown::SHOWN);
    EXPECT_EQ(validations, 0);
    popup->Hide();

    // The source has to be set before Show, which passes it on to the tracker. It also changes
    // what closing the details does: from the settings it validates and hides the popup, while
    // from the start it returns to the popup with nothing validated.
    popup->_sourceDisplay = UI_GDPRConsentPopup::SourceDisplay::SETTINGS;
    popup->Show();
    EXPECT_EQ(recorder->displays, (std::vector<std::string>{"start", "settings"}));
    popup->UIClick_OnClickOnIWantMoreInfos();
    popup->UIClick_OnClickOnCloseMoreInfos();
    EXPECT_EQ(validations, 1);
    EXPECT_EQ(popup->DisplayState(), Shown::HIDDEN);
}

class HomeScene : public testsupport::GameTest {
protected:
    std::ostringstream out;
    quendal::TerminalPresenter presenter{out, false, true, true};  // screens named by their objects

    void SetUp() override {
        GameTest::SetUp();
        SceneManager::RegisterScene("Home", scenes::BuildHomeStartUp);
        // An empty scene is enough here, since the test only checks that play makes it the active
        // one.
        SceneManager::RegisterScene("Main", [](Scene&) {});
        SceneManager::LoadSceneImmediate("Home");
    }
    // Empties the buffer first, so the text returned covers just these n frames. The presenter
    // runs after every step, because a screen that comes and goes between two steps further apart
    // would not be printed.
    std::string Frames(int n) {
        out.str("");
        for (int i = 0; i < n; ++i) {
            Engine::Step();
            presenter.Present();
        }
        return out.str();
    }
    // Presents right after handling the line without stepping the engine, so the text shows what
    // the press itself changed before any time passes.
    std::string Input(const std::string& line) {
        out.str("");
        presenter.Handle(line);
        presenter.Present();
        return out.str();
    }
};

TEST_F(HomeScene, TheTerminalShowsTheSwitchesFlipsThemByNumberAndPlayLeavesOnceReady) {
    auto* accueil = GameObject::FindObjectOfType<Accueil>();
    ASSERT_NE(accueil, nullptr);
    accueil->LaunchGame();  // before the answer: nothing
    std::string shown = Frames(2);
    EXPECT_NE(shown.find("== UI_GDPRConsentPopup ==\nYour privacy\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  [1] [x] Game statistics\n  [2] [x] Personalised offers\n  [3] More information\n"
                         "  [4] Confirm\n"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Play"), std::string::npos) << "no play before the answer";

    // Numbers go to whatever is listed at the moment: 1 is the statistics switch here, and the OK
    // of the details once they are open.
    EXPECT_NE(Input("1").find("  [1] [ ] Game statistics\n"), std::string::npos);
    EXPECT_FALSE(GDPRService::Instance()->TrackingConsent);
    // The details lie over the switches: only their OK is numbered while they are open.
    shown = Input("3");
    EXPECT_NE(shown.find("== MoreInfos ==\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("  [1] OK\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("] [ ] Game statistics"), std::string::npos) << shown;
    EXPECT_NE(Input("1").find("(MoreInfos closed)"), std::string::npos);
    EXPECT_FALSE(GDPRService::Instance()->TrackingConsent) << "the press closed the details, no switch";
    // Neither the switch nor the trip through the details starts the platform; that waits for the
    // confirmation below.
    EXPECT_FALSE(KorvPlatformMain::Instance->IsInit());

    shown = Input("4");
    EXPECT_TRUE(KorvPlatformMain::Instance->IsInit());
    // Statistics were turned off by the first press and the offers were never touched, hence 0 for
    // one and 1 for the other.
    EXPECT_EQ(MyPlayerPrefs::GetInt("GDPR:tracking", -1), 0);
    EXPECT_EQ(MyPlayerPrefs::GetInt("GDPR:marketing", -1), 1);
    // The home is listed once its jukebox has started, as it then is: with no track here, its
    // player hidden, never listed.
    shown += Frames(70);
    EXPECT_EQ(shown.find("] Resume\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("== LanguageField ==\n  [1] English\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("== PlayGameButton ==\n  [4] Play\n"), std::string::npos) << shown;
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Home") << "the press before the answer was ignored";

    SavesManager::Instance()->SetId("100001");  // a known save: play leaves once the gate opens
    EXPECT_NE(Input("").find("== LoadingUI ==\nLoading...\n"), std::string::npos) << "a tap plays";
    Frames(2);
    // With the two frames before it, this brings the wait since the tap to about 2.93 s, and the
    // 12 frames that follow take it to about 3.13 s. The two scene checks therefore bracket the
    // opening of the gate.
    Engine::StepSeconds(2.9);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Home") << "the start gate is still closed";
    Frames(12);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
}
