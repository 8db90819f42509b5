// The home scene as it ships, read and driven through the terminal.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "../player/PlayerFixture.h"
#include "InProcessGameServer.h"
#include "app/TerminalPresenter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvPlatformMain.h"
#include "framework/KorvPlayerPrefs.h"
#include "scenes/GlobalPopups.h"
#include "scenes/HomeScene.h"
#include "scenes/ProfileScreens.h"
#include "scenes/SpriteTemplates.h"
#include "ui/screens/EasterEgg.h"
#include "ui/screens/UI_ZoomImage.h"

using quendal::TerminalPresenter;

namespace {
class HomePresenter : public testsupport::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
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
        engine::Engine::Step();
        presenter.Present();
    }
    // The number the terminal gives the entry labelled `label`; 0 when none.
    static int NumberOf(const std::string& label) {
        for (const auto& view : TerminalPresenter::Collect())
            for (size_t i = 0; i < view.buttonLabels.size(); ++i)
                if (!view.covered && view.buttonLabels[i] == label)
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

    std::shared_ptr<gameserver::GameServer> server;
    std::ostringstream out;
    TerminalPresenter presenter{out, false};
};
}  // namespace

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
}
