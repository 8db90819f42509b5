/*
 * Checks how log lines are laid out and which kinds of log are let through. Each gate follows its
 * own flag in the log settings, unless the game settings mark a test build, which opens them.
 * Asking a gate creates the log service when there is none, and also the settings holder, which
 * then requests its configuration from the server. Line layout depends on whether the game runs in
 * the editor, where the parts are wrapped in colour tags.
 */
#include <gtest/gtest.h>

#include "GameTest.h"
#include "InProcessGameServer.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"

using namespace engine;

class ConsoleLogTest : public testsupport::GameTest {};

TEST_F(ConsoleLogTest, LineLayoutKeepsSeparatorsForMissingParts) {
    struct Case {
        std::string line, expected;
    };
    const Case cases[] = {
        {ConsoleLog::LogFormat("Joueur", "energie", 12), "Joueur: energie: 12"},
        {ConsoleLog::LogFormat("Joueur", nullptr, nullptr), "Joueur: : "},
        {ConsoleLog::LogFormat("Joueur", "ready"), "Joueur: ready"},
        {ConsoleLog::LogFormat("Joueur", nullptr), "Joueur: "},
        {ConsoleLog::LogFormat("A", "flag", true), "A: flag: True"},
        {ConsoleLog::LogFormat("A", "f", 0.5f), "A: f: 0.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
}

TEST_F(ConsoleLogTest, GatesFollowTheSettingsUnlessTestBuild) {
    // This local hides the fixture's captured log of the same name for the rest of the test.
    ConsoleLog* log = ConsoleLog::Instance();
    ASSERT_NE(log, nullptr);
    // Only two flags are closed; the warning gate must stay open, which shows that the gates do
    // not share a flag.
    log->_consoleLogSettings->enableVerbose = false;
    log->_consoleLogSettings->enableErrors = false;
    EXPECT_FALSE(ConsoleLog::EnableVerboseLogs());
    EXPECT_FALSE(ConsoleLog::EnableErrorLogs());
    EXPECT_TRUE(ConsoleLog::EnableWarningLogs());
    // The stored flags are still false here, so the open gates come from the test build alone.
    settings->testBuild = true;
    EXPECT_TRUE(ConsoleLog::EnableVerboseLogs());
    EXPECT_TRUE(ConsoleLog::EnableErrorLogs());
    EXPECT_TRUE(ConsoleLog::EnableTemporaryLogs());
}

TEST_F(ConsoleLogTest, ServiceMadeOnDemandHasEveryGateOpenAndIsRemadeAfterASceneChange) {
    SceneManager::RegisterScene("Next", [](Scene&) {});
    EXPECT_TRUE(ConsoleLog::EnableVerboseLogs());
    // Held as a Ref because the scene change destroys the service; the Ref then reads as false
    // where a plain pointer would dangle.
    Ref<ConsoleLog> first = ConsoleLog::Instance();
    SceneManager::LoadSceneImmediate("Next");
    EXPECT_FALSE(first);
    EXPECT_TRUE(ConsoleLog::EnableTemporaryLogs());
    EXPECT_NE(ConsoleLog::Instance(), nullptr);
}

TEST_F(ConsoleLogTest, FirstGateTestCreatesTheSettingsHolderWhichRequestsItsConfigurationOnce) {
    // The server and the host address must be in place before the first gate is asked, since that
    // call creates the holder whose request goes to them.
    auto server = testsupport::ServeInProcess(settings->cryptoKey);
    settings->host = server->BaseUrl();
    EXPECT_TRUE(ConsoleLog::EnableVerboseLogs());
    ConfigSettings* holder = ConfigSettings::Instance();
    ASSERT_NE(holder, nullptr);
    int inits = 0;
    // No frame has been stepped since the holder was made and IsInit is still false, so the
    // handler is attached in time for the event.
    ConfigSettings::OnInitEvent += [&inits] { ++inits; };
    EXPECT_FALSE(holder->IsInit());
    ASSERT_TRUE(StepFramesUntil([&] { return holder->IsInit(); }));
    EXPECT_TRUE(holder->IsInit());
    EXPECT_EQ(server->Requests().size(), 1u);
    EXPECT_EQ(inits, 1);
    EXPECT_TRUE(log.Contains("Loading Config from server: gateway.php?action=config"));
    // A second holder placed in a later scene destroys itself; the first keeps its state.
    Ref<ConfigSettings> second = GameObject::Create("ConfigSettings")->AddComponent<ConfigSettings>();
    EXPECT_FALSE(second);
    Engine::Step();
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(ConfigSettings::Instance(), holder);
}

TEST_F(ConsoleLogTest, HexColoursAreUpperCaseWithoutAlpha) {
    ConsoleLogSettingsAsset::LogsColorInfos colors;
    // Two hexadecimal digits per channel, red first: #CC8000 is red 204, green 128 and blue 0,
    // with the alpha left out.
    EXPECT_EQ(colors.ClassColorHex(), "#00FFFF");
    EXPECT_EQ(colors.ParameterColorHex(), "#CC8000");
    EXPECT_EQ(colors.ValueColorHex(), "#FFFFFF");
}

TEST_F(ConsoleLogTest, InTheEditorTheLineIsWrappedInTheSettingsColours) {
    // The flag is read at each call and not kept by the service, so the same arguments give a
    // coloured line now and a plain one after it is cleared below.
    engine::Application::isEditor = true;
    // The colon belongs to the coloured part and the space stands between the tags. With no
    // parameter, as in the next check, its tag pair is dropped altogether.
    EXPECT_EQ(ConsoleLog::LogFormat("Energie", "spend", 3),
              "<color=#00FFFF>Energie:</color> <color=#CC8000>spend:</color> <color=#FFFFFF>3</color>");
    EXPECT_EQ(ConsoleLog::LogFormat("Energie", "request received"),
              "<color=#00FFFF>Energie:</color> <color=#FFFFFF>request received</color>");
    engine::Application::isEditor = false;
    EXPECT_EQ(ConsoleLog::LogFormat("Energie", "spend", 3), "Energie: spend: 3");
    EXPECT_EQ(ConsoleLog::LogFormat("Energie", "request received"), "Energie: request received");
}
