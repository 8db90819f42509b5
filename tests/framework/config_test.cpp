/*
 * Covers the check of the game's version against a status sent by the server, and the popup it
 * leads to. A reply sets a static status; a status that asks for an update shows the confirm
 * popup, or starts one routine that waits until that popup exists. An optional update is offered
 * once per run, while a forced one can be asked again after each answer. Replies go straight into
 * the callbacks, so no server is needed, and time passes only when a test steps the engine.
 */
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "engine/Application.h"
#include "engine/Json.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "framework/ConfigSettings.h"
#include "scenes/GlobalPopups.h"

using engine::Json;
using V = Config::VersionStatusType;

class VersionGate : public testsupport::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        engine::SceneManager::RegisterScene("Accueil_GDPR", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("Main", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneImmediate("Main");
        // The popup texts, so that showing one is the only lookup that misses.
        content.Write("Localization/en.txt", "OUI;Yes\nNON;No\n");
        // No frame is stepped here, so Config is awake but not started, and a test can still set
        // the status or leave the confirm popup out before the first check.
        config = engine::GameObject::Create("Config")->AddComponent<Config>();
    }

    // The scene's global popups, as the game builds them; the confirm is reachable once started.
    UI_Confirm* AddConfirm() {
        scenes::BuildGlobalPopups(*engine::SceneManager::GetActiveScene());
        engine::Engine::Step();
        return UI_Confirm::Instance();
    }

    // Each popup shown looks its text up once; the text file leaves those keys out on purpose.
    size_t Shown(const std::string& key) const {
        // Counts log lines that end in ": " and the key. Matching at the end keeps
        // VERSION_OUT_OF_DATE from also counting VERSION_OUT_OF_DATE_NOT_BLOCK, and the size test
        // comes first so that the unsigned subtraction cannot wrap on a short line.
        size_t n = 0;
        for (const auto& line : log.Lines())
            if (line.text.size() >= key.size() + 2 &&
                line.text.compare(line.text.size() - key.size() - 2, std::string::npos, ": " + key) == 0)
                ++n;
        return n;
    }

    // Calls the callback as a finished request would, on the current config, which must therefore
    // still be alive.
    void Reply(const char* status) { config->CallbackCheckVersion(Json{{"version_status", status}}); }

    // Not owned here: the component belongs to its game object, so a test that changes scene has
    // to assign a new one.
    Config* config = nullptr;
};

TEST_F(VersionGate, StatusTexts) {
    struct Case {
        Json value;
        V expected;
        bool error;
    };
    // Names are trimmed but must match in upper case. The numbers 0, 1 and 2, raw or as text,
    // stand for OK, UPDATE_READY and UPDATE_FORCE. Anything else, such as "3" or an empty text,
    // gives OK and logs an error.
    const Case cases[] = {{"UPDATE_FORCE", V::UPDATE_FORCE, false},
                          {"  UPDATE_READY\t", V::UPDATE_READY, false},
                          {"OK", V::OK, false},
                          {"2", V::UPDATE_FORCE, false},
                          {1, V::UPDATE_READY, false},
                          {" 0 ", V::OK, false},
                          {"update_force", V::OK, true},
                          {"3", V::OK, true},
                          {"", V::OK, true},
                          {"UPDATE FORCE", V::OK, true}};
    AddConfirm();
    for (const auto& c : cases) {
        // Starting from the forced status makes an expected OK prove that the callback wrote it.
        Config::versionStatus = V::UPDATE_FORCE;
        log.Clear();
        config->CallbackCheckVersion(Json{{"version_status", c.value}});
        EXPECT_EQ(Config::versionStatus, c.expected) << c.value.dump();
        EXPECT_EQ(log.Contains("VERSION STATUS INCORRECT : "), c.error) << c.value.dump();
        // Answers whatever popup the case opened; a forced one left pending would carry over into
        // the next case.
        UI_Confirm::Instance()->No();
    }
    Config::versionStatus = V::UPDATE_FORCE;
    config->CallbackCheckVersion(Json{{"other", 1}});
    EXPECT_EQ(Config::versionStatus, V::UPDATE_FORCE) << "a reply without the key leaves the status";
    EXPECT_FALSE(Config::VersionOK());
}

TEST_F(VersionGate, ForcedThenOkLiftsTheGate) {
    AddConfirm();
    Reply("UPDATE_FORCE");
    EXPECT_FALSE(Config::VersionOK());
    // The forced status does not stick: a later reply replaces it and the version counts as fine
    // again.
    Reply("OK");
    EXPECT_TRUE(Config::VersionOK());
}

TEST_F(VersionGate, OptionalPopupShowsOncePerRun) {
    auto* confirm = AddConfirm();
    Reply("UPDATE_READY");
    EXPECT_EQ(Shown("VERSION_OUT_OF_DATE_NOT_BLOCK"), 1u);
    EXPECT_TRUE(Config::outOfDatePopupAlreadyDisplayed);
    confirm->No();
    EXPECT_TRUE(engine::Device::OpenedUrls().empty()) << "no does nothing";
    // The optional popup is now marked as displayed, so neither a new reply nor a direct check
    // shows it again or leaves a routine waiting.
    Reply("UPDATE_READY");
    config->CheckVersion();
    EXPECT_EQ(Shown("VERSION_OUT_OF_DATE_NOT_BLOCK"), 1u);
    EXPECT_EQ(engine::Scheduler::CountOn(config), 0u);
    EXPECT_TRUE(Config::VersionOK());
}

TEST_F(VersionGate, PopupWaitsInFifthsOfASecondForTheConfirmPopup) {
    // No confirm popup exists yet, so the reply can only start the routine that keeps looking for
    // one.
    Reply("UPDATE_FORCE");
    EXPECT_EQ(engine::Scheduler::CountOn(config), 1u);
    engine::Engine::StepSeconds(1);
    EXPECT_FALSE(Config::outOfDatePopupAlreadyDisplayed) << "nothing shows without the popup";
    AddConfirm();
    engine::Engine::Step(0.1);
    EXPECT_EQ(Shown("VERSION_OUT_OF_DATE"), 0u) << "the next look is at most 0.2 s away";
    // With the 0.1 s before it this makes 0.25 s, more than one 0.2 s wait, so a look must have
    // found the popup by now.
    engine::Engine::Step(0.15);
    EXPECT_EQ(Shown("VERSION_OUT_OF_DATE"), 1u);
    EXPECT_EQ(engine::Scheduler::CountOn(config), 0u);
}

TEST_F(VersionGate, ForcedRepliesWhilePendingStartNoSecondPopup) {
    for (int i = 0; i < 4; ++i) Reply("UPDATE_FORCE");
    EXPECT_EQ(engine::Scheduler::CountOn(config), 1u) << "one routine waits, however many replies";
    auto* confirm = AddConfirm();
    engine::Engine::StepSeconds(0.5);
    EXPECT_EQ(Shown("VERSION_OUT_OF_DATE"), 1u);
    for (int i = 0; i < 3; ++i) Reply("UPDATE_FORCE");
    EXPECT_EQ(Shown("VERSION_OUT_OF_DATE"), 1u) << "the shown popup is not shown again on top of itself";
    EXPECT_TRUE(config->UpdatePopupPending());
    // Either button ends the pending state; until then further forced replies are absorbed without
    // a second popup.
    confirm->Yes();
    EXPECT_FALSE(config->UpdatePopupPending());
    Reply("UPDATE_FORCE");
    EXPECT_EQ(Shown("VERSION_OUT_OF_DATE"), 2u) << "once answered, the next forced reply asks again";
}

TEST_F(VersionGate, ForcedStatusWhileTheOptionalPopupWaitsShowsTheBlockingOne) {
    Reply("UPDATE_READY");
    // The waiting routine is shared, and which popup it shows is settled when it can show one, not
    // when it was started. The later forced status therefore wins over the optional one.
    Reply("UPDATE_FORCE");
    EXPECT_EQ(engine::Scheduler::CountOn(config), 1u);
    AddConfirm();
    engine::Engine::StepSeconds(0.5);
    EXPECT_EQ(Shown("VERSION_OUT_OF_DATE"), 1u);
    EXPECT_EQ(Shown("VERSION_OUT_OF_DATE_NOT_BLOCK"), 0u);
}

TEST_F(VersionGate, BlockingAnswers) {
    settings->bundleID = "com.brisel.quendal";
    settings->storePageUrl = "https://store.example/details?id=";
    auto* confirm = AddConfirm();
    Reply("UPDATE_FORCE");
    confirm->Yes();
    // The opened address is storePageUrl with bundleID added at its end, with no separator between
    // them.
    EXPECT_EQ(engine::Device::OpenedUrls(),
              std::vector<std::string>{"https://store.example/details?id=com.brisel.quendal"});
    EXPECT_TRUE(log.Contains("Open https://store.example/details?id=com.brisel.quendal"));

    Reply("UPDATE_FORCE");
    confirm->No();
    engine::Engine::Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Accueil_GDPR")
        << "no leaves the story for home";

    // Config and the popups are built again because the scene has changed. The static status is
    // still UPDATE_FORCE from the last reply, so CheckVersion alone brings the blocking popup
    // back.
    config = engine::GameObject::Create("Config")->AddComponent<Config>();
    confirm = AddConfirm();
    config->CheckVersion();
    auto* home = engine::SceneManager::GetActiveScene();
    confirm->No();
    engine::Engine::Step();
    // Comparing scene pointers, not names, also rules out that the home scene was loaded a second
    // time.
    EXPECT_EQ(engine::SceneManager::GetActiveScene(), home) << "in the home scene no only closes the popup";
    EXPECT_EQ(Config::GetInstance(), config);
}

TEST_F(VersionGate, StartChecksTheVersionAndWakeSetsTheFrameRate) {
    // No frame has run yet, so the frame rate and the instance must have been set while the
    // component woke up.
    EXPECT_EQ(engine::Application::targetFrameRate, 60);
    EXPECT_EQ(Config::GetInstance(), config);
    // Set before the first step, because the check made at start reads this status without any
    // reply.
    Config::versionStatus = V::UPDATE_FORCE;
    AddConfirm();  // Config starts in the same frame, before the popup is reachable
    // Longer than one 0.2 s wait, so the routine begun at start gets to look again after the popup
    // exists.
    engine::Engine::StepSeconds(0.25);
    EXPECT_EQ(Shown("VERSION_OUT_OF_DATE"), 1u);
    EXPECT_TRUE(log.Contains("UniqueID"));
}

TEST_F(VersionGate, FreeBuyFollowsItsKey) {
    // The flag is the reverse of what the key seems to say: 0 turns FreeBuy on and 1 turns it off,
    // as text or, for 0, as a number.
    config->CallbackFreeBuy(Json{{"freebuy", "0"}});
    EXPECT_TRUE(config->FreeBuy);
    config->CallbackFreeBuy(Json{{"other", "0"}});
    EXPECT_TRUE(config->FreeBuy) << "a reply without the key leaves it";
    config->CallbackFreeBuy(Json{{"freebuy", "1"}});
    EXPECT_FALSE(config->FreeBuy);
    config->CallbackFreeBuy(Json{{"freebuy", 0}});
    EXPECT_TRUE(config->FreeBuy);
}

TEST_F(VersionGate, NamesComeFromTheApplicationIdentifierAndTheKeyFromTheSettings) {
    settings->bundleID = "org.brisel.quendal";
    settings->cryptoKey = "another-test-constant-30-chars";
    // The names are cut from the identifier at its dots: "org.brisel.quendal" gives "quendal",
    // then "Quendal" with a capital, and the purchase root is the whole identifier with a final
    // dot. An identifier without dots is its own app name and has an empty universe.
    EXPECT_EQ(Config::LowerCaseAppName(), "quendal");
    EXPECT_EQ(Config::AppName(), "Quendal");
    EXPECT_EQ(Config::Universe(), "quendal");
    EXPECT_EQ(Config::inAppRoot(), "org.brisel.quendal.");
    EXPECT_EQ(Config::CryptoKey(), "another-test-constant-30-chars");
    settings->bundleID = "single";
    EXPECT_EQ(Config::LowerCaseAppName(), "single");
    EXPECT_EQ(Config::Universe(), "");
}
