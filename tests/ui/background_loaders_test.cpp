/*
 * Steps a simulated engine and checks how the shared popup background, the panel loader, the
 * loader screens and the logo react. The background changes state from its own poll rather than
 * inside Show or Hide, so its tests alternate popup calls with stretches of engine time and read
 * the display state afterwards. The loader tests build their objects by hand or through registered
 * scenes, then check what creation, Show, Hide and a scene change leave behind.
 */
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "ui/toolkit/PanelLoader.h"
#include "ui/toolkit/UI_InterfaceBackground.h"
#include "ui/toolkit/UI_Loader.h"
#include "ui/toolkit/UI_LoaderWindow.h"
#include "ui/toolkit/UI_Logo.h"

using namespace engine;
using State = KorvUI::DisplayStateAttribute;

namespace {
struct CountingScript : UIProcessScript {
    int launches = 0;
    void LaunchProcess() override { ++launches; }
};
}  // namespace

class Background : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto* go = GameObject::Create("UI_InterfaceBackground");
        background = go->AddComponent<UI_InterfaceBackground>();
        background->_deactivateObjectByDefaultOnHide = false;  // its polling lives on its object
    }
    // The object is made inactive before the component goes on, so the background flag is already
    // set when the popup first becomes active.
    KorvUI* Popup(const std::string& name) {
        auto* go = GameObject::Create(name);
        go->SetActive(false);
        auto* popup = go->AddComponent<KorvUI>();
        popup->_displayInterfaceBackground = true;
        return popup;
    }
    UI_InterfaceBackground* background = nullptr;
};

TEST_F(Background, StaysUpUntilTheLastScreenThatWantsItHasGone) {
    auto* a = Popup("a");
    auto* b = Popup("b");
    a->Show();
    b->Show();
    a->Show();  // joins once
    EXPECT_EQ(background->_callers.size(), 2u);
    // One poll interval is the longest the background can lag behind its callers, so both popups
    // have been noticed by now.
    Engine::StepSeconds(0.1);
    EXPECT_EQ(background->DisplayState(), State::SHOWN);
    a->Hide();
    // Several polls pass with b still in the list, so SHOWN here is due to the remaining caller
    // and not to a poll that is yet to come.
    Engine::StepSeconds(0.5);
    EXPECT_EQ(background->DisplayState(), State::SHOWN);
    b->Hide();
    EXPECT_EQ(background->DisplayState(), State::SHOWN) << "follows with up to 0.1 s of delay";
    Engine::StepSeconds(0.1);
    EXPECT_EQ(background->DisplayState(), State::HIDDEN);
    background->RemoveCall(b);  // not there: nothing
    EXPECT_TRUE(background->_callers.empty());
}

TEST_F(Background, ScreenShownAndHiddenBetweenTwoPollsNeverRaisesIt) {
    auto* a = Popup("a");
    // Starting just after a poll leaves almost 0.1 s until the next one, and the two frames
    // between Show and Hide fit well inside that gap.
    Engine::StepSeconds(0.1);  // a poll has just run
    a->Show();
    Engine::StepFrames(2);
    a->Hide();
    // Thirty frames span several polls, and checking each one catches a brief raise that a single
    // check at the end would miss.
    for (int frame = 0; frame < 30; ++frame) {
        Engine::Step();
        ASSERT_EQ(background->DisplayState(), State::HIDDEN) << frame;
    }
}

TEST_F(Background, PollingEndsWhenTheComponentIsDisabled) {
    background->set_enabled(false);
    // Time passes before the popup asks, so a poll that was already pending when the component was
    // disabled falls before the request.
    Engine::StepSeconds(0.2);
    Popup("a")->Show();
    Engine::StepSeconds(0.5);
    EXPECT_EQ(background->DisplayState(), State::HIDDEN);
}

class Loaders : public testsupport::GameTest {};

TEST_F(Loaders, PanelShowsItselfInTheStorySceneAndASecondOneRemovesItself) {
    int shows = 0;
    SceneManager::RegisterScene("Main", [&](Scene&) {
        for (const char* name : {"PanelLoader", "PanelLoader2"}) {
            auto* go = GameObject::Create(name);
            // Starting at 0 makes the alpha of 1 checked below proof that the panel was really
            // shown.
            go->AddComponent<CanvasGroup>()->alpha = 0;
            auto* ui = go->AddComponent<KorvUI>();
            // The handler goes on before PanelLoader is added, so a show raised as soon as that
            // component wakes is counted too.
            ui->OnShowEvent += [&](KorvUI*) { ++shows; };
            go->AddComponent<PanelLoader>();
        }
    });
    SceneManager::LoadSceneImmediate("Main");
    EXPECT_EQ(shows, 2) << "the second panel shows before it goes";
    PanelLoader* panel = PanelLoader::GetInstance();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gameObject()->name(), "PanelLoader");
    EXPECT_EQ(panel->GetComponent<CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(GameObject::Find("PanelLoader2"), nullptr);
    panel->hide();
    EXPECT_EQ(panel->UI()->DisplayState(), State::HIDDEN);

    // Elsewhere it stays as the scene left it; without a screen, hide deactivates the panel.
    SceneManager::RegisterScene("Accueil_GDPR",
                                [](Scene&) { GameObject::Create("Bare")->AddComponent<PanelLoader>(); });
    SceneManager::LoadSceneImmediate("Accueil_GDPR");
    panel = PanelLoader::GetInstance();
    ASSERT_NE(panel, nullptr) << "the story scene's panel went with its scene";
    EXPECT_EQ(panel->UI(), nullptr);
    panel->hide();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(Loaders, LoaderStartsHiddenWindowSetsItsAlphaAndLogoRefreshesItsScripts) {
    auto* loader = GameObject::Create("UI_Loader")->AddComponent<UI_Loader>();
    EXPECT_EQ(UI_Loader::Instance(), loader);
    EXPECT_FALSE(loader->gameObject()->activeSelf());
    loader->Show();
    EXPECT_TRUE(loader->gameObject()->activeSelf());

    auto* windowGo = GameObject::Create("UI_LoaderWindow");
    auto* group = windowGo->AddComponent<CanvasGroup>();
    auto* window = windowGo->AddComponent<UI_LoaderWindow>();
    EXPECT_EQ(UI_LoaderWindow::Instance(), window);
    // Hide goes first so that the 1 read after Show was written by Show and not left over from the
    // start.
    window->Hide();
    EXPECT_EQ(group->alpha, 0.0f);
    window->Show();
    EXPECT_EQ(group->alpha, 1.0f);

    auto* logoGo = GameObject::Create("UI_Logo");
    auto* logo = logoGo->AddComponent<UI_Logo>();
    auto* script = logoGo->AddComponent<CountingScript>();
    logo->_processScripts.emplace_back(script);
    auto sprite = std::make_shared<Sprite>(Sprite{"logo", {0, 0, 300, 150}});
    logo->SetLogo(sprite);
    EXPECT_EQ(script->launches, 0) << "no image: nothing";
    logo->_image = logoGo->AddComponent<Image>();
    logo->SetLogo(sprite);
    EXPECT_EQ(logo->_image->sprite, sprite);
    EXPECT_EQ(script->launches, 1);
}
