#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "GameTest.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "tools/gameserver/GameServer.h"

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
    ConsoleLog* console = ConsoleLog::Instance();
    ASSERT_NE(console, nullptr);
    console->_consoleLogSettings->enableVerbose = false;
    console->_consoleLogSettings->enableErrors = false;
    EXPECT_FALSE(ConsoleLog::EnableVerboseLogs());
    EXPECT_FALSE(ConsoleLog::EnableErrorLogs());
    EXPECT_TRUE(ConsoleLog::EnableWarningLogs());
    settings->testBuild = true;
    EXPECT_TRUE(ConsoleLog::EnableVerboseLogs());
    EXPECT_TRUE(ConsoleLog::EnableErrorLogs());
    EXPECT_TRUE(ConsoleLog::EnableTemporaryLogs());
}

TEST_F(ConsoleLogTest, ServiceMadeOnDemandHasEveryGateOpenAndIsRemadeAfterASceneChange) {
    SceneManager::RegisterScene("Next", [](Scene&) {});
    EXPECT_TRUE(ConsoleLog::EnableVerboseLogs());
    Ref<ConsoleLog> first = ConsoleLog::Instance();
    SceneManager::LoadSceneImmediate("Next");
    EXPECT_FALSE(first);
    EXPECT_TRUE(ConsoleLog::EnableTemporaryLogs());
    EXPECT_NE(ConsoleLog::Instance(), nullptr);
}

TEST_F(ConsoleLogTest, FirstGateTestCreatesTheSettingsHolderWhichRequestsItsConfigurationOnce) {
    gameserver::GameServer server(
        {.contentDir = std::string(QUENDAL_SOURCE_DIR) + "/content", .cryptoKey = settings->cryptoKey});
    ASSERT_TRUE(server.Start()) << server.Error();
    settings->host = server.BaseUrl();
    EXPECT_TRUE(ConsoleLog::EnableVerboseLogs());
    ConfigSettings* holder = ConfigSettings::Instance();
    ASSERT_NE(holder, nullptr);
    int inits = 0;
    ConfigSettings::OnInitEvent += [&inits] { ++inits; };
    // The request takes wall time over loopback; frames stay on the stepped clock.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!holder->IsInit() && std::chrono::steady_clock::now() < deadline) {
        Engine::Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(holder->IsInit());
    EXPECT_EQ(server.Requests().size(), 1u);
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
    EXPECT_EQ(colors.ClassColorHex(), "#00FFFF");
    EXPECT_EQ(colors.ParameterColorHex(), "#CC8000");
    EXPECT_EQ(colors.ValueColorHex(), "#FFFFFF");
}
