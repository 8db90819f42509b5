// What a player opens on the story scene stays in sight and in reach until closed again, in the
// game's own scenes and as the terminal lists it: the side menu with its toggle, a locked album
// tile's explanation, the debug menu's quality page and the character explorer's layer rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "RealScenesFixture.h"
#include "ScreenState.h"
#include "app/TerminalPresenter.h"
#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "debug/UI_DebugMenuCharacterExplorer.h"
#include "debug/UI_DebugMenuCharacterExplorerLayerItem.h"
#include "debug/UI_DebugMenuSettingsWindow.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/Selectable.h"
#include "engine/Toggle.h"
#include "engine/render/Compositor.h"
#include "framework/i18n.h"
#include "stage/CharactersController.h"
#include "story/SecretScene.h"
#include "ui/screens/UI_Album.h"
#include "ui/screens/UI_ItemSecretSceneButton.h"
#include "ui/screens/UI_Menu.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/toolkit/PanelLoader.h"

using engine::Engine;
using engine::GameObject;
using quendal::TerminalPresenter;
using testsupport::Shown;

namespace {
engine::Rect BoxOf(const GameObject* go) {
    return engine::RectTransformUtility::PixelRect(*go->GetComponent<engine::RectTransform>());
}
bool Meet(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
bool Holds(const engine::Rect& outer, const engine::Rect& inner) {
    constexpr float kSlack = 0.5f;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

// Every screen the object lies in is shown.
bool OnShownScreens(engine::Transform* at) {
    for (; at; at = at->parent())
        for (KorvUI* screen : at->gameObject()->GetComponents<KorvUI>())
            if (!Shown(screen)) return false;
    return true;
}

// Every numbered control, as listed, in the order of its numbers.
std::vector<std::string> Numbered() {
    std::vector<std::string> labels;
    for (const auto& view : TerminalPresenter::Collect())
        if (!view.covered)
            for (const auto& control : view.controls) labels.push_back(control.label);
    return labels;
}

// The number the terminal gives the first control whose caption holds `part`; 0 when none.
int NumberOf(const std::string& part) {
    const std::vector<std::string> labels = Numbered();
    auto at = std::find_if(labels.begin(), labels.end(),
                           [&](const std::string& label) { return label.find(part) != std::string::npos; });
    return at == labels.end() ? 0 : static_cast<int>(at - labels.begin()) + 1;
}

class InReach : public RealScenes {
protected:
    // The story as on its first screen: the loading panel gone.
    void OpenStory() {
        LoadStory();
        PanelLoader::GetInstance()->hide();
        Engine::StepSeconds(0.5, 0.05);
    }
    void Type(int number) {
        presenter.Present();
        presenter.Handle(std::to_string(number));
        Engine::StepSeconds(0.5, 0.05);
    }
    std::string Listing() {
        std::string all;
        for (const std::string& label : Numbered()) all += label + "\n";
        return all;
    }
    std::ostringstream out, errors;
    // The game's errors, as a play prints them.
    TerminalPresenter presenter{out, true, false, false, errors};
};

class TestBuildInReach : public InReach {
protected:
    void SetUp() override {
        InReach::SetUp();
        settings->testBuild = true;
        settings->testBuildAsLoaded = true;
    }
};
}  // namespace

namespace suites {
class SideMenuInReach : public InReach {};
class AlbumInReach : public InReach {};
class DebugPagesInReach : public TestBuildInReach {};
class TestBuildMenuInReach : public TestBuildInReach {};

// The open menu runs from under the energy header down to its toggle, every entry inside it
// (the album's and the card game's shown too): the toggle is neither drawn over nor tapped
// through the menu, and a second tap of it, by its number, closes the menu.
TEST_F(SideMenuInReach, TheOpenMenuLeavesItsToggleInSightAndItsSecondTapClosesIt) {
    OpenStory();
    // Its host is up while the story's box takes plain taps: from the story's first screen on.
    auto* host = GameObject::Find("UI_StoryMenu")->GetComponent<KorvUI>();
    ASSERT_TRUE(StepFramesUntil([host] { return Shown(host); }, 600));
    UI_Menu* menu = UI_Menu::Instance();
    UI_MenuButton* toggle = UI_MenuButton::Instance();
    ASSERT_TRUE(menu && toggle);
    menu->_albumButton->SetActive(true);
    menu->_minigame->SetActive(true);
    toggle->Open();
    Engine::StepSeconds(0.5, 0.05);
    ASSERT_TRUE(Shown(menu));

    const engine::Rect menuBox = BoxOf(menu->gameObject()), toggleBox = BoxOf(toggle->gameObject());
    EXPECT_FALSE(Meet(menuBox, toggleBox)) << "the menu over its toggle";
    int entries = 0;
    for (engine::Button* entry : menu->gameObject()->GetComponentsInChildren<engine::Button>()) {
        ++entries;
        EXPECT_TRUE(Holds(menuBox, BoxOf(entry->gameObject())))
            << entry->gameObject()->name() << " off the menu";
    }
    EXPECT_EQ(entries, 9);

    const int number = NumberOf(i18n::Translate("MENU"));
    ASSERT_GT(number, 0) << Listing();
    EXPECT_LT(number, NumberOf(i18n::Translate("MENU_MORE_GAMES"))) << Listing();
    Type(number);
    EXPECT_FALSE(Shown(menu)) << "the second tap closes it";
}

// In a test build the open menu leaves every other control of the story screen in reach: the
// energy header's, the debug bar's and its own toggle. No box of theirs lies under the menu's,
// and the terminal numbers each of them beside the menu's entries.
TEST_F(TestBuildMenuInReach, TheOpenMenuCoversNoOtherControl) {
    OpenStory();
    auto* host = GameObject::Find("UI_StoryMenu")->GetComponent<KorvUI>();
    ASSERT_TRUE(StepFramesUntil([host] { return Shown(host); }, 600));
    UI_Menu* menu = UI_Menu::Instance();
    UI_MenuButton::Instance()->Open();
    Engine::StepSeconds(0.5, 0.05);
    ASSERT_TRUE(Shown(menu));
    const engine::Rect menuBox = BoxOf(menu->gameObject());
    std::vector<std::string> outside;
    for (engine::Selectable* control : GameObject::FindObjectsOfType<engine::Selectable>()) {
        if (!control->isActiveAndEnabled() || control->transform()->IsChildOf(menu->transform()) ||
            !OnShownScreens(control->transform()))
            continue;
        const std::string name = control->gameObject()->name();
        outside.push_back(name);
        EXPECT_FALSE(Meet(menuBox, BoxOf(control->gameObject()))) << name << " under the open menu";
    }
    for (const char* control : {"UI_MenuButton", "Debug", "UI_AutobotWidget"})
        EXPECT_NE(std::find(outside.begin(), outside.end(), control), outside.end()) << control;
    for (const char* caption : {"Debug", "Autobot"})
        EXPECT_GT(NumberOf(caption), 0) << caption << "\n" << Listing();
}

// A locked tile's explanation lies over the tile's button, so a tap on it closes it: listed in the
// button's place, with the text it shows, and typed it goes, giving the button back.
TEST_F(AlbumInReach, ALockedTilesExplanationClosesOnATapOnIt) {
    OpenStory();
    UI_Album::Instance()->Show();
    Engine::StepSeconds(1, 0.05);
    const std::string more = i18n::Translate("SECRET_SCENE_MOREINFOS_BUTTON");
    const int open = NumberOf(more);
    ASSERT_GT(open, 0) << "the new player's album has locked images\n" << Listing();
    const size_t listed = Numbered().size();
    Type(open);
    UI_ItemSecretSceneButton* tile = nullptr;
    for (auto* t : GameObject::FindObjectsOfType<UI_ItemSecretSceneButton>())
        if (t->_lockedConditionUI && Shown(t->_lockedConditionUI.get())) tile = t;
    ASSERT_TRUE(tile) << "the tile's explanation shows";
    const std::string how = tile->_lockedConditionLabel->text;
    ASSERT_FALSE(how.empty());
    EXPECT_EQ(NumberOf(how), open) << "the explanation takes the tap, in the button's place\n" << Listing();
    EXPECT_EQ(Numbered().size(), listed) << Listing();
    const int explanation = NumberOf(how);

    Type(explanation);
    EXPECT_FALSE(Shown(tile->_lockedConditionUI.get()));
    EXPECT_EQ(NumberOf(more), open) << Listing();
    EXPECT_TRUE(Shown(UI_Album::Instance())) << "the album stays open";
}

// The quality page's device facts: a box as high as their lines.
TEST_F(DebugPagesInReach, TheQualityPageHoldsEveryLineOfTheDeviceFacts) {
    OpenStory();
    Press("Debug");
    Press("Quality");
    Engine::StepSeconds(0.5, 0.05);
    auto* page = GameObject::FindObjectOfType<UI_DebugMenuSettingsWindow>();
    ASSERT_TRUE(page && Shown(page));
    engine::RichText* facts = page->_deviceSupportLabel.get();
    const std::string text = facts->text;
    ASSERT_NE(text.find("supportsComputeShaders"), std::string::npos) << text;
    const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
    EXPECT_EQ(lines, 6);
    const engine::Rect box = BoxOf(facts->gameObject());
    const auto drawn = engine::render::Compositor::MeasureText(*facts, box.width, box.height);
    EXPECT_LE(drawn.height, box.height + 1) << "the lines drawn, in a box " << box.height << " high\n"
                                            << text;
    EXPECT_EQ(engine::render::Compositor::DrawnFontSize(*facts, box.width, box.height), facts->fontSize)
        << "at the page's text size " << box.width << "x" << box.height << " "
        << engine::render::Compositor::MeasureText(*facts, box.width).width << "x"
        << engine::render::Compositor::MeasureText(*facts, box.width).height;
}

// Each opening of the explorer, from the characters' browser, builds its rows without a false
// error (a hidden explorer's rows could not start their show routines), and their switches draw
// their ticks: listed as switches, the shown layer's ticked.
TEST_F(DebugPagesInReach, TheExplorersLayerRowsOpenWithoutErrorsAndShowTheirTicks) {
    OpenStory();
    Press("Debug");
    Press("Characters");
    errors.str("");
    for (int opening = 0; opening < 3; ++opening) {
        Press("maren");
        Engine::StepSeconds(0.5, 0.05);
        ASSERT_TRUE(Shown(UI_DebugMenuCharacterExplorer::_instance.get())) << opening;
        EXPECT_EQ(errors.str().find("Coroutine couldn't be started"), std::string::npos)
            << "opening " << opening << "\n"
            << errors.str();
        errors.str("");
        Press("Close explorer");
        Engine::StepSeconds(0.5, 0.05);
    }

    Press("maren");
    Engine::StepSeconds(0.5, 0.05);
    UI_DebugMenuCharacterExplorer* explorer = UI_DebugMenuCharacterExplorer::_instance.get();
    std::vector<UI_DebugMenuCharacterExplorerLayerItem*> rows;
    for (const auto& row : explorer->_uiItemList)
        if (row && row->_toggle) rows.push_back(row.get());
    ASSERT_EQ(rows.size(), 8u);
    auto tickDrawn = [](UI_DebugMenuCharacterExplorerLayerItem* row) {
        auto* tick = dynamic_cast<engine::RichText*>(row->_toggle->graphic.get());
        return tick && tick->isActiveAndEnabled();
    };
    // The layer shown as it opens is the first: its row is ticked, the others are not.
    EXPECT_EQ(explorer->_layerLabel->text, rows[0]->_layerName);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->ToggleOn(), i == 0) << rows[i]->_layerName;
        EXPECT_EQ(tickDrawn(rows[i]), i == 0) << rows[i]->_layerName;
    }
    const int second = NumberOf(rows[1]->_layerName);
    ASSERT_GT(second, 0) << Listing();
    EXPECT_EQ(Numbered()[second - 1], "[ ] " + rows[1]->_layerName) << Listing();
    Type(second);
    EXPECT_EQ(explorer->_layerLabel->text, rows[1]->_layerName);
    EXPECT_TRUE(tickDrawn(rows[1]));
    EXPECT_FALSE(tickDrawn(rows[0]));
    EXPECT_EQ(Numbered()[second - 1], "[x] " + rows[1]->_layerName) << Listing();
    EXPECT_EQ(Numbered()[second - 2], "[ ] " + rows[0]->_layerName) << Listing();
}
// Opening a character from the browser opens it on a look of its own: neither a legacy one
// (whose bare name is none of its looks) nor a layered image prints an error or records a
// missing asset. A story row naming a look a character lacks still does both.
TEST_F(DebugPagesInReach, EveryCharacterOpensWithoutAnErrorOrAMissingAsset) {
    OpenStory();
    Press("Debug");
    Press("Characters");
    auto recorded = [] {
        auto list = RuntimeMissingAssetsStacktrace::Instance()->MissingAssets();
        return list ? list->size() : 0u;
    };
    errors.str("");
    const size_t before = recorded();
    for (const char* character : {"keeper", "maren", "telephone", "tobias"}) {
        Press(character);
        Engine::StepSeconds(0.5, 0.05);
        UI_DebugMenuCharacterExplorer* explorer = UI_DebugMenuCharacterExplorer::_instance.get();
        ASSERT_TRUE(Shown(explorer)) << character;
        ASSERT_TRUE(explorer->ExploredCharacter()) << character;
        EXPECT_FALSE(explorer->_layerLabel->text.empty()) << character;
        presenter.Present();
        EXPECT_EQ(errors.str(), "") << character;
        EXPECT_EQ(recorded(), before) << character;
        errors.str("");
        Press("Close explorer");
        Engine::StepSeconds(0.5, 0.05);
    }

    SceneryParameters slot;
    slot.name = "maren_gone";
    slot.x = 1;
    CharactersController::Instance()->LoadCharacters({slot});
    presenter.Present();
    EXPECT_NE(errors.str().find("Layers not found on char maren_0: maren_gone"), std::string::npos)
        << errors.str();
    EXPECT_EQ(recorded(), before + 1);
}
}  // namespace suites
