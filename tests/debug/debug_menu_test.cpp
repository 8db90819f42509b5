// The debug menu's frame, environment switch and pages.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "InProcessGameServer.h"
#include "debug/DebugEnvironmentSwitcherWidget.h"
#include "debug/RuntimeMissingAssetsStacktrace.h"
#include "debug/UI_DebugMenu.h"
#include "debug/UI_DebugMenuCurrentStatusWindow.h"
#include "debug/UI_DebugMenuLooksExplorer.h"
#include "debug/UI_DebugMenuMissingAssetsWindow.h"
#include "debug/UI_DebugMenuSceneryFeaturesExplorer.h"
#include "debug/UI_DebugMenuSettingsWindow.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "framework/ConfigSettings.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/Performance.h"
#include "player/SavesManager.h"
#include "server/ServerRequest.h"
#include "story/HistoireDBRow.h"
#include "ui/toolkit/UI_Confirm.h"

namespace {

using State = KorvUI::DisplayStateAttribute;

// Checks the debug menu and its pages on bare objects that have only the fields a test needs, so
// pages are also tried with parts left unbound. Tests start as a run of a test build, and those
// for a production build turn that off before they make the page. Where a page or a request needs
// the server, one is served in process and the settings' host is pointed at it; engine frames must
// then be stepped for the request to go out and its reply to arrive.
template <class T>
T* Make(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<T>();
}

engine::RichText* Label(const std::string& name, std::string text = "") {
    auto* label = Make<engine::RichText>(name);
    label->text = std::move(text);
    return label;
}

// There are two flags because the environment switch changes testBuild during a run. The test of a
// refused switch clears both, while the production tests of single pages clear only testBuild.
class DebugPageTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        settings->testBuild = true;
        settings->testBuildAsLoaded = true;
    }
};

using DebugMenuTest = DebugPageTest;
using DebugEnvironmentSwitcherTest = DebugPageTest;
using CurrentStatusWindowTest = DebugPageTest;
using LooksExplorerTest = DebugPageTest;
using MissingAssetsWindowTest = DebugPageTest;
using DebugSettingsWindowTest = DebugPageTest;

}  // namespace

TEST_F(DebugMenuTest, ClosingHidesTheMainWindowThenEveryOtherWindow) {
    auto* menu = Make<UI_DebugMenu>("DebugMenu");
    auto* main = Make<KorvUI>("Main");
    auto* other = Make<KorvUI>("Other");
    engine::Engine::Step();
    main->Show();
    other->Show();
    menu->CloseMainWindow();  // no main window bound yet: nothing to hide
    EXPECT_EQ(main->DisplayState(), State::SHOWN);
    menu->_mainWindow = main;
    menu->CloseMainWindow();
    EXPECT_EQ(main->DisplayState(), State::HIDDEN);
    EXPECT_EQ(other->DisplayState(), State::SHOWN) << "no other windows bound";
    // The null entry stands for a window left unbound, which closing has to step over. The other
    // window is still shown from the start of the test, since the earlier close had no list to go
    // through.
    menu->_otherWindows = {other, nullptr};
    menu->OpenMainWindow();
    menu->CloseMainWindow();
    EXPECT_EQ(other->DisplayState(), State::HIDDEN);
}

TEST_F(DebugMenuTest, TheStageFeaturesPanelOpensOnTheNamedTab) {
    auto* panel = Make<UI_DebugMenuSceneryFeaturesExplorer>("Features");
    auto* tabs = Make<TabsWidget>("Tabs");
    auto* fx = Make<TabButton>("FxTab");
    fx->_id = "fx";
    // The tab is found by its id among the registered buttons, so it must be registered before
    // SelectTab("fx") can select it.
    tabs->RegisterButton(fx);
    engine::Engine::Step();
    panel->SelectTab("fx");
    EXPECT_EQ(panel->DisplayState(), State::SHOWN) << "shown without tabs bound too";
    // Hidden again so that the last check proves a new showing and not one left over from the
    // first call.
    panel->Hide();
    panel->_tabsWidget = tabs;
    panel->SelectTab("fx");
    EXPECT_TRUE(fx->IsSelected());
    EXPECT_EQ(panel->DisplayState(), State::SHOWN);
}

// A confirmed switch in a run loaded as a test build wipes every stored preference, the save ids
// included, goes home and re-reads the save manager, so the next request carries no old save id.
TEST_F(DebugEnvironmentSwitcherTest, ConfirmedSwitchWipesPrefsGoesHomeAndForgetsTheSaveId) {
    // Both scenes are empty; starting in Main makes the move to the home scene visible.
    engine::SceneManager::RegisterScene("Accueil_GDPR", [](engine::Scene&) {});
    engine::SceneManager::RegisterScene("Main", [](engine::Scene&) {});
    engine::SceneManager::LoadSceneImmediate("Main");
    auto* confirm = Make<UI_Confirm>("Confirm");
    confirm->_mainTextLabel = Label("ConfirmText");
    auto* widget = Make<DebugEnvironmentSwitcherWidget>("Switch");
    widget->_label = Label("SwitchLabel");
    engine::Engine::Step();
    // The label is bound after the component was made, so OnEnable is called by hand to write its
    // text. The text names the target and not the present state: a test build offers PROD, a
    // production one TEST.
    widget->OnEnable();
    EXPECT_EQ(widget->_label->text, "Switch to PROD");
    // Sets a save id and an unrelated preference, so the wipe is checked on more than the save
    // itself.
    SavesManager::Instance()->SetId("save-old");
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::AUTOBOT_SPEED, 4);

    // The click only asks. Both the flag and the preferences must be unchanged after No, and a
    // second click has to ask again before Yes can act.
    widget->UI_Click();
    EXPECT_EQ(confirm->_mainTextLabel->text, "Switch to PROD ? ");
    confirm->No();
    EXPECT_TRUE(ConfigSettings::Settings()->testBuild) << "no leaves everything";
    EXPECT_TRUE(MyPlayerPrefs::HasKey(KorvPlayerPrefs::AUTOBOT_SPEED));

    widget->UI_Click();
    confirm->Yes();
    EXPECT_FALSE(ConfigSettings::Settings()->testBuild);
    EXPECT_FALSE(MyPlayerPrefs::HasKey(KorvPlayerPrefs::AUTOBOT_SPEED));
    EXPECT_EQ(SavesManager::Instance()->GetSaveId(), "") << "the old save id is gone";
    // The flag, the preferences and the save id change as soon as Yes is pressed; the new scene is
    // checked only after a frame.
    engine::Engine::Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Accueil_GDPR");

    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    // Set after the switch, so nothing the switch does to the settings can undo it.
    ConfigSettings::Settings()->host = server->BaseUrl();
    std::vector<std::string> ids;
    server->AddAction("score", [&](const gameserver::ActionRequest& r) {
        ids.push_back(r.Value("id"));
        return engine::Json::object();
    });
    ServerRequest::Score().Post(nullptr, nullptr);
    // Waits up to 60 frames for the request. The assertion has to come before ids[0], which would
    // read an empty vector if no request had arrived.
    ASSERT_TRUE(StepFramesUntil([&] { return !ids.empty(); }, 60));
    EXPECT_NE(ids[0], "save-old") << "the next request no longer names the old save";
}

TEST_F(DebugEnvironmentSwitcherTest, ProductionBuildRefusesTheSwitchAndKeepsTheSaves) {
    settings->testBuild = false;
    settings->testBuildAsLoaded = false;
    auto* confirm = Make<UI_Confirm>("Confirm");
    auto* widget = Make<DebugEnvironmentSwitcherWidget>("Switch");
    widget->_label = Label("SwitchLabel");
    engine::Engine::Step();
    widget->OnEnable();
    EXPECT_EQ(widget->_label->text, "Switch to TEST");
    // Written straight to the preferences, so the check below is on the stored value itself.
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_CURRENT_ID, "save-kept");
    widget->UI_Click();
    // Yes is pressed regardless: the refusal must hold whether it comes at the click or at the
    // answer.
    confirm->Yes();
    EXPECT_FALSE(ConfigSettings::Settings()->testBuild);
    EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_CURRENT_ID), "save-kept");
    EXPECT_TRUE(log.Contains("refused outside a test build"));
}

TEST_F(CurrentStatusWindowTest, ScoresAreColouredBySignWithTheDefaultInfluenceNamed) {
    auto* page = Make<UI_DebugMenuCurrentStatusWindow>("Status");
    page->_label = Label("StatusText");
    page->RefreshText();
    EXPECT_EQ(page->_label->text, "<b>Influence</b>\n\n<b>Timecode : </b>") << "before the first reply";
    // The score is JSON text inside the reply, and its values may be strings or numbers. Lines
    // come out in key order, so "odd" stands before "zed" although it was sent after it. The
    // colour follows the sign (-3, 5 and 0 give three colours), a value that is no number, "x",
    // counts as 0, and "_" is written as "default" inside longer names too.
    page->OnScoreReply(1, engine::Json{{"score", R"({"_":"-3","love_main":5,"zed":0,"odd":"x"})"}});
    EXPECT_EQ(page->_label->text,
              "<b>Influence</b>\n"
              "   <color=#ff6f52>default : -3</color>\n"
              "   <color=#80ff52>lovedefaultmain : 5</color>\n"
              "   <color=#FFFFFF>odd : 0</color>\n"
              "   <color=#FFFFFF>zed : 0</color>\n"
              "\n<b>Timecode : </b>");
    // Score text that cannot be parsed empties the old values instead of keeping them. The number
    // 2 is higher than the 1 used before, so this reply is not dropped as stale.
    page->OnScoreReply(2, engine::Json{{"score", "not json"}});
    EXPECT_TRUE(page->_score.empty());
    // The timecode joins chapter, scene and phrase with underscores, here 2_1_5, each part in its
    // own colour. Without a row it stays empty.
    page->_currentDBRow = std::make_shared<HistoireDBRow>();
    page->_currentDBRow->_CHAPITRE = 2;
    page->_currentDBRow->_SCENE = 1;
    page->_currentDBRow->_PHRASE = 5;
    page->RefreshText();
    EXPECT_NE(page->_label->text.find(
                  "   <color=#f7d797>2</color>_<color=#f7ea97>1</color>_<color=#e9fc90>5</color>\n\n"),
              std::string::npos);
}

// Two steps, their replies back in the wrong order: the older one is dropped.
TEST_F(CurrentStatusWindowTest, AStaleScoreReplyIsDropped) {
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    settings->host = server->BaseUrl();
    std::vector<std::string> languages;
    server->AddAction("score", [&](const gameserver::ActionRequest& r) {
        languages.push_back(r.Value("lg"));
        // The reply carries the number of requests so far, so the value on the page tells which
        // request it answers. It is sent as a number and kept as the text "1".
        return engine::Json{{"score", R"({"_":)" + std::to_string(languages.size()) + "}"}};
    });
    auto* page = Make<UI_DebugMenuCurrentStatusWindow>("Status");
    page->_label = Label("StatusText");
    engine::Engine::Step();
    ASSERT_TRUE(StepFramesUntil([&] { return page->_score.count("_"); }, 200)) << "asked once after 1 s";
    EXPECT_EQ(page->_score["_"], "1");
    ASSERT_EQ(languages.size(), 1u);
    EXPECT_FALSE(languages[0].empty());

    // The first argument is the request's number. Reply 3 is taken, then reply 2 comes late and is
    // older than the last one accepted, so its 9 is dropped and 7 stays.
    page->OnScoreReply(3, engine::Json{{"score", R"({"_":7})"}});
    page->OnScoreReply(2, engine::Json{{"score", R"({"_":9})"}});
    EXPECT_EQ(page->_score["_"], "7");
}

TEST_F(CurrentStatusWindowTest, ProductionBuildShowsNothingAndAsksNothing) {
    settings->testBuild = false;
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    settings->host = server->BaseUrl();
    int asked = 0;
    server->AddAction("score", [&](const gameserver::ActionRequest&) {
        ++asked;
        return engine::Json::object();
    });
    auto* page = Make<UI_DebugMenuCurrentStatusWindow>("Status");
    // A text of its own, so that any write by the page would show.
    page->_label = Label("StatusText", "as in the scene");
    // The condition never holds, so all 120 frames run. The result is not used; what matters is
    // that no request was counted.
    StepFramesUntil([] { return false; }, 120);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(page->_label->text, "as in the scene");
}

TEST_F(LooksExplorerTest, StepsWrapAndAnUnlistedNameIsAppliedAsTyped) {
    auto* page = Make<UI_DebugMenuLooksExplorer>("Looks");
    page->_label = Make<engine::InputField>("LookName");
    // Marks the list of looks as already taken, so the page works with the three names set here.
    page->_looksTaken = true;
    page->_looks = {"cold", "night", "warm"};
    // Starts on the last of three, so the next step wraps to 0 and the step back from 0 wraps to
    // 2.
    page->_index = 2;
    page->NextLook();
    EXPECT_EQ(page->_index, 0);
    EXPECT_EQ(page->_label->text(), "cold");
    // The applied text is the name, the opacity in brackets and the time after a bar. Without
    // labels these fall back to 100 and 2; with labels the units are dropped, so "80%" and "3s"
    // give (80)|3.
    EXPECT_EQ(page->AppliedText(), "cold(100)|2") << "no opacity or time labels";
    page->PreviousLook();
    EXPECT_EQ(page->_index, 2);
    page->_opacityLabel = Label("Opacity", "80%");
    page->_timeLabel = Label("Time", "3s");
    page->_label->set_text("night");
    page->OnExitInput();
    EXPECT_EQ(page->_index, 1);
    EXPECT_EQ(page->AppliedText(), "night(80)|3");
    // "night" is in the list, so typing it moved the index to 1. "dusk" is not: it is applied as
    // typed and the index stays at 1, where the next step goes on from.
    page->_label->set_text("dusk");
    page->OnExitInput();
    EXPECT_EQ(page->_index, 1) << "the position stays";
    EXPECT_EQ(page->_label->text(), "dusk");
    EXPECT_EQ(page->AppliedText(), "dusk(80)|3");
}

TEST_F(LooksExplorerTest, RandomLoopsDrawTwoOrThreeMoodsAndOrderedTimes) {
    auto* page = Make<UI_DebugMenuLooksExplorer>("Looks");
    page->_loopLabel = Label("Loop");
    page->_looks = {"warm", "night"};
    // The loop is random, so forty draws are checked against ranges and not against fixed texts.
    for (int i = 0; i < 40; ++i) {
        page->GenerateRandomLoop();
        const std::string& text = page->_loopLabel->text;
        ASSERT_EQ(text.rfind("loop(", 0), 0u) << text;
        const size_t close = text.find(')');
        // For a text such as loop(warm,night)|1|3, the names start at offset 5, just after
        // "loop(". One comma means two moods and two commas mean three.
        const std::string names = text.substr(5, close - 5);
        const auto commas = std::count(names.begin(), names.end(), ',');
        EXPECT_TRUE(commas == 1 || commas == 2) << text;
        int a = 0, b = 0;
        ASSERT_EQ(std::sscanf(text.c_str() + close + 1, "|%d|%d", &a, &b), 2) << text;
        // The first time is 1 to 3 and the second is 1 to 4 above it, so the times are always in
        // rising order: a first time of 3 allows a second from 4 to 7.
        EXPECT_TRUE(a >= 1 && a <= 3 && b >= a + 1 && b <= a + 4) << text;
    }
}

TEST_F(MissingAssetsWindowTest, ListsEntriesWithSuggestionsAndClearsOnlyTheBadgeOnShow) {
    auto* page = Make<UI_DebugMenuMissingAssetsWindow>("Missing");
    page->_label = Label("MissingText");
    auto* badge = Make<NotificationWidget>("Badge");
    page->_notificationWidget = badge;
    int opened = 0;
    page->_onNewMissingAssetAddedEvent += engine::Delegate<void()>([&] { ++opened; });
    engine::Engine::Step();
    engine::Engine::StepSeconds(1.1);
    RuntimeMissingAssetsStacktrace* recorder = RuntimeMissingAssetsStacktrace::Instance();
    // Starts from an empty recorder. Clearing it also rewrites the page's label, which leaves only
    // the empty colour tag.
    recorder->ClearList();
    EXPECT_EQ(page->_label->text, "<color=#ff0000></color>") << "nothing visible";

    // Added through the recorder and not the page, so the label has to follow the recorder's
    // changes. With no story on stage the position reads 0_0_0.
    RuntimeMissingAssetsStacktrace::AddMissingAsset("rain", MissingAssetType::SOUND);
    EXPECT_EQ(page->_label->text, "<color=#ff0000>[SOUND] 0_0_0 : rain \n</color>");
    EXPECT_EQ(opened, 0) << "auto-open off";
    page->SearchSuggestionsForAll();
    EXPECT_NE(page->_label->text.find("rain <color=#00ff00>rain </color>\n"), std::string::npos)
        << page->_label->text;
    // Once suggestions have been searched for, a later entry gets its own on arrival: "rain" found
    // a match, shown in green, and "qqqq" finds none and says so in white. Clearing the list keeps
    // this mode on.
    RuntimeMissingAssetsStacktrace::AddMissingAsset("qqqq", MissingAssetType::SOUND);
    EXPECT_NE(page->_label->text.find("qqqq <color=#ffffff>no suggestion found</color>\n"), std::string::npos)
        << "added after the search";
    page->ClearMissingAssetsList();
    EXPECT_TRUE(page->_suggestionsCollected);

    // Auto-open starts off, which is why "rain" and "qqqq" raised no event. After the toggle, one
    // new asset raises it exactly once.
    page->ToggleAutoOpen();
    RuntimeMissingAssetsStacktrace::AddMissingAsset("wind", MissingAssetType::SOUND);
    EXPECT_EQ(opened, 1);
    EXPECT_GT(recorder->GetNotificationsHandler().GetNotificationsCount(), 0);
    // Showing the page marks the notifications as seen but leaves the recorded assets alone. Only
    // "wind" is listed, since the two earlier entries were cleared.
    page->Show();
    EXPECT_EQ(recorder->GetNotificationsHandler().GetNotificationsCount(), 0);
    EXPECT_EQ(recorder->MissingAssets()->size(), 1u) << "the list stays";
}

TEST_F(DebugSettingsWindowTest, SwitchingLooksKeepsTheLevelAndRaisesTheQualityEventTwice) {
    Performance* performance = Performance::Instance();
    performance->SetQuality(PerformanceQuality::MEDIUM);
    std::vector<PerformanceQuality> raised;
    // Subscribed after the level was set to MEDIUM, so the list holds only what the switch itself
    // raises.
    performance->OnPerformanceQualityChangedEvent +=
        engine::Delegate<void(PerformanceQuality)>([&](PerformanceQuality q) { raised.push_back(q); });
    auto* page = Make<UI_DebugMenuSettingsWindow>("Settings");
    const bool looks = ConfigSettings::Settings()->useLooks;
    page->SwitchLooksState();
    EXPECT_EQ(ConfigSettings::Settings()->useLooks, !looks);
    EXPECT_EQ(performance->Quality(), PerformanceQuality::MEDIUM);
    // The level goes to AUTO and back to MEDIUM, so listeners are called again although the level
    // ends where it began.
    EXPECT_EQ(raised,
              (std::vector<PerformanceQuality>{PerformanceQuality::AUTO, PerformanceQuality::MEDIUM}));
}

TEST_F(DebugSettingsWindowTest, RefreshesEveryFrameOnlyWhileShownAndCachesTheMemoryText) {
    // Fixed device facts, so that the text compared below does not depend on the machine running
    // the test. The two flags are printed as True and False.
    engine::Device::SetGraphicsFacts({"Vulkan", "Vulkan 1.3", 2048, 50, true, false});
    auto* page = Make<UI_DebugMenuSettingsWindow>("Settings");
    page->_memoryUsageLabel = Label("Memory");
    page->_deviceSupportLabel = Label("Device");
    engine::Engine::Step();
    // Taken after the first frame, so refreshes done at start are not counted as work done while
    // hidden.
    const int afterStart = page->_refreshCount;
    engine::Engine::StepFrames(5);
    EXPECT_EQ(page->_refreshCount, afterStart) << "hidden: no per-frame work";
    page->Show();
    engine::Engine::StepFrames(5);
    EXPECT_GE(page->_refreshCount, afterStart + 5);
    EXPECT_EQ(page->_deviceSupportLabel->text,
              "graphicsDeviceType : Vulkan\ngraphicsDeviceVersion : Vulkan 1.3\ngraphicsMemorySize : 2048\n"
              "graphicsShaderLevel : 50\nsupports32bitsIndexBuffer : True\nsupportsComputeShaders : False");
    const std::string memory = page->_memoryUsageLabel->text;
    EXPECT_NE(memory.find(" MB memory"), std::string::npos);
    EXPECT_EQ(page->_memoryString, memory);
    // Replaces the cached text with a marker. If the marker still shows after two more frames, the
    // page draws from the cache and does not measure memory again.
    page->_memoryString = "cached";
    engine::Engine::StepFrames(2);
    EXPECT_EQ(page->_memoryUsageLabel->text, "cached") << "never recomputed per frame";
    // Unloading is the moment the cache is renewed: the old text is logged as the state before the
    // unload, then a new measurement takes its place.
    page->ClickOnUnloadUnusedAssets();
    EXPECT_TRUE(log.Contains("cached before unload"));
    EXPECT_NE(page->_memoryString, "cached");
}

TEST_F(DebugSettingsWindowTest, ProductionBuildKeepsTheSceneTextsButTheButtonsAct) {
    settings->testBuild = false;
    auto* page = Make<UI_DebugMenuSettingsWindow>("Settings");
    // The label starts with a known text, which must stay as it is because the page writes nothing
    // in a production build, even while shown.
    page->_fpsLabel = Label("Fps", "fps");
    engine::Engine::Step();
    page->Show();
    engine::Engine::StepFrames(2);
    EXPECT_EQ(page->_fpsLabel->text, "fps");
    // Compared with its own earlier value, so the test holds whichever way the setting starts. The
    // button has to flip it although the texts stand still.
    const bool fx = ConfigSettings::Settings()->useFX;
    page->SwitchFXState();
    EXPECT_EQ(ConfigSettings::Settings()->useFX, !fx);
}
