/*
 * Runs small scene scripts inside the test engine. The tests build game objects by hand, set the
 * scripts' fields, step the engine and read back the active scene, the drawn GUI elements, the log
 * or the component's state. Screen size, platform, downloader and stored preferences are global
 * state that the scripts read, so a test sets them before the step or GUI pass that depends on
 * them. The QTE test at the end needs no scene and only parses text.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "GameTest.h"
#include "TempDir.h"
#include "engine/Accelerometer.h"
#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/GUI.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/RichText.h"
#include "framework/AutoSwitchScene.h"
#include "framework/DeactivateOnRelease.h"
#include "framework/GetEpisodeName.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyOBB.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/Parallax.h"
#include "framework/PixelPerfect.h"
#include "framework/Preloader.h"
#include "framework/QTE.h"
#include "framework/VibrationMute.h"
#include "platform/expansion/ExpansionFileDownloader.h"
#include "scenes/Scenes.h"

using namespace engine;

namespace {
constexpr const char* kNext = "SplashNext";

// Records start and stop calls in order, so that comparing with an exact list also catches a call
// made twice.
struct AnimationScript : KorvMono {
    std::vector<std::string> calls;
    void ManualStart() override { calls.push_back("start"); }
    void ManualStop() override { calls.push_back("stop"); }
};
}  // namespace

// Adds an empty scene to switch to; only the name of the active scene matters to these tests.
class SceneScripts : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SceneManager::RegisterScene(kNext, [](Scene&) {});
    }
    static std::string Active() { return SceneManager::GetActiveScene()->name(); }
};

TEST_F(SceneScripts, SplashSwitcherDefaultsToTheHomeScene) {
    // The fixture itself adds only kNext, so the game's scenes are registered here for the default
    // name to be looked up.
    scenes::RegisterAll();
    AutoSwitchScene defaults;
    EXPECT_EQ(defaults._nextScene, scenes::kHomeScene);
    EXPECT_TRUE(SceneManager::HasScene(defaults._nextScene));
}

TEST_F(SceneScripts, SplashSwitchesOnceAfterItsDelaysOrAfterTheFirstTap) {
    struct Case {
        double tapAt;  // < 0: no tap
        double loadedBy;
    };
    // Without a tap the switch is due 4 s after the start. A tap at 1 s brings it forward to 3 s,
    // which leaves 2 s between tap and switch.
    for (Case c : {Case{-1, 4.0}, Case{1.0, 3.0}}) {
        SCOPED_TRACE(c.tapAt);
        // The first case leaves kNext active. Loading a separate scene for each case makes the
        // "not switched yet" check below meaningful the second time too.
        SceneManager::LoadSceneImmediate("splash-" + std::to_string(c.tapAt));
        auto* go = GameObject::Create("splash");
        auto* anim = go->AddComponent<AnimationScript>();
        auto* splash = go->AddComponent<AutoSwitchScene>();
        splash->_nextScene = kNext;
        splash->_monoScriptForAnimation = anim;
        std::string start = Active();
        double t = 0;
        // Takes a time counted from the start of the case and steps only the difference. With the
        // tap the steps are 1.0, 1.9, 0.05 and 0.1 s.
        auto stepTo = [&t](double until) {
            Engine::StepSeconds(until - t);
            t = until;
        };
        if (c.tapAt >= 0) {
            stepTo(c.tapAt);
            Input::QueueKeyDown(KeyCode::Mouse0);
        }
        stepTo(c.loadedBy - 0.1);
        Input::QueueKeyDown(KeyCode::Mouse0);  // during the stop delay: no effect
        stepTo(c.loadedBy - 0.05);
        // 0.05 s before the due time the animation has already been stopped but the old scene is
        // still active. The late tap must not have added a second "stop".
        EXPECT_EQ(Active(), start);
        EXPECT_EQ(anim->calls, (std::vector<std::string>{"start", "stop"}));
        stepTo(c.loadedBy + 0.05);
        EXPECT_EQ(Active(), kNext);
    }
    // One line per case: the tap during the stop delay starts no second switch.
    EXPECT_EQ(log.Count("AutoSwitchScene: Starting next scene: SplashNext"), 2u);
}

// The marker follows the test-build flag; one kept for the run of a process loaded as a test
// build stays after the environment switch has turned the flag off.
TEST_F(SceneScripts, ReleaseMarkerStaysOnlyInTestBuilds) {
    // Outside a test build the marker stays only if the process was loaded as one and the marker
    // asks to be kept; the third and fifth cases show that either condition alone is not enough.
    const struct {
        bool testBuild, loadedAsTestBuild, keepWhileLoaded, stays;
    } cases[] = {
        {true, true, false, true}, {false, false, false, false}, {false, true, false, false},
        {false, true, true, true}, {false, false, true, false},
    };
    for (const auto& c : cases) {
        settings->testBuild = c.testBuild;
        settings->testBuildAsLoaded = c.loadedAsTestBuild;
        auto* go = GameObject::Create("debug-only");
        go->AddComponent<DeactivateOnRelease>()->_keepWhileLoadedAsTestBuild = c.keepWhileLoaded;
        Engine::Step();
        EXPECT_EQ(go->activeSelf(), c.stays) << c.testBuild << c.loadedAsTestBuild << c.keepWhileLoaded;
    }
}

TEST_F(SceneScripts, TitleLabelMarksTestBuilds) {
    settings->appDisplayName = "Quendal";
    settings->testBuild = true;
    auto* go = GameObject::Create("title");
    auto* label = go->AddComponent<RichText>();
    go->AddComponent<GetEpisodeName>();
    Engine::Step();
    EXPECT_EQ(label->text, "Quendal | TEST");
}

TEST_F(SceneScripts, PreloaderLoadsItsSceneAfterHalfASecondAndFadesWithProgress) {
    Device::SetScreenSize(1080, 1920);
    auto* preloader = GameObject::Create("preloader")->AddComponent<Preloader>();
    preloader->lvlName = kNext;
    preloader->fadeTexture = std::make_shared<Sprite>(Sprite{"fade", {}});
    // The progress becomes the alpha of the texture, which is stretched over the whole screen.
    preloader->progress = 0.25f;
    GUI::RunPass();
    ASSERT_EQ(GUI::Drawn().size(), 1u);
    EXPECT_EQ(GUI::Drawn()[0].position, (Rect{0, 0, 1080, 1920}));
    EXPECT_FLOAT_EQ(GUI::Drawn()[0].color.a, 0.25f);
    EXPECT_EQ(GUI::Drawn()[0].depth, -1000);

    // 0.45 s is just short of the half second; the next 0.1 s passes it.
    Engine::StepSeconds(0.45);
    EXPECT_NE(Active(), kNext);
    Engine::StepSeconds(0.1);
    EXPECT_EQ(Active(), kNext);
}

TEST_F(SceneScripts, ExpansionCheckScreenShowsWhatThePlatformReports) {
    using platform::ExpansionFileDownloader;
    // The folder and the main path are what the platform reports. The label is the first element
    // drawn, and the button, where there is one, is the second.
    struct Case {
        RuntimePlatform runtime;
        std::string folder, main, label;
        bool fetchButton;
    };
    // The platform is checked before the paths: the first case has both paths and still gets the
    // Android message. In the last case the folder part of the path is shown as "...", so
    // /obb/main.1.obb reads .../main.1.obb.
    const Case cases[] = {
        {RuntimePlatform::LinuxPlayer, "/obb", "/obb/main.obb",
         "The expansion-file downloader works only on Android devices.", false},
        {RuntimePlatform::Android, "", "", "External storage is not available!", false},
        {RuntimePlatform::Android, "/obb", "", "Main = ... NOT AVAILABLE", true},
        {RuntimePlatform::Android, "/obb", "/obb/main.1.obb", "Main = .../main.1.obb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Application::platform = c.runtime;
        // The downloader's state is static. Without a reset, the "FetchOBB" call of the third case
        // would still be the last one recorded when the fourth is checked.
        ExpansionFileDownloader::ResetForTests();
        ExpansionFileDownloader::SetExpansionFilePath(c.folder);
        ExpansionFileDownloader::SetMainOBBPath(c.main);
        auto* screen = GameObject::Create("obb")->AddComponent<MyOBB>();
        Engine::Step();
        // The press is made in all four cases; where no button is drawn it must not lead to a
        // fetch.
        GUI::PressButton("Fetch OBBs");
        GUI::RunPass();
        ASSERT_FALSE(GUI::Drawn().empty());
        EXPECT_EQ(GUI::Drawn()[0].text, c.label);
        EXPECT_EQ(GUI::Drawn().size(), c.fetchButton ? 2u : 1u);
        // The emptiness test has to come first, because back() on an empty list is undefined.
        bool fetched = !ExpansionFileDownloader::Calls().empty() &&
                       ExpansionFileDownloader::Calls().back() == "FetchOBB";
        EXPECT_EQ(fetched, c.fetchButton);
        // Drawn elements and the screen object are removed so that element 0 of the next case
        // comes from its own screen.
        GUI::ResetForTests();
        Object::DestroyImmediate(screen->gameObject());
    }
}

TEST_F(SceneScripts, ExpansionWaitLoadsTheMainFileOnceItAppearsAndLogsAFailure) {
    using platform::ExpansionFileDownloader;
    // The folder really exists but stays empty, so the main file can be announced without being
    // there.
    testsupport::TempDir dir;
    std::string folder = dir.Path().string();
    ExpansionFileDownloader::SetExpansionFilePath(folder);
    auto* screen = GameObject::Create("obb")->AddComponent<MyOBB>();
    Engine::Step();
    screen->StartCoroutine(screen->WaitAndDisplayPlayBtn());
    Engine::StepSeconds(1.2);
    // No main path has been reported yet, so the coroutine is still waiting.
    EXPECT_FALSE(screen->downloadStarted);

    ExpansionFileDownloader::SetMainOBBPath(folder + "/main.1.obb");  // announced, not on disk
    // Allows at most 200 steps of 0.1 s, 20 s of engine time, for the failure to be logged. The
    // bound turns a load that never ends into a failed check instead of a hang.
    for (int i = 0; i < 200 && !log.Contains("wwww error"); ++i) Engine::Step(0.1);
    EXPECT_TRUE(screen->downloadStarted);
    EXPECT_EQ(log.Count("wwww error "), 1u);
}

TEST_F(SceneScripts, ParallaxDriftsAgainstTheTiltWithinItsBox) {
    auto* go = GameObject::Create("layer");
    go->transform()->localPosition = {0.75f, 0, 0};
    auto* parallax = go->AddComponent<Parallax>();
    Accelerometer::SetAcceleration({-0.5f, 0.3f, -0.8f});
    // The half-second frame applies half of the cut offset, so x goes from 0.75 to 0.775.
    Engine::Step(0.5);
    // dx = -0.5 * 2 * 2 * -1 = 2, cut to 0.05 by the box; the default direction keeps y still.
    EXPECT_NEAR(go->transform()->position().x, 0.75f + 0.05f * 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(go->transform()->position().y, 0);

    // A tilt longer than 1 is normalised first: (3, 4) -> (0.6, 0.8).
    go->transform()->localPosition = {0, 0, 0};
    parallax->speed = {0.1f, 0.1f};
    Accelerometer::SetAcceleration({3, 4, 0});
    Engine::Step(0.1);
    // The offset is 0.6 * 2 * 0.1 * -1 = -0.12, and a frame of 0.1 s applies a tenth of it:
    // -0.012.
    EXPECT_NEAR(go->transform()->position().x, 0.6f * 2 * 0.1f * -1 * 0.1f, 1e-5);
}

TEST_F(SceneScripts, PixelPerfectSizesTheCameraToTheScreen) {
    // The expected size is 1920 / 200 = 9.6. It also scales with the height of the camera's
    // rectangle, so a height of 0.5 gives 4.8.
    Device::SetScreenSize(1080, 1920);
    auto* go = GameObject::Create("camera");
    auto* camera = go->AddComponent<Camera>();
    auto* pixel = go->AddComponent<PixelPerfect>();
    Engine::Step();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 9.6f);
    camera->rect.height = 0.5f;
    Engine::Step();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 4.8f);
    pixel->floatable = 0;  // no scale: the size is kept
    Engine::Step();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 4.8f);
}

TEST_F(SceneScripts, VibrationButtonShowsAndStoresTheChoice) {
    auto* go = GameObject::Create("vibration");
    auto* image = go->AddComponent<Image>();
    auto* button = go->AddComponent<VibrationMute>();
    button->sound_on = std::make_shared<Sprite>(Sprite{"on", {}});
    button->sound_off = std::make_shared<Sprite>(Sprite{"off", {}});
    Engine::Step();
    EXPECT_EQ(VibrationMute::GetInstance(), button);
    EXPECT_TRUE(button->VibrationAvailable());
    EXPECT_EQ(image->sprite, button->sound_on);

    // The preference stores the mute, the opposite of VibrationAvailable(): 1 means that vibration
    // is off.
    button->ToggleVibration();
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_VIBRATION_MUTE), 1);
    EXPECT_EQ(image->sprite, button->sound_off);
    button->ToggleVibration();
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_VIBRATION_MUTE), 0);
    EXPECT_EQ(image->sprite, button->sound_on);

    // A stored "off" is read at start.
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::DEVICE_VIBRATION_MUTE, 1);
    // This button is given neither an Image nor sprites, so it must be able to start without them.
    auto* again = GameObject::Create("vibration2")->AddComponent<VibrationMute>();
    Engine::Step();
    EXPECT_FALSE(again->VibrationAvailable());
}

TEST(QTETest, ReadsFourNumbersAndRefusesShorterRecords) {
    // There is no fixture here to supply a log, so the capture is created before the first record
    // is parsed.
    engine::LogCapture log;
    struct Case {
        std::string text;
        bool valid;
        float x, y, delay, duration;
    };
    // A fifth number is ignored. A field that is empty or not a number reads as 0 but still counts
    // towards the four. With fewer than four fields nothing is taken over, not even the readable
    // 1, 2 and 3.
    const Case cases[] = {
        {"0.5,0.25,1,2", true, 0.5f, 0.25f, 1, 2},
        {"1,2,3,4,5", true, 1, 2, 3, 4},
        {"a,2,,4", true, 0, 2, 0, 4},
        {"1,2,3", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        QTE qte(c.text);
        EXPECT_EQ(qte.IsValid(), c.valid) << c.text;
        EXPECT_FLOAT_EQ(qte._X, c.x) << c.text;
        EXPECT_FLOAT_EQ(qte._Y, c.y) << c.text;
        EXPECT_FLOAT_EQ(qte._DELAY, c.delay) << c.text;
        EXPECT_FLOAT_EQ(qte._DURATION, c.duration) << c.text;
        EXPECT_FALSE(qte.tapped);
    }
    // One message for each of the two refused records.
    EXPECT_EQ(log.Count("QTE: Expected x,y,delay,duration"), 2u);
}
