// The side menu: its energy labels and entries, the toggle that opens it and closes it by
// itself, and the plain panel toggle with its button picture.
#include <gtest/gtest.h>

#include "../story/StoryFixture.h"
#include "GameTest.h"
#include "economy/MiniGame.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "framework/Config.h"
#include "framework/ConfigSettingsAsset.h"
#include "framework/TextCase.h"
#include "framework/i18n.h"
#include "player/Energie.h"
#include "ui/screens/MenuOpen.h"
#include "ui/screens/NotificationWidget.h"
#include "ui/screens/SwitchBackgroundImage.h"
#include "ui/screens/UI_Menu.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/toolkit/BackButton.h"

using engine::GameObject;
using State = KorvUI::DisplayStateAttribute;

namespace {
// A toggle with its image and button, the menu with both labels and a mini-game entry.
struct MenuScene {
    // Members are initialised from top to bottom, so the toggle object exists before its image,
    // button and toggle component are added to it. The struct keeps plain pointers and has no
    // destructor: a test that builds a second scene must first remove the objects of the one
    // before.
    BackButton* stack = GameObject::Create("BackButton")->AddComponent<BackButton>();
    UI_Menu* menu = GameObject::Create("UI_Menu")->AddComponent<UI_Menu>();
    GameObject* toggleGo = GameObject::Create("UI_MenuButton");
    engine::Image* image = toggleGo->AddComponent<engine::Image>();
    engine::Button* button = toggleGo->AddComponent<engine::Button>();
    UI_MenuButton* toggle = toggleGo->AddComponent<UI_MenuButton>();
    // Wires the objects by hand, as scene data would. No frame runs in here, so a test can still
    // replace a label's text or add a badge between building the scene and the first Step, which
    // is when the menu reads its fields.
    MenuScene() {
        menu->_energyLabel = GameObject::Create("Title", menu->transform())->AddComponent<engine::RichText>();
        menu->_energyBonusLabel =
            GameObject::Create("Energy", menu->transform())->AddComponent<engine::RichText>();
        menu->_minigame = GameObject::Create("MiniGame", menu->transform());
        toggle->_image = image;
        toggle->_displayState = State::SHOWN;
        toggle->_deactivateObjectByDefaultOnHide = false;
        // The picture starts at the alpha it has while the menu is closed. After opening, the
        // tests expect 1, and after closing 0.5.
        image->color.a = toggle->_offAlpha;
    }
};
}  // namespace

class SideMenuTest : public testsupport::GameTest {};

TEST_F(SideMenuTest, EnergyThatCameBeforeTheMenuStartedIsShownAndEachChangeRewritesIt) {
    auto* energy = GameObject::Create("Energie")->AddComponent<Energie>();
    // The energy component gets its first frame before the menu exists. The values set next can
    // therefore reach the labels only if the menu reads the current state when it starts; waiting
    // for the next change would be too late.
    engine::Engine::Step();
    energy->maxEnergy = 20;
    energy->DisplayNRJ(12, 5);
    MenuScene scene;
    // A placeholder that has to disappear: it shows that the title is written at start and not
    // merely left as it was.
    scene.menu->_energyLabel->text = "scene text";
    engine::Engine::Step();
    EXPECT_EQ(scene.menu->_energyLabel->text, ToUpperText(i18n::Translate("ENERGIE")));
    // Current value, slash, maximum, then the bonus in colour: 12 of 20 with a bonus of 5 gives
    // "12/20" followed by "+5".
    EXPECT_EQ(scene.menu->_energyBonusLabel->text, "12/20 <color=#26ff00>+5</color>");

    // No Step follows this call, so the label must be rewritten inside it, through the menu's link
    // to the energy component.
    energy->DisplayNRJ(3, 0);
    EXPECT_EQ(scene.menu->_energyBonusLabel->text, "3/20 <color=#26ff00>+0</color>")
        << "a bonus of 0 still shows";
}

TEST_F(SideMenuTest, WithoutEnergyTheLabelsKeepTheirSceneText) {
    MenuScene scene;
    // This test creates no energy component, so starting the menu must neither fail nor clear the
    // label.
    scene.menu->_energyBonusLabel->text = "scene text";
    engine::Engine::Step();
    EXPECT_EQ(scene.menu->_energyBonusLabel->text, "scene text");
}

TEST_F(SideMenuTest, TheMiniGameEntryFollowsTheBuildSetting) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        // The setting is written before the menu's first frame, because the entry is switched when
        // the menu starts.
        settings->useMinigame = allowed;
        MenuScene scene;
        engine::Engine::Step();
        EXPECT_EQ(scene.menu->_minigame->activeSelf(), allowed);
        // The next pass builds a full scene again. Without removing these three root objects at
        // once, two menus, two toggles and two back-key stacks would live side by side.
        engine::Object::DestroyImmediate(scene.menu->gameObject());
        engine::Object::DestroyImmediate(scene.toggleGo);
        engine::Object::DestroyImmediate(scene.stack->gameObject());
    }
}

TEST_F(SideMenuTest, TheMiniGameBadgeShowsTheGamesOwnBadgeList) {
    // The game is created under the name the class itself declares and exists before the menu's
    // first frame, which is when the badge gets connected.
    auto* game = GameObject::Create(MiniGame::ObjectName)->AddComponent<MiniGame>();
    MenuScene scene;
    scene.menu->_minigameNotifications =
        GameObject::Create("Badge", scene.menu->_minigame->transform())->AddComponent<NotificationWidget>();
    engine::Engine::Step();
    // Compares the handlers themselves, not their contents: the badge must watch the game's own
    // list, so that later changes to it reach the menu.
    EXPECT_EQ(scene.menu->_minigameNotifications->NotificationHandler(), game->NotificationsHandler);
}

TEST_F(SideMenuTest, TheAlbumEntryKeepsItsSceneStateWhileNotConnectedOrWithoutAStoryGraph) {
    MenuScene scene;
    auto* album = GameObject::Create("Album", scene.menu->transform());
    scene.menu->_albumButton = album;
    auto* config = GameObject::Create("Config")->AddComponent<Config>();
    // Config exists but Connected has not been set, so several frames pass without a decision
    // about the entry.
    engine::Engine::StepFrames(5);
    EXPECT_TRUE(album->activeSelf());
    // Now connected, yet this test never builds a story graph. The entry must keep its state here
    // too, and the frames must run through without failing.
    config->Connected = true;
    engine::Engine::StepFrames(2);
    EXPECT_TRUE(album->activeSelf()) << "no seasons: the progression only logs its error";
}

class MenuButtonTest : public testsupport::GameTest {};

TEST_F(MenuButtonTest, TheMenuClosesItselfFourSecondsAfterOpeningWhateverHappensInside) {
    MenuScene scene;
    engine::Engine::Step();
    // The checks after this run without a Step in between: the menu's state, the picture's alpha
    // and the entry on the back-key stack all change within the call.
    scene.toggle->Toggle();
    EXPECT_EQ(scene.menu->DisplayState(), State::SHOWN);
    EXPECT_FLOAT_EQ(scene.image->color.a, 1);
    EXPECT_EQ(scene.stack->List.size(), 1u);
    // The two steps enclose the four-second limit: at 3.9 s the menu must still be open, and at
    // 3.9 + 0.2 = 4.1 s it must be closed.
    engine::Engine::StepSeconds(3.9);
    EXPECT_EQ(scene.menu->DisplayState(), State::SHOWN);
    engine::Engine::StepSeconds(0.2);
    EXPECT_EQ(scene.menu->DisplayState(), State::HIDDEN);
    EXPECT_FLOAT_EQ(scene.image->color.a, 0.5f);
    EXPECT_TRUE(scene.stack->List.empty()) << "its Close left the back-key stack";

    // Shown some other way, it closes all the same.
    scene.menu->Show();
    // Show was called on the menu directly, past the toggle. The countdown therefore has to follow
    // the menu's display state and begin afresh for this opening; a timer started only by Toggle
    // would leave the menu open.
    engine::Engine::StepSeconds(4.1);
    EXPECT_EQ(scene.menu->DisplayState(), State::HIDDEN);
}

TEST_F(MenuButtonTest, ToggleTwiceClosesAndTheBackKeyAfterwardsLeavesTheMenuAlone) {
    MenuScene scene;
    engine::Engine::Step();
    scene.toggle->Toggle();
    // No frame runs between the two calls, so the second one must already see the menu as shown in
    // order to close it.
    scene.toggle->Toggle();
    EXPECT_EQ(scene.menu->DisplayState(), State::HIDDEN);
    EXPECT_FLOAT_EQ(scene.image->color.a, 0.5f);
    EXPECT_TRUE(scene.stack->List.empty());

    // Opening puts an entry on the stack again after the earlier close had emptied it. The queued
    // key press is handled in the next Step, which must both hide the menu and take the entry off.
    scene.toggle->Open();
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    engine::Engine::Step();
    EXPECT_EQ(scene.menu->DisplayState(), State::HIDDEN) << "the back key closes it";
    EXPECT_TRUE(scene.stack->List.empty());
}

TEST_F(MenuButtonTest, OpeningAndClosingPointThePadDownToTheirTargets) {
    MenuScene scene;
    auto* first = GameObject::Create("FirstEntry")->AddComponent<engine::Button>();
    auto* below = GameObject::Create("BelowToggle")->AddComponent<engine::Button>();
    // The targets are given as game objects, while the pad navigation holds the Button found on
    // them. That is why both targets carry a Button and the checks compare with the components.
    scene.toggle->_navigationNextOpen = first->gameObject();
    scene.toggle->_navigationNextClose = below->gameObject();
    engine::Engine::Step();
    scene.toggle->Open();
    EXPECT_EQ(scene.button->navigation.selectOnDown.get(), first);
    scene.toggle->Close();
    EXPECT_EQ(scene.button->navigation.selectOnDown.get(), below);
}

class MenuOpenTest : public testsupport::GameTest {};

TEST_F(MenuOpenTest, OpensThePanelSwapsItsPictureAndClosesAfterItsTime) {
    auto* stack = GameObject::Create("BackButton")->AddComponent<BackButton>();
    auto* panel = GameObject::Create("Panel")->AddComponent<KorvUI>();
    auto* go = GameObject::Create("Toggle");
    auto* image = go->AddComponent<engine::Image>();
    auto* swap = go->AddComponent<SwitchBackgroundImage>();
    // Two separate sprite objects, since the checks below compare pointers: they tell which of the
    // two is shown, not merely that there is one.
    swap->DefaultImage = std::make_shared<engine::Sprite>("default", engine::Rect{0, 0, 1, 1});
    swap->ChangedImage = std::make_shared<engine::Sprite>("changed", engine::Rect{0, 0, 1, 1});
    auto* open = go->AddComponent<MenuOpen>();
    open->Menu = panel->gameObject();
    engine::Engine::Step();

    open->Toggle();
    EXPECT_TRUE(open->AlreadyOpen);
    EXPECT_EQ(panel->DisplayState(), State::SHOWN);
    EXPECT_EQ(image->sprite, swap->ChangedImage);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    EXPECT_EQ(stack->List.size(), 1u);
    // The same limit as the side menu's, crossed by 0.1 s. The timed close has to undo everything
    // the toggle did: the flag, the panel, the picture with its alpha, and the stack entry.
    engine::Engine::StepSeconds(4.1);
    EXPECT_FALSE(open->AlreadyOpen);
    EXPECT_EQ(panel->DisplayState(), State::HIDDEN);
    EXPECT_EQ(image->sprite, swap->DefaultImage);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    EXPECT_TRUE(stack->List.empty());
}

class SwitchBackgroundImageTest : public testsupport::GameTest {};

TEST_F(SwitchBackgroundImageTest, EachToggleFlipsSpriteAndAlphaKeepingTheColour) {
    auto* go = GameObject::Create("Button");
    auto* image = go->AddComponent<engine::Image>();
    // Three different colour parts, so that a toggle writing a whole new colour instead of the
    // alpha alone would show up in the green value of 0.4.
    image->color = engine::Color{0.2f, 0.4f, 0.6f, 0.5f};
    auto* swap = go->AddComponent<SwitchBackgroundImage>();
    swap->ChangedImage = std::make_shared<engine::Sprite>("changed", engine::Rect{0, 0, 1, 1});
    swap->Toggle();
    EXPECT_TRUE(swap->Changed);
    EXPECT_EQ(image->sprite, swap->ChangedImage);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    EXPECT_FLOAT_EQ(image->color.g, 0.4f);
    // DefaultImage was never set, so flipping back puts a null sprite on the image, and the alpha
    // returns from 1 to 0.5.
    swap->Toggle();
    EXPECT_FALSE(swap->Changed);
    EXPECT_EQ(image->sprite, nullptr);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
}

class SideMenuAlbumTest : public StoryFixture {};

TEST_F(SideMenuAlbumTest, AfterTheFirstConnectionTheAlbumEntryShowsExactlyWhenTheGameHasImages) {
    for (bool images : {false, true}) {
        SCOPED_TRACE(images);
        // The story state outlives a pass of the loop, so it is reset before the image table is
        // filled and the graph built from it.
        ResetStoryState();
        SecretScene::_allInfos = images ? SecretScene::AppInfos{{"harbour", 1}} : SecretScene::AppInfos{};
        Build(engine::Json{{"s0", {{"sl", {2, 1}}}}});
        MenuScene scene;
        auto* album = GameObject::Create("Album", scene.menu->transform());
        // The entry starts in the opposite of the expected state. With images it starts hidden and
        // must appear; without them it starts visible and must go. An entry that is never touched
        // fails both passes.
        album->SetActive(!images);
        scene.menu->_albumButton = album;
        auto* config = GameObject::Create("Config")->AddComponent<Config>();
        engine::Engine::StepFrames(3);
        EXPECT_EQ(album->activeSelf(), !images) << "decided only once connected";
        config->Connected = true;
        engine::Engine::StepFrames(2);
        EXPECT_EQ(album->activeSelf(), images);
        // Reloading the scene ends the pass, so that the next one works with its own menu, album
        // entry and Config.
        engine::SceneManager::LoadSceneImmediate(engine::SceneManager::GetActiveScene()->name());
    }
}
