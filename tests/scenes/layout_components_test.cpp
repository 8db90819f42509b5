// The screen layout and navigation components the scene builders place, driven on the built
// home and story scenes: the safe area of every screen canvas, the countdowns, the scrolling tab
// bars and the link buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameTest.h"
#include "SceneLookup.h"
#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Toggle.h"
#include "framework/i18n.h"
#include "scenes/ChapterScreens.h"
#include "scenes/Scenes.h"
#include "story/Progression.h"
#include "story/SideStory.h"
#include "ui/screens/TimerText.h"
#include "ui/screens/UI_Chapters.h"
#include "ui/screens/UI_SideStoriesWindow.h"
#include "ui/toolkit/HorizontalScrollToSelected.h"
#include "ui/toolkit/ImageFill.h"
#include "ui/toolkit/OpenUrlBtn.h"
#include "ui/toolkit/SafeArea.h"
#include "ui/toolkit/SafeAreaInverter.h"
#include "ui/toolkit/UI_InterfaceBackground.h"
#include "ui/toolkit/UI_Tooltip.h"

using engine::GameObject;

namespace {
class LayoutComponents : public testsupport::GameTest, protected testsupport::SceneLookup {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scenes::RegisterAll();
    }
    void Load(const char* scene) {
        engine::SceneManager::LoadSceneImmediate(scene);
        engine::Engine::Step();
    }
    // The root canvases of the loaded scene.
    static std::vector<GameObject*> Canvases() {
        std::vector<GameObject*> canvases;
        for (engine::Scene* scene :
             {engine::SceneManager::GetActiveScene(), engine::SceneManager::KeptScene()})
            for (const auto& g : scene->objects())
                if (g->IsAlive() && !g->transform()->parent() && g->GetComponent<engine::Canvas>())
                    canvases.push_back(g.get());
        return canvases;
    }
    static void ExpectRect(engine::Rect r, engine::Rect expected, const std::string& what) {
        EXPECT_NEAR(r.x, expected.x, 0.5f) << what;
        EXPECT_NEAR(r.y, expected.y, 0.5f) << what;
        EXPECT_NEAR(r.width, expected.width, 0.5f) << what;
        EXPECT_NEAR(r.height, expected.height, 0.5f) << what;
    }
};

constexpr engine::Rect kScreen{0, 0, 1080, 1920};
constexpr engine::Rect kNotched{0, 132, 1080, 1656};  // 132 px off the top and the bottom
}  // namespace

// Every canvas of screens holds them in a panel fitted to the device's safe rectangle, and a
// change of that rectangle (a rotation of a phone) refits them all. Only the story's colour
// layer covers the whole screen, as do the backdrop and the dim that run under the notches.
TEST_F(LayoutComponents, EveryScreenKeepsToTheSafeAreaAndBackdropsCoverTheScreen) {
    struct Case {
        const char* scene;
        const char* backdrop;  // a child of a safe panel that covers the whole screen
    };
    for (const Case& c : {Case{scenes::kHomeScene, "HomeBackground"}, Case{scenes::kStoryScene, nullptr}}) {
        SCOPED_TRACE(c.scene);
        engine::Application::platform = engine::RuntimePlatform::Android;
        engine::Device::SetSafeArea(kNotched);
        Load(c.scene);
        engine::Engine::Step();
        std::vector<SafeArea*> fitted;
        for (GameObject* canvas : Canvases()) {
            const std::string name = canvas->name();
            if (name == "VignetteCanvas") {
                EXPECT_EQ(canvas->GetComponentInChildren<SafeArea>(true), nullptr) << name;
                continue;
            }
            ASSERT_FALSE(canvas->transform()->children().empty()) << name;
            // The support canvas opens the ticket view under its first child, a safe panel that
            // stops below the story's header band (less the view's own top margin); its screens
            // are in the second.
            const bool support = name == "UI";
            EXPECT_EQ(canvas->transform()->children().size(), support ? 2u : 1u)
                << name << ": every screen in the panel";
            for (size_t i = 0; i < (support ? 2u : 1u) && i < canvas->transform()->children().size(); ++i) {
                auto* safe = canvas->transform()
                                 ->GetChild(static_cast<int>(i))
                                 ->gameObject()
                                 ->GetComponent<SafeArea>();
                ASSERT_NE(safe, nullptr) << name << " has no safe panel";
                if (!canvas->activeInHierarchy()) continue;  // the debug canvas of a release build
                ASSERT_TRUE(safe->_rectTransform) << name;
                engine::Rect expected = kNotched;
                if (support && i == 0) expected.height -= 120;
                ExpectRect(engine::RectTransformUtility::PixelRect(*safe->_rectTransform), expected, name);
                fitted.push_back(safe);
            }
        }
        EXPECT_GE(fitted.size(), c.backdrop ? 5u : 15u);

        // The dim behind the global popups, and the home's pictures, run under the notches.
        std::vector<engine::Transform*> covers{At("UI_InterfaceBackground")};
        if (c.backdrop) covers.push_back(At(c.backdrop));
        for (engine::Transform* cover : covers)
            if (auto* ui = cover ? cover->gameObject()->GetComponent<KorvUI>() : nullptr) ui->Show();
        engine::Engine::StepSeconds(0.5);
        for (engine::Transform* cover : covers) {
            ASSERT_NE(cover, nullptr);
            ASSERT_NE(cover->gameObject()->GetComponent<SafeAreaInverter>(), nullptr);
            ExpectRect(engine::RectTransformUtility::PixelRect(
                           *cover->gameObject()->GetComponent<engine::RectTransform>()),
                       kScreen, cover->gameObject()->name());
        }

        engine::Device::SetSafeArea(kScreen);
        engine::Engine::Step();
        for (SafeArea* safe : fitted) {
            EXPECT_EQ(safe->_rectTransform->anchorMin, (engine::Vector2{0, 0}));
            EXPECT_EQ(safe->_rectTransform->anchorMax, (engine::Vector2{1, 1}));
        }
    }
}

// The event page's banner counts down to the end of the first running event with the
// deterministic clock, and goes once it is over.
TEST_F(LayoutComponents, TheEventBannerCountsDownToTheEndOfTheEvents) {
    Load(scenes::kStoryScene);
    Progression::Instance()->CreateSeasonsAndStories({{"s0", {{"sl", {12}}}},
                                                      {"s7", {{"p", "eventstory7"}, {"xp", 150}}},
                                                      {"s8", {{"p", "eventstory8"}, {"xp", 90}}}});
    UI_Chapters::Instance()->Show();
    engine::Engine::StepSeconds(1);
    UI_SideStoriesWindow* page = UI_Chapters::Instance()->_eventStoryWindow.get();
    ASSERT_NE(page, nullptr);
    page->Select();
    engine::Engine::StepSeconds(1);
    engine::Transform* timeLeft = page->transform()->Find("EventBanner/TimeLeft");
    ASSERT_NE(timeLeft, nullptr);
    ASSERT_TRUE(timeLeft->gameObject()->activeInHierarchy());
    auto* timer = timeLeft->Find("Label")->gameObject()->GetComponent<TimerText>();
    ASSERT_NE(timer, nullptr);
    EXPECT_NEAR(timer->secondesAvantFin, 88, 1.5) << "the first event to end";
    const std::string before = timeLeft->Find("Label")->gameObject()->GetComponent<engine::RichText>()->text;
    EXPECT_EQ(before.substr(0, 4), "00:0") << before;
    engine::Engine::StepSeconds(30);
    EXPECT_NE(timeLeft->Find("Label")->gameObject()->GetComponent<engine::RichText>()->text, before);
    EXPECT_NEAR(timer->secondesAvantFin, 58, 1.5);
    engine::Engine::StepSeconds(60);
    EXPECT_FALSE(timeLeft->gameObject()->activeSelf()) << "over: the countdown goes";
}

// A side-story tile says its status in words: the text shown, not which object is on, is what a
// player reads beside the price.
TEST_F(LayoutComponents, ASideStoryTileNamesItsStatus) {
    Load(scenes::kStoryScene);
    // One story of each status, as the progress document gives them.
    const std::pair<engine::Json, const char*> cases[] = {
        {{{"p", "sidestory1"}, {"ch", 9}}, "Locked"},
        {{{"p", "free"}, {"ch", 9}}, "Locked, already yours"},
        {{{"p", "sidestory3"}}, "To buy"},
        {{{"p", "free"}}, "Ready to read"},
        {{{"p", "free"}, {"pg", {{40}}}}, "In progress"},
        {{{"p", "free"}, {"pg", {{100}}}}, "Finished"},
    };
    engine::Json document = {{"s0", {{"sl", {12}}}}};
    for (size_t i = 0; i < std::size(cases); ++i) document["s" + std::to_string(i + 1)] = cases[i].first;
    Progression::Instance()->CreateSeasonsAndStories(document);
    UI_Chapters::Instance()->Show();
    engine::Engine::StepSeconds(1);
    UI_SideStoriesWindow* page = UI_Chapters::Instance()->_sideStoryWindow.get();
    ASSERT_NE(page, nullptr);
    page->Select();
    engine::Engine::StepSeconds(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const char* text = cases[i].second;
        SCOPED_TRACE(text);
        auto tile = std::find_if(page->_itemsDict.begin(), page->_itemsDict.end(),
                                 [&](const auto& item) { return item.first == static_cast<int>(i + 1); });
        ASSERT_NE(tile, page->_itemsDict.end());
        std::vector<std::string> shown;
        for (int icon = 0; icon < 6; ++icon) {
            engine::Transform* label = tile->second->transform()->Find("Status" + std::to_string(icon));
            ASSERT_NE(label, nullptr);
            if (label->gameObject()->activeInHierarchy())
                shown.push_back(label->gameObject()->GetComponent<engine::RichText>()->text);
        }
        EXPECT_EQ(shown, std::vector<std::string>{text});
    }
}

// The season tabs of the chapter screen and of the album scroll sideways to the tab reached by
// pad or keys.
TEST_F(LayoutComponents, SeasonTabsScrollTheSelectedTabIntoView) {
    Load(scenes::kStoryScene);
    for (const char* strip : {"UI_Chapters/TabStrip", "UI_AlbumSecretScenes/TabStrip"}) {
        SCOPED_TRACE(strip);
        std::string root(strip);
        root = root.substr(0, root.find('/'));
        auto* follow = Get<HorizontalScrollToSelected>(root, "TabStrip");
        ASSERT_NE(follow, nullptr);
        auto* scroll = follow->gameObject()->GetComponent<engine::ScrollRect>();
        engine::Transform* tabs = follow->transform()->Find("Tabs");
        ASSERT_EQ(scroll->content.get(), tabs->gameObject()->GetComponent<engine::RectTransform>());
        At(root)->gameObject()->SetActive(true);
        for (engine::Transform* parent = follow->transform(); parent; parent = parent->parent())
            parent->gameObject()->SetActive(true);
        std::vector<GameObject*> added;
        for (int i = 0; i < 8; ++i)
            added.push_back(engine::Prefab::Instantiate(scenes::kTabButtonTemplate, tabs));
        GameObject* last = added.back();
        ASSERT_NE(last, nullptr);
        tabs->gameObject()->GetComponent<engine::HorizontalLayoutGroup>()->LayoutNow();  // as the show does
        engine::Engine::Step();
        EXPECT_GT(engine::RectTransformUtility::PixelRect(*scroll->content).width, 700)
            << "wider than its view";

        scroll->set_horizontalNormalizedPosition(0);
        engine::EventSystem::SetSelectedGameObject(last);
        engine::Engine::StepSeconds(2);
        EXPECT_GT(scroll->horizontalNormalizedPosition(), 0.6f) << "scrolled toward the last tab";
        engine::EventSystem::SetSelectedGameObject(added.front());
        engine::Engine::StepSeconds(2);
        EXPECT_LT(scroll->horizontalNormalizedPosition(), 0.2f) << "and back to the first";
    }
}

// The help's link to the game's page opens it.
TEST_F(LayoutComponents, TheHelpLinksOutToTheGamesPage) {
    Load(scenes::kStoryScene);
    auto* link = Get<OpenUrlBtn>("UI_Support", "PanelReponse/FBPage");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->url, "https://facebook.com/quendal.example");
    for (engine::Transform* t = link->transform(); t; t = t->parent()) t->gameObject()->SetActive(true);
    ASSERT_TRUE(Get<engine::Button>("UI_Support", "PanelReponse/FBPage")->Press());
    EXPECT_EQ(engine::Device::OpenedUrls(), (std::vector<std::string>{link->url}));
}

// The home's loading bar fills from empty to full in about 2 s once "Loading..." shows.
TEST_F(LayoutComponents, TheHomeLoadingBarFillsWhileTheStoryLoads) {
    Load(scenes::kHomeScene);
    auto* loading = Get<KorvUI>("LoadingUI");
    ASSERT_NE(loading, nullptr);
    auto* gauge = Get<engine::Image>("LoadingUI", "Gauge");
    ASSERT_NE(gauge, nullptr);
    ASSERT_NE(gauge->GetComponent<ImageFill>(), nullptr);
    EXPECT_EQ(gauge->fillAmount, 0);
    loading->Show();
    engine::Engine::StepSeconds(1);
    EXPECT_NEAR(gauge->fillAmount, 0.5f, 0.05f);
    engine::Engine::StepSeconds(1.2);
    EXPECT_EQ(gauge->fillAmount, 1);
}

// A tap on a chapter tile's secret-scene counter explains secret scenes; the explanation of
// another tile replaces it, and a second tap takes it down.
TEST_F(LayoutComponents, AChapterTileExplainsSecretScenesOneTileAtATime) {
    Load(scenes::kStoryScene);
    GameObject* first = engine::Prefab::Instantiate(scenes::kChapterTileTemplate);
    GameObject* second = engine::Prefab::Instantiate(scenes::kChapterTileTemplate);
    ASSERT_TRUE(first && second);
    engine::Engine::Step();
    auto tip = [](GameObject* tile) {
        return tile->transform()->Find("SecretScenesTooltip")->gameObject()->GetComponent<UI_Tooltip>();
    };
    auto counter = [](GameObject* tile) {
        return tile->transform()->Find("SecretScenes")->gameObject()->GetComponent<engine::Toggle>();
    };
    ASSERT_NE(tip(first), nullptr);
    ASSERT_NE(counter(first), nullptr);
    auto shown = [](UI_Tooltip* t) { return t->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN; };
    EXPECT_FALSE(shown(tip(first)));
    EXPECT_EQ(tip(first)->_richText->text, i18n::Translate("SECRET_SCENE_MOREINFOS"));

    ASSERT_TRUE(counter(first)->Press());
    engine::Engine::StepSeconds(0.5);
    EXPECT_TRUE(shown(tip(first)));
    ASSERT_TRUE(counter(second)->Press());
    engine::Engine::StepSeconds(0.5);
    EXPECT_TRUE(shown(tip(second)));
    EXPECT_FALSE(shown(tip(first))) << "one explanation at a time";
    ASSERT_TRUE(counter(second)->Press());
    engine::Engine::StepSeconds(0.5);
    EXPECT_FALSE(shown(tip(second)));
}
