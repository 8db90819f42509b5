// Components the scene builders place, found and driven on the built home and story scenes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CurrentSaveSteps.h"
#include "GameTest.h"
#include "SceneLookup.h"
#include "debug/SingleTest.h"
#include "economy/MiniGame.h"
#include "engine/Application.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Toggle.h"
#include "framework/AndroidBugFixes.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ConfigSettingsAsset.h"
#include "framework/GDPRService.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/TestCompression.h"
#include "framework/i18n.h"
#include "platform/javabridge/JavaBridge.h"
#include "player/SavesManager.h"
#include "player/Token.h"
#include "player/TransfertCompte.h"
#include "player/UniqueId.h"
#include "scenes/ChapterScreens.h"
#include "scenes/Scenes.h"
#include "stage/CharacterInstance.h"
#include "stage/CharacterInstanceAnimation.h"
#include "story/DeactivateForTobin290.h"
#include "ui/screens/LanguageButtonWidget.h"
#include "ui/screens/LanguageField.h"
#include "ui/screens/UI_GDPRConsentPopup.h"
#include "ui/screens/UI_Settings.h"
#include "ui/toolkit/ColorButton.h"
#include "ui/toolkit/DropDownFullscreenWidget.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/UISoundManager.h"
#include "ui/toolkit/VerticalScrollToSelected.h"

using engine::GameObject;
using State = KorvUI::DisplayStateAttribute;

namespace {
class BuiltScenes : public testsupport::GameTest, protected testsupport::SceneLookup {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scenes::RegisterAll();
    }
    void Load(const char* scene) {
        engine::SceneManager::LoadSceneImmediate(scene);
        engine::Engine::Step();
    }
    static bool Press(const std::string& root, const std::string& path) {
        auto* button = Get<engine::Button>(root, path);
        EXPECT_NE(button, nullptr) << root << "/" << path;
        return button && button->Press();
    }
    static bool Shown(const KorvUI* ui) { return ui && ui->DisplayState() == State::SHOWN; }
};
}  // namespace

TEST_F(BuiltScenes, EachSceneHasTheInterfaceSoundSourceScreensPlayOn) {
    for (const char* scene : {scenes::kHomeScene, scenes::kStoryScene}) {
        SCOPED_TRACE(scene);
        Load(scene);
        UISoundManager* sounds = UISoundManager::Instance();
        ASSERT_NE(sounds, nullptr);
        EXPECT_EQ(sounds->gameObject()->scene(), engine::SceneManager::GetActiveScene());
        ASSERT_TRUE(sounds->_uiAudioSource);
        auto clip = std::make_shared<engine::AudioClip>();
        sounds->PlayOneShot(clip);
        ASSERT_EQ(sounds->_uiAudioSource->oneShots.size(), 1u);
    }
}

// The home title names the application, and says when it is a test build.
TEST_F(BuiltScenes, TheHomeTitleNamesTheApplicationAndATestBuild) {
    ConfigSettingsAsset::RunAsTestBuild = true;
    Load(scenes::kHomeScene);
    auto* title = Get<engine::RichText>("HomeScreen", "Credits/Logo/Label");
    ASSERT_NE(title, nullptr);
    At("HomeScreen", "Credits/Logo")->gameObject()->SetActive(true);
    engine::Engine::Step();
    EXPECT_EQ(title->text, "Quendal | TEST");
}

// The home screen's language picker lists each offered language once in its own name; its
// button names the current language, and an entry switches to its language.
TEST_F(BuiltScenes, TheHomeLanguagePickerListsTheOfferedLanguagesAndSwitches) {
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LANGUAGE, "FR");
    Load(scenes::kHomeScene);
    auto* field = Get<LanguageField>("HomeScreen", "LanguageField");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(StepFramesUntil([&] { return field->_dropdown && field->_dropdown->_buttonList; }));
    EXPECT_EQ(field->_buttonLabel->text, "Français");

    EXPECT_FALSE(Shown(field->_dropdown.get()));
    ASSERT_TRUE(Press("HomeScreen", "LanguageField/LanguageButton"));
    engine::Engine::StepSeconds(1);
    EXPECT_TRUE(Shown(field->_dropdown.get()));
    std::vector<std::string> labels;
    for (auto* entry : field->_dropdown->GetComponentsInChildren<LanguageButtonWidget>(true))
        labels.push_back(entry->_label->text);
    EXPECT_EQ(labels, (std::vector<std::string>{"Français", "English", "Español", "Italiano", "Deutsch",
                                                "Português", "Polski", "Pусский"}));

    ASSERT_TRUE(Press("HomeScreen", "LanguageField/LanguageList/Entries/en"));
    ASSERT_TRUE(StepFramesUntil([] { return i18n::GetInstance()->language() == "EN"; }, 600));
    EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_LANGUAGE, ""), "EN");
}

// The privacy tab of the settings opens the settings instance of the consent popup: it shows
// the current answers, a switch changes one, and closing its information panel validates.
TEST_F(BuiltScenes, TheSettingsPrivacyTabChangesTheConsentGivenAtTheFirstStart) {
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_TRACKING, 1);
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::GDPR_MARKETING, 1);
    Load(scenes::kStoryScene);
    auto* popup = Get<UI_GDPRConsentPopup>("SettingsCanvas", "SafeArea/UI_GDPRConsentPopupSettings");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_sourceDisplay, UI_GDPRConsentPopup::SourceDisplay::SETTINGS);
    EXPECT_FALSE(Shown(popup));

    auto* screen = Get<UI_Settings>("SettingsCanvas", "SafeArea/UI_Settings");
    screen->Show();
    engine::Engine::StepSeconds(1);
    for (auto* tab : screen->GetComponentsInChildren<TabButton>(true))
        if (tab->_windowToDisplay.get() == screen->_legalPages.get()) tab->SelectTab();
    engine::Engine::StepSeconds(1);
    ASSERT_TRUE(Press("UI_Settings", "PrivacyPage/Consent"));
    engine::Engine::StepSeconds(1);
    ASSERT_TRUE(Shown(popup));
    EXPECT_TRUE(popup->_trackingToggle->isOn());
    EXPECT_TRUE(popup->_marketingToggle->isOn());
    ASSERT_TRUE(popup->_trackingToggle->Press());
    EXPECT_FALSE(GDPRService::Instance()->TrackingConsent);
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::GDPR_TRACKING, -1), 1) << "stored on validation only";

    ASSERT_TRUE(Press("UI_GDPRConsentPopupSettings", "Panel/ButtonMoreInfos"));
    engine::Engine::StepSeconds(1);
    EXPECT_TRUE(Shown(popup->_moreInfosUI.get()));
    ASSERT_TRUE(Press("UI_GDPRConsentPopupSettings", "MoreInfos/ButtonClose"));
    engine::Engine::StepSeconds(1);
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::GDPR_TRACKING, -1), 0);
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::GDPR_MARKETING, -1), 1);
    EXPECT_FALSE(Shown(popup));
}

// In a test build the debug menu holds the single-service checks; each button runs its check.
TEST_F(BuiltScenes, TheDebugMenuOfATestBuildRunsEachSingleServiceCheck) {
    ConfigSettingsAsset::RunAsTestBuild = true;
    Load(scenes::kStoryScene);
    engine::Transform* page = At("DebugMainWindow", "Service tests");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->gameObject()->activeInHierarchy());
    EXPECT_NE(page->GetComponentInChildren<AdsServiceSingleTest>(), nullptr);
    EXPECT_NE(page->GetComponentInChildren<GDPRServiceSingleTest>(), nullptr);
    EXPECT_NE(page->GetComponentInChildren<TrackingServiceSingleTest>(), nullptr);
    auto* app = page->GetComponentInChildren<AllInOneTest>();
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->LaunchTest("Quendal"), nullptr);
    EXPECT_EQ(app->LaunchTest("Quendal")->appDisplayName, "Quendal");

    ASSERT_TRUE(Press("DebugMainWindow", "Service tests/Stored preferences/Store the test values"));
    EXPECT_EQ(MyPlayerPrefs::GetInt("PlayerPrefsTest", 0), 1);
    // Every other check runs from its button without harm; a thrown error is logged and the
    // game goes on.
    int pressed = 0;
    for (auto* button : page->GetComponentsInChildren<engine::Button>(true)) pressed += button->Press();
    engine::Engine::StepSeconds(4);  // the interstitial's timer ends
    EXPECT_EQ(pressed, 17);
    EXPECT_TRUE(log.Contains("Exception: Button press exception"));
}

// Scripts that sit on their scene objects, and what each shows or holds there.
TEST_F(BuiltScenes, SceneScriptsSitOnTheObjectsTheGameUsesThemOn) {
    struct Case {
        const char* scene;
        const char* root;
        const char* path;
        std::function<bool(engine::GameObject*)> holds;
    };
    auto has = [](auto* component) { return component != nullptr; };
    const Case cases[] = {
        {scenes::kHomeScene, "AndroidBugFixes", "",
         [&](GameObject* go) { return has(go->GetComponent<AndroidBugFixes>()); }},
        {scenes::kStoryScene, "UniqueId", "",
         [&](GameObject* go) { return has(go->GetComponent<UniqueId>()); }},
        {scenes::kStoryScene, "Token", "", [&](GameObject* go) { return has(go->GetComponent<Token>()); }},
        {scenes::kStoryScene, "DebugMainWindow", "Service tests/Error reporting",
         [&](GameObject* go) { return has(go->GetComponent<TestCompression>()); }},
        {scenes::kStoryScene, "UI_SideStoriesWindow", "EventBanner",
         [&](GameObject* go) { return has(go->GetComponent<DeactivateForTobin290>()); }},
        // The side menu's entries take the game's highlight colour.
        {scenes::kStoryScene, "UI_Menu", "",
         [](GameObject* go) {
             auto* colours = go->GetComponent<ColorButton>();
             if (!colours || colours->Buttons.size() < 5) return false;
             for (const auto& entry : colours->Buttons)
                 if (entry->GetComponent<engine::Button>()->colors.highlightedColor !=
                     Config::GetInstance()->HighlightedButtonColor)
                     return false;
             return true;
         }},
        // The account tab shows the save id a player quotes to move the account.
        {scenes::kStoryScene, "UI_Settings", "UI_Profiles/ScrollView/Content/TransfertCompte",
         [](GameObject* go) {
             auto* transfer = go->GetComponent<TransfertCompte>();
             return transfer && transfer->MyCode && transfer->MyCode->text == "save-42";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.root) + "/" + c.path);
        ConfigSettingsAsset::RunAsTestBuild = true;
        SavesManager::Instance()->SetId("save-42");
        Load(c.scene);
        // The chapter screen's pages come from their templates as the screen opens.
        engine::Prefab::Instantiate(scenes::kSideStoryPageTemplate);
        engine::Transform* at = At(c.root, c.path);
        ASSERT_NE(at, nullptr);
        EXPECT_TRUE(c.holds(at->gameObject()));
    }
}

// The settings screen writes the save id and the game's version at each show: the packaged
// settings' bundle version, the one every request sends.
TEST_F(BuiltScenes, TheSettingsShowTheSaveIdAndTheVersion) {
    ConfigSettingsAsset::RunAsTestBuild = true;
    SavesManager::Instance()->SetId("save-7");
    Load(scenes::kStoryScene);
    auto* screen = Get<KorvUI>("SettingsCanvas", "SafeArea/UI_Settings");
    ASSERT_NE(screen, nullptr);
    screen->Show();
    engine::Engine::StepSeconds(1);
    EXPECT_EQ(Get<engine::RichText>("UI_Settings", "OptionsPage/SaveId")->text, "ID : save-7");
    ASSERT_TRUE(ConfigSettings::Settings());
    EXPECT_EQ(Get<engine::RichText>("UI_Settings", "Version")->text,
              ConfigSettings::Settings()->bundleVersion + " | TEST");
    EXPECT_EQ(engine::Application::version, ConfigSettings::Settings()->bundleVersion);
}

// The settings' save id is the current save's from the first save on, through a switch, a merge
// and a deletion, while the screen stays up.
TEST_F(BuiltScenes, TheSettingsSaveIdIsAlwaysTheCurrentSaves) {
    Load(scenes::kHomeScene);
    UI_Settings* screen = UI_Settings::Instance();
    ASSERT_NE(screen, nullptr);
    screen->Show();
    engine::Engine::StepSeconds(1);
    auto* label = Get<engine::RichText>("UI_Settings", "OptionsPage/SaveId");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "ID : ") << "a new player has no save yet";

    for (const auto& s : CurrentSaveSteps()) {
        SCOPED_TRACE(s.step);
        s.act();
        engine::Engine::StepSeconds(0.5);
        EXPECT_EQ(label->text, std::string("ID : ") + s.current);
    }
}

// Each character template carries the character's own animation beside its instance.
TEST_F(BuiltScenes, CharacterTemplatesCarryTheirAnimation) {
    Load(scenes::kStoryScene);
    for (const std::string& name : engine::Resources::ListFolder("CH")) {
        SCOPED_TRACE(name);
        GameObject* go = engine::Prefab::Instantiate("CH/" + name);
        ASSERT_NE(go, nullptr);
        EXPECT_NE(go->GetComponent<CharacterInstance>(), nullptr);
        EXPECT_NE(go->GetComponent<CharacterInstanceAnimation>(), nullptr);
    }
}

// The side menu's share button leaves on systems whose capture the share does not support.
TEST_F(BuiltScenes, TheMenuShareButtonLeavesOnAndroidAbove22) {
    for (int level : {0, 22, 23}) {
        SCOPED_TRACE(level);
        platform::JavaBridge::SetStaticInt("android.os.Build$VERSION", "SDK_INT", level);
        Load(scenes::kStoryScene);
        engine::Transform* share = At("UI_Menu", "Share");
        ASSERT_NE(share, nullptr);
        EXPECT_EQ(share->gameObject()->activeSelf(), level <= 22);
    }
}

// A chapter tile reached by pad or keys below the visible part of its page scrolls into view.
TEST_F(BuiltScenes, AChapterTileSelectedOutOfViewScrollsIntoView) {
    Load(scenes::kStoryScene);
    GameObject* pageGo = engine::Prefab::Instantiate(scenes::kSeasonPageTemplate);
    ASSERT_NE(pageGo, nullptr);
    engine::Transform* page = pageGo->transform();
    engine::Engine::Step();
    ASSERT_NE(page->gameObject()->GetComponent<VerticalScrollToSelected>(), nullptr);
    auto* scroll = page->gameObject()->GetComponent<engine::ScrollRect>();
    auto* content = page->Find("Content")->gameObject()->GetComponent<engine::RectTransform>();
    content->sizeDelta = {0, 6000};
    GameObject* last = nullptr;
    for (int i = 0; i < 20; ++i) {
        last = GameObject::Create("Tile" + std::to_string(i), content->transform());
        auto* r = last->AddComponent<engine::RectTransform>();
        r->anchorMin = r->anchorMax = r->pivot = {0.5f, 1};
        r->anchoredPosition = {0, -300.0f * i};
        r->sizeDelta = {600, 280};
    }
    scroll->set_verticalNormalizedPosition(1);  // at the top
    engine::EventSystem::SetSelectedGameObject(last);
    engine::Engine::StepSeconds(2);
    EXPECT_LT(scroll->verticalNormalizedPosition(), 0.2f) << "scrolled down to the last tile";
}

// The card game steps the story UI aside while it plays: the dialogue box, the HUD and the menu
// button beneath them.
TEST_F(BuiltScenes, TheCardGameHidesTheStoryUiItsSceneBuilt) {
    Load(scenes::kStoryScene);
    MiniGame* game = MiniGame::Instance.get();
    ASSERT_NE(game, nullptr);
    std::vector<std::string> hidden;
    for (const auto& part : game->ToHide)
        if (part) hidden.push_back(part->name());
    EXPECT_EQ(hidden, (std::vector<std::string>{"DialogueCanvas", "HudCanvas", "StoryMenuCanvas"}));
}
