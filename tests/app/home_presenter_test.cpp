// The home scene as it ships, read and driven through the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../player/PlayerFixture.h"
#include "InProcessGameServer.h"
#include "app/TerminalPresenter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvPlatformMain.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/i18n.h"
#include "scenes/GlobalPopups.h"
#include "scenes/HomeScene.h"
#include "scenes/ProfileScreens.h"
#include "scenes/SpriteTemplates.h"
#include "scenes/StageTemplates.h"
#include "ui/screens/EasterEgg.h"
#include "ui/screens/UI_GDPRConsentPopup.h"
#include "ui/screens/UI_ZoomImage.h"

using quendal::TerminalPresenter;

namespace {
class HomePresenter : public testsupport::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        if (music) scenes::RegisterStageTemplates();  // the sound templates the jukebox plays
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
        MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_TRACKING, 1);  // the consent question answered
        scenes::RegisterSpriteTemplates("BG");
        engine::SceneManager::RegisterScene("Home", [](engine::Scene& scene) {
            scenes::BuildGlobalPopups(scene);
            scenes::BuildHomeStartUp(scene);
            scenes::BuildProfileScreens(scene);
        });
        engine::SceneManager::RegisterScene("Main", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneImmediate("Home");
        ASSERT_TRUE(StepFramesUntil(
            [] { return KorvPlatformMain::Instance && KorvPlatformMain::Instance->IsInit(); }));
        ASSERT_TRUE(StepFramesUntil([] { return ConfigSettings::Instance()->IsInit(); }));
        // The home as a player first reads it: listed once its jukebox has started.
        ASSERT_TRUE(StepFramesUntil([this] {
            presenter.Present();
            const auto& views = TerminalPresenter::Collect();
            return std::none_of(views.begin(), views.end(), [](const auto& view) { return view.arriving; });
        }));
    }
    // The number the terminal gives the entry labelled `label`; 0 when none.
    static int NumberOf(const std::string& label) {
        for (const auto& view : TerminalPresenter::Collect())
            for (size_t i = 0; i < view.controls.size(); ++i)
                if (!view.covered && view.controls[i].label == label)
                    return view.firstButton + static_cast<int>(i);
        return 0;
    }
    // A group of taps a frame apart, then the pause that closes it.
    void Taps(int number, int count) {
        for (int i = 0; i < count; ++i) {
            presenter.Handle(std::to_string(number));
            engine::Engine::Step(1.0 / 60);
        }
        engine::Engine::StepSeconds(1.1);
    }

    static size_t Occurrences(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }

    bool music = false;
    std::shared_ptr<gameserver::GameServer> server;
    std::ostringstream out;
    TerminalPresenter presenter{out, false};
};

class HomeWithMusic : public HomePresenter {
protected:
    HomeWithMusic() { music = true; }
};
}  // namespace

// The jukebox starts its music a second after the home comes: the home is listed once, with the
// track playing and its Pause, not first with a Resume and again a second later.
TEST_F(HomeWithMusic, TheHomeIsListedOnceWithTheMusicItsJukeboxStarts) {
    const std::string listed = out.str();
    EXPECT_EQ(Occurrences(listed, "] Profile\n"), 1u) << listed;
    EXPECT_EQ(Occurrences(listed, "[Playing: "), 1u) << listed;
    EXPECT_EQ(Occurrences(listed, "] Pause\n"), 1u) << listed;
    EXPECT_EQ(Occurrences(listed, "] Resume\n"), 0u) << listed;
}

// The home's widgets are placed freely and drawn with Play last, as the topmost button: the
// listing reads them as the picture does, line by line from the top, and an Enter still
// presses Play.
TEST_F(HomeWithMusic, TheHomeReadsAsItsPictureAndAnEnterPressesPlay) {
    const std::string listed = out.str();
    const std::string title = ConfigSettings::Settings()->appDisplayName;
    const std::vector<std::string> picture = {"  [1] English\n",
                                              "  [2] Profile\n",
                                              "  [3] " + title + "\n",
                                              "Episode 1: The Lighthouse\n",
                                              "  [4] Play\n",
                                              "  [5] Sign in with Facebook\n",
                                              "[Playing: ",
                                              "  [6] Previous\n",
                                              "  [7] Pause\n",
                                              "  [8] Next\n",
                                              "An original idea by\n"};
    size_t at = 0;
    for (const std::string& line : picture) {
        const size_t found = listed.find(line, at);
        ASSERT_NE(found, std::string::npos) << "\"" << line << "\" after the one before in:\n" << listed;
        at = found + line.size();
    }

    // A new player's Play asks first how to keep the progress.
    const size_t from = out.str().size();
    ASSERT_TRUE(presenter.Handle(""));
    for (int frame = 0; frame < 60; ++frame) {
        engine::Engine::Step(1.0 / 60);
        presenter.Present();
    }
    EXPECT_NE(out.str().find("Connect your account to save your progress", from), std::string::npos)
        << out.str().substr(from);
}

// The logo answers taps on a plain object (no button): numbered like a button, it takes the
// secret rhythm from the terminal and opens its picture.
TEST_F(HomePresenter, TheLogosRhythmReachesItsEasterEggThroughItsNumber) {
    const std::string title = ConfigSettings::Settings()->appDisplayName;
    const int logo = NumberOf(title);
    ASSERT_GT(logo, 0) << out.str();
    const auto viewers = engine::GameObject::FindObjectsOfType<UI_ZoomImage>(true);
    ASSERT_EQ(viewers.size(), 1u);
    UI_ZoomImage* viewer = viewers.front();

    Taps(logo, 3);
    Taps(logo, 1);
    EXPECT_NE(viewer->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN) << "the rhythm is not done";
    Taps(logo, 2);
    EXPECT_EQ(viewer->DisplayState(), KorvUI::DisplayStateAttribute::SHOWN) << out.str();
    EXPECT_TRUE(engine::GameObject::FindObjectOfType<EasterEgg>()->already);
    // Its picture is shown to the player, though its file lies among the interface's art.
    engine::Engine::StepSeconds(1);
    presenter.Present();
    std::string viewed;
    for (const auto& view : TerminalPresenter::Collect())
        if (view.id == viewer->gameObject()->GetInstanceID()) viewed = view.Render();
    EXPECT_NE(viewed.find("[image: The striped lighthouse]"), std::string::npos) << viewed << out.str();
}

// The language list takes the back key only once its show has settled; it is listed once, at
// once numbered from [1] as a press reaches it.
TEST_F(HomePresenter, TheLanguageListIsListedOnceNumberedAsItIsPressed) {
    const int open = NumberOf("English");
    ASSERT_GT(open, 0) << out.str();
    const size_t from = out.str().size();
    presenter.Handle(std::to_string(open));
    engine::Engine::Step(1.0 / 60);
    presenter.Present();
    const std::string first = out.str().substr(from);
    EXPECT_NE(first.find("  [1] Close\n"), std::string::npos) << first;
    EXPECT_EQ(NumberOf("Français"), 2);
    for (int frame = 0; frame < 60; ++frame) {
        engine::Engine::Step(1.0 / 60);
        presenter.Present();
    }
    const std::string listed = out.str().substr(from);
    EXPECT_EQ(Occurrences(listed, "] Close\n"), 1u) << listed;
    EXPECT_EQ(Occurrences(listed, "] Français\n"), 1u) << listed;
    // The list and its dim cover the home screen: its buttons are out of reach.
    EXPECT_EQ(NumberOf(i18n::GetInstance()->getTranslation("JOUER")), 0) << listed;
    EXPECT_EQ(NumberOf(ConfigSettings::Settings()->appDisplayName), 0) << listed;
}

// The home's language button is named from its first listing, before the configuration is in.
class HomeFirstFrame : public testsupport::PlayerTest {};
TEST_F(HomeFirstFrame, TheLanguageButtonIsNamedFromTheStart) {
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_TRACKING, 1);  // a later launch
    engine::SceneManager::RegisterScene("Home", [](engine::Scene& scene) {
        scenes::BuildGlobalPopups(scene);
        scenes::BuildHomeStartUp(scene);
    });
    engine::SceneManager::LoadSceneImmediate("Home");
    std::string names;
    for (int frame = 0; frame < 30; ++frame) {
        for (const auto& view : TerminalPresenter::Collect())
            for (const auto& control : view.controls) names += control.label + "\n";
        engine::Engine::Step();
    }
    EXPECT_NE(names.find("English\n"), std::string::npos) << names;
    EXPECT_EQ(names.find("LanguageButton"), std::string::npos) << names;
}

// What is drawn over a control takes it out of a finger's reach, and the terminal numbers it no
// more: each case opens its cover by the button named, and the controls beneath lose their
// numbers while those of the cover have them.
TEST_F(HomePresenter, WhatIsDrawnOverAControlTakesItOutOfReach) {
    auto t = [](const char* key) { return i18n::GetInstance()->getTranslation(key); };
    struct Case {
        const char* cover;
        std::function<void()> open;
        std::string opener;
        std::vector<std::string> beneath;  // no number while it is open
        std::string over;                  // numbered over them
    };
    const Case cases[] = {
        {"the language list and its dim over the home screen",
         nullptr,
         "English",
         {t("JOUER"), ConfigSettings::Settings()->appDisplayName},
         "Français"},
        {"the consent details over the consent popup's switches",
         [] { engine::GameObject::FindObjectsOfType<UI_GDPRConsentPopup>(true).front()->Show(); },
         t("GDPR_MORE_INFOS"),
         {"[x] " + t("GDPR_TRACKING"), "[x] " + t("GDPR_MARKETING"), t("GDPR_VALIDATE")},
         "OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        if (c.open) c.open();
        for (int frame = 0; frame < 30; ++frame) engine::Engine::Step(1.0 / 60);
        const int opener = NumberOf(c.opener);
        ASSERT_GT(opener, 0) << out.str();
        presenter.Handle(std::to_string(opener));
        for (int frame = 0; frame < 30; ++frame) engine::Engine::Step(1.0 / 60);
        for (const std::string& control : c.beneath) EXPECT_EQ(NumberOf(control), 0) << control;
        EXPECT_GT(NumberOf(c.over), 0) << c.over;
        presenter.Handle("b");
        for (int frame = 0; frame < 30; ++frame) engine::Engine::Step(1.0 / 60);
    }
}
