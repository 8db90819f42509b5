// The debug menu as the story scene lays it out, read through the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "ButtonPress.h"
#include "GameTest.h"
#include "TempDir.h"
#include "app/TerminalPresenter.h"
#include "debug/Autobot.h"
#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "debug/UI_AutobotWidget.h"
#include "debug/UI_DebugMenu.h"
#include "debug/UI_DebugMenuFXExplorer.h"
#include "debug/UI_DebugMenuLooksExplorer.h"
#include "debug/UI_DebugMenuMissingAssetsWindow.h"
#include "engine/Button.h"
#include "engine/DataFolder.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RichText.h"
#include "engine/Scene.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvPlayerPrefs.h"
#include "player/SavesManager.h"
#include "scenes/DebugScreens.h"
#include "scenes/GlobalPopups.h"
#include "ui/toolkit/UI_Confirm.h"

namespace {

using State = KorvUI::DisplayStateAttribute;

// Returns the first match, or null when the scene has none, so a caller has to check before
// dereferencing. The tests use it for pages and explorers they fetch before anything has opened
// them.
template <class T>
T* Any() {
    auto all = engine::GameObject::FindObjectsOfType<T>(true);
    return all.empty() ? nullptr : all.front();
}

// Gives each test a newly loaded scene with the debug menu already open. A test then works in
// rounds: press a caption, let Frame() run time and print, and compare the printed text with the
// state of the objects behind it.
class DebugScreensTest : public testsupport::GameTest {
protected:
    // The order matters: the base set-up comes first, then the data folder and the settings, and
    // then the scene, so that whatever is read while the menu is built finds the temporary folder
    // and a test build. The Step gives the loaded objects a frame before the main window is
    // opened.
    void SetUp() override {
        GameTest::SetUp();
        std::filesystem::create_directories(root / "home/data");  // extraction goes beside it
        engine::DataFolder::Set(root / "home/data");
        settings->testBuild = true;
        settings->testBuildAsLoaded = true;
        engine::SceneManager::RegisterScene("DebugOnly", [](engine::Scene&) { scenes::BuildDebugScreens(); });
        engine::SceneManager::LoadSceneImmediate("DebugOnly");
        engine::Engine::Step();
        engine::GameObject::FindObjectOfType<UI_DebugMenu>()->OpenMainWindow();
    }

    // The mark flag tells apart buttons that share a caption. With "Autobot", Press opens the page
    // while Switch reaches the bar's play and stop button; with "Effects", Press opens the panel
    // while Switch changes the tab inside it.
    void Press(const std::string& caption, bool mark = true) { testsupport::PressButton(caption, mark); }
    void Switch(const std::string& caption) { Press(caption, false); }

    // What the terminal prints half a second later, about a player's pace between two keys.
    std::string Frame() {
        // The stream is emptied first, so the result holds what this one call printed. The
        // presenter does not repeat unchanged text, so a line missing from the result may still be
        // on the screen; keep the returned string when several checks need it.
        out.str("");
        engine::Engine::StepSeconds(0.5);
        presenter.Present();
        return out.str();
    }
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }

    testsupport::TempDir root;
    std::ostringstream out;
    // Declared after the stream it is given, because members are constructed in declaration order
    // and destroyed in reverse: the stream outlives its presenter.
    quendal::TerminalPresenter presenter{out, false};
};

}  // namespace

TEST_F(DebugScreensTest, AutobotPageMarksEachSettingOfTheBotAndFollowsIt) {
    Press("Autobot");
    std::string shown = Frame();
    for (const char* line : {"== Pace ==", "[x] Normal", "[ ] Very fast", "[ ] Very slow", "== Choices ==",
                             "[x] Random", "[ ] None (you choose)", "== Secret scenes ==", "[x] Always take",
                             "[ ] Always refuse", "== Popups ==", "[x] Close popups (else stop)"})
        EXPECT_TRUE(Has(shown, line)) << line << "\n" << shown;

    // The same bot is kept for the whole test, so the checks compare the page with the live
    // settings and not with a copy.
    Autobot* bot = Autobot::Instance();
    // Pairs a caption with the check that the bot took the setting. The two choice captions come
    // one after the other on purpose: the second has to replace the first, which the marks confirm
    // afterwards.
    const std::pair<const char*, std::function<bool()>> presses[] = {
        {"Best", [bot] { return bot->ChoiceMode() == Autobot::ChoiceType::BEST; }},
        {"Always the second", [bot] { return bot->ChoiceMode() == Autobot::ChoiceType::ALWAYS_2ND; }},
        {"Very slow", [bot] { return bot->Speed() == Autobot::SpeedMode::VERY_SLOW; }},
        {"Always refuse",
         [bot] { return bot->SecretSceneChoiceMode() == Autobot::SecretSceneChoiceType::ALWAYS_NON_UNLOCK; }},
        {"Close popups (else stop)", [bot] { return !bot->IsAutoClosePopup(); }},
    };
    // The setting is checked right after the press, with no frame between, so a press has to reach
    // the bot at once and not on a later update.
    for (const auto& [caption, applied] : presses) {
        Switch(caption);
        EXPECT_TRUE(applied()) << caption;
    }
    shown = Frame();
    for (const char* line : {"[x] Always the second", "[ ] Best", "[ ] Random", "[x] Very slow", "[ ] Normal",
                             "[x] Always refuse", "[ ] Always take", "[ ] Close popups (else stop)"})
        EXPECT_TRUE(Has(shown, line)) << line << "\n" << shown;

    // Set elsewhere while the page is away: showing it again marks the bot's own settings.
    Press("Status");
    // Both values differ from what the presses left, Very slow and popups not closed, so marks
    // kept from the earlier visit would fail the checks below.
    bot->SetSpeed(Autobot::SpeedMode::FAST);
    bot->SetIsAutoClosePopup(true);
    Frame();
    Press("Autobot");
    shown = Frame();
    EXPECT_TRUE(Has(shown, "[x] Fast")) << shown;
    EXPECT_TRUE(Has(shown, "[ ] Very slow")) << shown;
    EXPECT_TRUE(Has(shown, "[x] Close popups (else stop)")) << shown;
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0u) << log.All();

    // The bar's play and stop button reads as a switch; without a story the bot stops at once.
    auto* caption = engine::GameObject::FindObjectOfType<UI_AutobotWidget>()
                        ->gameObject()
                        ->GetComponentInChildren<engine::RichText>();
    Switch("Autobot");
    EXPECT_TRUE(bot->IsPlaying());
    // Read from the widget's own text and not from a printed frame: the caption has to change
    // within the call that starts or stops the bot.
    EXPECT_EQ(caption->text, "[x] Autobot");
    bot->StopAutobot();
    EXPECT_EQ(caption->text, "[ ] Autobot");
}

TEST_F(DebugScreensTest, StageFeaturesPanelOpensOnTheExplorerAskedFor) {
    auto* fx = Any<UI_DebugMenuFXExplorer>();
    auto* looks = Any<UI_DebugMenuLooksExplorer>();
    // Stops the test here if either explorer is absent, since both pointers are dereferenced
    // below.
    ASSERT_TRUE(fx && looks);
    Press("Moods");
    std::string shown = Frame();
    // Exactly one explorer may be shown at a time, so both states are checked after each change of
    // tab.
    EXPECT_EQ(looks->DisplayState(), State::SHOWN);
    EXPECT_EQ(fx->DisplayState(), State::HIDDEN);
    EXPECT_TRUE(Has(shown, "== Stage features ==")) << shown;
    EXPECT_TRUE(Has(shown, "[x] Moods")) << shown;
    EXPECT_TRUE(Has(shown, "[ ] Effects")) << shown;

    Switch("Effects");  // the panel's own tab
    shown = Frame();
    EXPECT_EQ(fx->DisplayState(), State::SHOWN);
    EXPECT_EQ(looks->DisplayState(), State::HIDDEN);
    EXPECT_TRUE(Has(shown, "[x] Effects")) << shown;

    Press("Status");  // another page closes the panel
    Frame();
    // The first frame takes up the page change and whatever it prints; the check is on a second
    // one, a full second after the press.
    EXPECT_FALSE(Has(Frame(), "Stage features"));
    Press("Effects");
    EXPECT_TRUE(Has(Frame(), "== Stage features ==")) << "opened again on the tab it shows";
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0u) << "pages and tabs switch quietly\n" << log.All();
}

TEST_F(DebugScreensTest, MissingAssetsPageOpensItselfOnANewEntryOnlyWhenAsked) {
    // Menu and page are fetched once and kept, since their states are compared before and after
    // the window closes.
    auto* menu = engine::GameObject::FindObjectOfType<UI_DebugMenu>();
    auto* page = Any<UI_DebugMenuMissingAssetsWindow>();
    // Slightly more than the one second the binding takes. An entry added earlier could leave the
    // page hidden for want of a binding, and the auto-open check would then prove nothing.
    engine::Engine::StepSeconds(1.1);  // the page binds to the recorder a second after it starts
    RuntimeMissingAssetsStacktrace::AddMissingAsset("rain", MissingAssetType::SOUND);
    Frame();
    EXPECT_EQ(page->DisplayState(), State::HIDDEN) << "auto-open is off";

    Press("Missing assets");
    EXPECT_TRUE(Has(Frame(), "[ ] Open on each new entry"));
    Switch("Open on each new entry");
    EXPECT_TRUE(page->AutoOpen());
    EXPECT_TRUE(Has(Frame(), "[x] Open on each new entry"));
    // The window has to be closed before the next entry, or its being shown afterwards would not
    // tell that the entry opened it.
    menu->CloseMainWindow();
    Frame();
    EXPECT_EQ(menu->_mainWindow->DisplayState(), State::HIDDEN) << "the character explorer kept out of it";

    // With the option on, one new entry has to bring back both the main window and this page, and
    // the page has to list the entry.
    RuntimeMissingAssetsStacktrace::AddMissingAsset("storm", MissingAssetType::SOUND);
    std::string shown = Frame();
    EXPECT_EQ(menu->_mainWindow->DisplayState(), State::SHOWN);
    EXPECT_EQ(page->DisplayState(), State::SHOWN);
    EXPECT_TRUE(Has(shown, "storm")) << shown;
}

TEST_F(DebugScreensTest, ExtractButtonSaysHowManySpritesWentWhere) {
    Press("Extract sprites");
    const std::string shown = Frame();
    // The output folder is a sibling of the data folder: data at home/data gives
    // home/Extracted_Sprites, with a subfolder named after the sheet.
    const auto folder = root.Path() / "home/Extracted_Sprites/debug_sheet";
    EXPECT_TRUE(Has(shown, "[debug] extracted 2 sprites to " + folder.string())) << shown;
    EXPECT_TRUE(std::filesystem::exists(folder / "autobot_on.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "autobot_off.png"));
}

TEST_F(DebugScreensTest, QualityPageMarksTheLevelAndTheStageSwitches) {
    // Set before the page is opened, one on and one off, so that the marks have to come from the
    // settings and cannot both match by a fixed default.
    settings->useFX = true;
    settings->useLooks = false;
    Press("Quality");
    std::string shown = Frame();
    for (const char* line : {"== Quality level ==", "[x] Effects on", "[ ] Moods on"})
        EXPECT_TRUE(Has(shown, line)) << line << "\n" << shown;
    Switch("Effects on");
    Switch("High");
    shown = Frame();
    EXPECT_FALSE(settings->useFX);
    EXPECT_TRUE(Has(shown, "[ ] Effects on")) << shown;
    EXPECT_TRUE(Has(shown, "[x] High")) << shown;
    EXPECT_TRUE(Has(shown, "[ ] Low")) << shown;
    // Nothing was pressed since the last frame, so the presenter has no change to print and the
    // mark is absent although High is still selected.
    EXPECT_EQ(Frame().find("[x] High"), std::string::npos) << "an unchanged level is not printed again";
}

// The switch as the menu lays it out: confirmed, it wipes the stored preferences and the save
// manager starts over from them, so the old saves' ids, links and profiles are gone from memory
// too and no later request or profile list names them.
TEST_F(DebugScreensTest, TheEnvironmentSwitchStartsTheSaveManagerOverFromTheWipedPreferences) {
    // An empty scene is enough: the switch loads it by name, and the last check needs it
    // registered to become the active one.
    engine::SceneManager::RegisterScene("Accueil_GDPR", [](engine::Scene&) {});
    // The popups are built along with the menu because the switch asks through UI_Confirm, which
    // the scene from SetUp does not build.
    engine::SceneManager::RegisterScene("DebugWithPopups", [](engine::Scene& scene) {
        scenes::BuildGlobalPopups(scene);
        scenes::BuildDebugScreens();
    });
    engine::SceneManager::LoadSceneImmediate("DebugWithPopups");
    auto saves = SavesManager::Instance();
    engine::Engine::Step();  // the manager's start, once the linkers are ready
    // Loading this scene replaced the one whose window SetUp had opened, so the new menu has to be
    // opened again.
    engine::GameObject::FindObjectOfType<UI_DebugMenu>()->OpenMainWindow();
    SavesManager::AccountTable links;
    links.Set("save-fb", NetworkAccountInfos{"fb-1", "Ana", "", std::nullopt});
    // Goes to the stored preferences; the ReInit below reads it back, which fills the in-memory
    // table and the profiles from storage as a real start would.
    saves->SaveNetworkIdsAndInfos(KorvPlayerPrefs::PLAYER_FB_ID, links);
    saves->SetId("save-old");
    saves->ReInit();
    // These three are assertions because the empty results at the end mean something only if the
    // id, the link and the profile were there before the switch.
    ASSERT_EQ(saves->_localSaveId, "save-old");
    ASSERT_TRUE(saves->_fbSaveIdsAndInfos.ContainsKey("save-fb"));
    ASSERT_TRUE(saves->GetProfiles().ContainsKey("save-fb"));

    // The press on its own only brings up the question; the wipe waits for Yes().
    Press("Switch to PROD");
    UI_Confirm* confirm = UI_Confirm::Instance();
    ASSERT_EQ(confirm->DisplayState(), State::SHOWN);
    confirm->Yes();
    EXPECT_FALSE(ConfigSettings::Settings()->testBuild);
    // Asked of the same manager object as before the switch, so its memory has to be cleared in
    // place. No frame has run since Yes(), so the reset is immediate, while the scene change is
    // checked after a Step.
    EXPECT_EQ(saves->GetSaveId(), "");
    EXPECT_EQ(saves->_localSaveId, "");
    EXPECT_TRUE(saves->_fbSaveIdsAndInfos.Empty());
    EXPECT_EQ(saves->GetProfiles().Count(), 0u);
    engine::Engine::Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Accueil_GDPR");
}
