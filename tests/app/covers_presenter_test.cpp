// What covers what, as the terminal lists it and as the snapshot writer pictures it: one rule
// (app/Covers.h), held by a table of covers laid over one screen, and by the covers of the built
// story scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "../story/DialogueFixture.h"
#include "GameTest.h"
#include "app/TerminalPresenter.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/RichText.h"
#include "player/Energie.h"
#include "scenes/SceneObjects.h"
#include "scenes/ShopScreens.h"
#include "story/UI_TransitionPanel.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/PanelLoader.h"
#include "ui/toolkit/ReadingMark.h"

using namespace engine;
using quendal::ScreenView;
using quendal::TerminalPresenter;
using Role = KorvUI::ScreenRole;

namespace {
constexpr int kGameOrder = 10;

// How the screen beneath the cover comes out of the walk.
enum class Beneath {
    Listed,         // listed, its button numbered
    Covered,        // listed, its button out of reach ("[-]")
    ControlHidden,  // listed without its button, hidden under an opaque part
    Dropped,        // not listed at all
};

const char* Name(Beneath beneath) {
    switch (beneath) {
        case Beneath::Listed:
            return "listed";
        case Beneath::Covered:
            return "covered";
        case Beneath::ControlHidden:
            return "its control hidden";
        case Beneath::Dropped:
            return "dropped";
    }
    return "?";
}

Beneath Read(const std::vector<ScreenView>& views) {
    for (const ScreenView& view : views) {
        if (view.name != "Game") continue;
        if (view.covered) return Beneath::Covered;
        return view.controls.empty() ? Beneath::ControlHidden : Beneath::Listed;
    }
    return Beneath::Dropped;
}
}  // namespace

class Covers : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        LoadGlobalPopups();
    }
    // A shown screen filling a canvas of its own at `order`, a button with a caption in its middle.
    static KorvUI* Screen(const std::string& name, int order) {
        GameObject* go = scenes::UiObject(name, scenes::CanvasObject(name + "Canvas", order)->transform());
        scenes::Stretch(go);
        auto* screen = go->AddComponent<KorvUI>();
        GameObject* title = scenes::UiObject("Title", go->transform());
        title->AddComponent<RichText>()->text = name;
        ReadingMark::Title(title);
        GameObject* button = scenes::UiObject("Go", go->transform());
        scenes::Place(button, {0.5f, 0.5f}, {0, 0}, {300, 120});
        button->AddComponent<Button>();
        scenes::UiObject("Label", button->transform())->AddComponent<RichText>()->text = "Go " + name;
        screen->Show();
        return screen;
    }
    // A colour panel: over the whole of its parent, or a small box in its middle.
    static GameObject* ColourPanel(Transform* parent, float alpha, bool whole = true) {
        GameObject* go = scenes::UiObject("Panel", parent);
        if (whole)
            scenes::Stretch(go);
        else
            scenes::Place(go, {0.5f, 0.5f}, {0, 0}, {400, 200});
        go->AddComponent<Image>()->color = {0, 0, 0, alpha};
        return go;
    }
    // A screen over the game at `order`, on its own panel of `alpha`, in a role.
    static KorvUI* Cover(Role role, int order, float alpha) {
        GameObject* go = scenes::UiObject("Cover", scenes::CanvasObject("CoverCanvas", order)->transform());
        scenes::Stretch(go);
        go->AddComponent<Image>()->color = {0, 0, 0, alpha};
        auto* cover = go->AddComponent<KorvUI>();
        cover->_screenRole = role;
        cover->Show();
        return cover;
    }
};

// Each row lays one cover over (or under) a screen of the game and says how the terminal lists
// that screen and whether a picture of it waits.
TEST_F(Covers, ATableOfCoversListsAndPicturesByOneRule) {
    struct Row {
        const char* cover;
        std::function<void(KorvUI* game)> lay;
        Beneath beneath;
        bool hiddenFromAPicture;
    };
    const Row rows[] = {
        {"the loading panel over the game", [](KorvUI*) { Cover(Role::LoadingCover, 60, 1); },
         Beneath::Dropped, true},
        {"the loading panel fading out after its hide",
         [](KorvUI*) {
             KorvUI* panel = Cover(Role::LoadingCover, 60, 1);
             panel->_displayState = KorvUI::DisplayStateAttribute::HIDDEN;
             panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
         },
         Beneath::Listed, true},
        {"the loading panel drawn beneath the game", [](KorvUI*) { Cover(Role::LoadingCover, 5, 1); },
         Beneath::Listed, false},
        // Seen through, it hides nothing, but over the whole screen it dims what it lies over.
        {"a loading panel seen through", [](KorvUI*) { Cover(Role::LoadingCover, 60, 0.5f); },
         Beneath::Covered, true},
        {"the curtain between scenes", [](KorvUI*) { Cover(Role::Curtain, 70, 1); }, Beneath::Listed, true},
        {"a dim over the screen", [](KorvUI*) { Cover(Role::None, 50, 0.6f); }, Beneath::Covered, false},
        {"a dim inside a popup",
         [](KorvUI*) {
             ColourPanel(Screen("Popup", 50)->transform(), 0.6f)->transform()->SetAsFirstSibling();
         },
         Beneath::Covered, false},
        {"a faint veil", [](KorvUI*) { Cover(Role::None, 50, 0.1f); }, Beneath::Listed, false},
        {"a translucent box short of the screen",
         [](KorvUI*) { ColourPanel(Screen("Popup", 50)->transform(), 0.6f, false); }, Beneath::Listed, false},
        {"the dim popups share", [](KorvUI*) { Cover(Role::SharedDim, 50, 0.6f); }, Beneath::Listed, false},
        {"a popup that took the back key",
         [](KorvUI*) {
             KorvUI* popup = Screen("Popup", 50);
             BackButton::Register(BackButton::BackButtonCallback::Bind(popup, &KorvUI::Hide));
         },
         Beneath::Covered, false},
        {"an opaque part of the screen over its control",
         [](KorvUI* game) {
             GameObject* part = ColourPanel(game->transform(), 1, false);
             part->AddComponent<KorvUI>()->Show();
         },
         Beneath::ControlHidden, false},
        {"a translucent part of the screen over its control",
         [](KorvUI* game) {
             GameObject* part = ColourPanel(game->transform(), 0.5f, false);
             part->AddComponent<KorvUI>()->Show();
         },
         Beneath::Listed, false},
    };
    for (const Row& row : rows) {
        KorvUI* game = Screen("Game", kGameOrder);
        row.lay(game);
        Engine::Step();
        const Beneath beneath = Read(TerminalPresenter::Collect());
        EXPECT_STREQ(Name(beneath), Name(row.beneath)) << row.cover;
        EXPECT_EQ(TerminalPresenter::HiddenFromAPicture(kGameOrder), row.hiddenFromAPicture) << row.cover;
        BackButton::GetInstance()->List.clear();
        for (auto* root : SceneManager::GetActiveScene()->GetRootGameObjects())
            if (root->name() == "GameCanvas" || root->name() == "CoverCanvas" ||
                root->name() == "PopupCanvas")
                Object::Destroy(root);
        Engine::Step();
    }
}

// A row (a tab) whose caption and button lie under an opaque part of its screen says nothing:
// the pin left beside the panel is not listed on a line of its own. Uncovered, it follows its
// caption.
TEST_F(Covers, ARowHiddenUnderAnOpaquePartLeavesNoPinAlone) {
    KorvUI* game = Screen("Game", kGameOrder);
    GameObject* tab = scenes::UiObject("Tab", game->transform());
    scenes::Place(tab, {0.5f, 0.5f}, {0, 0}, {300, 120});
    ReadingMark::Row(tab);
    GameObject* select = scenes::UiObject("Select", tab->transform());
    scenes::Stretch(select);
    select->AddComponent<Button>();
    scenes::UiObject("Label", select->transform())->AddComponent<RichText>()->text = "SEASON 1";
    // Above the tab's top edge, clear of the panel laid over the tab below.
    GameObject* pin = scenes::UiObject("Pin", tab->transform());
    scenes::Place(pin, {1, 1}, {0, 80}, {100, 40});
    pin->AddComponent<RichText>()->text = "New";
    ReadingMark::Mark(pin, {});
    Engine::Step();
    auto gameView = [] {
        const auto& views = TerminalPresenter::Collect();
        const auto view = std::find_if(views.begin(), views.end(), [](auto& v) { return v.name == "Game"; });
        return view == views.end() ? std::string() : view->Render();
    };
    EXPECT_NE(gameView().find("] SEASON 1  (New)\n"), std::string::npos) << gameView();
    ColourPanel(game->transform(), 1, false)->AddComponent<KorvUI>()->Show();
    Engine::Step();
    const std::string shown = gameView();
    EXPECT_EQ(shown.find("SEASON 1"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("New"), std::string::npos) << shown;
}

// The covers of the story scene as it is built: its loading panel hides the energy header and
// its Shop (a line typed ahead must not open the shop during loading), and the black panel
// between scenes holds a picture while the story is listed through it.
class StoryCovers : public DialogueFixture {};

TEST_F(StoryCovers, TheLoadingPanelHidesTheHeaderAndTheCurtainHoldsThePictures) {
    Energie* energy = GameObject::Create("Energie")->AddComponent<Energie>();
    scenes::BuildShopScreens();
    Engine::Step();
    energy->SetMaxEnergy(20);
    energy->DisplayNRJ(19, 0);
    Seam()._firstPhraseSession = false;  // not the first screen, which comes from under the curtain
    Play(1, {{"text", "The sun climbs."}});
    std::ostringstream out;
    TerminalPresenter presenter{out, false};
    ASSERT_TRUE(PanelLoader::GetInstance());
    PanelLoader::GetInstance()->UI()->Show();
    Engine::StepSeconds(1);
    presenter.Present();
    EXPECT_EQ(out.str().find("Shop"), std::string::npos) << out.str();
    const auto& views = TerminalPresenter::Collect();
    const auto header = std::find_if(views.begin(), views.end(), [](auto& v) { return v.compact; });
    EXPECT_EQ(header, views.end()) << "the header is drawn beneath the loading panel";
    EXPECT_TRUE(TerminalPresenter::HiddenFromAPicture(0));

    PanelLoader::GetInstance()->hide();
    Engine::StepSeconds(2);
    out.str("");
    presenter.Present();

    EXPECT_NE(out.str().find("Shop"), std::string::npos) << out.str();
    EXPECT_FALSE(TerminalPresenter::HiddenFromAPicture(0));

    UI_TransitionPanel::Instance()->Show();
    Engine::StepSeconds(1);
    EXPECT_TRUE(TerminalPresenter::HiddenFromAPicture(1000)) << "the curtain lies over everything";
    const auto& under = TerminalPresenter::Collect();
    EXPECT_NE(std::find_if(under.begin(), under.end(), [](auto& v) { return v.compact; }), under.end())
        << "the story is listed through the curtain";
}
