// The news popup, screen and picture sharing, and the small scene scripts (switch-off after a
// delay, the logo's secret rhythm, the store link).
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <regex>

#include "GameTest.h"
#include "TempDir.h"
#include "engine/Application.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/DataFolder.h"
#include "engine/Device.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/RectTransform.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "framework/Config.h"
#include "framework/ConfigSettingsAsset.h"
#include "framework/i18n.h"
#include "platform/javabridge/JavaBridge.h"
#include "platform/share/ShareSheet.h"
#include "player/UniqueId.h"
#include "scenes/GlobalPopups.h"
#include "scenes/SceneObjects.h"
#include "tools/gameserver/GameServer.h"
#include "ui/screens/Actu.h"
#include "ui/screens/ClickToZoom.h"
#include "ui/screens/Desactivate.h"
#include "ui/screens/EasterEgg.h"
#include "ui/screens/OpenAppStore.h"
#include "ui/screens/Screenshot.h"
#include "ui/screens/ScreenshotHideOnAndroid6.h"
#include "ui/screens/UI_Actus.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/screens/UI_ZoomImage.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/UI_Confirm.h"

using engine::Color32;
using engine::GameObject;
using State = KorvUI::DisplayStateAttribute;

class NewsPopupTest : public testsupport::GameTest {
protected:
    // Members are initialised in the order of declaration, and popup and close need the panel, so
    // panel must stay above them. The pointers do not own their objects: those belong to the
    // active scene and go away when it is reloaded, after which a Scene must not be used.
    struct Scene {
        BackButton* stack = GameObject::Create("BackButton")->AddComponent<BackButton>();
        GameObject* menuButton = GameObject::Create("UI_MenuButton");
        GameObject* panel = GameObject::Create("UI_Actus");
        UI_Actus* popup = panel->AddComponent<UI_Actus>();
        // Carries the name the news code knows its close button by; the focus moves to this object
        // when the popup opens.
        GameObject* close = GameObject::Create(Actu::CloseButtonName, panel->transform());
        Actu* actu = nullptr;
        Scene() {
            menuButton->AddComponent<UI_MenuButton>();
            popup->_label = GameObject::Create("Text", panel->transform())->AddComponent<engine::RichText>();
            auto* go = GameObject::Create("Actu");
            actu = go->AddComponent<Actu>();
            actu->ActuPanel = panel;
        }
    };
    static engine::Json Reply(const char* id) {
        return engine::Json{{"actu_id", id}, {"actu_text", "Hello"}};
    }
};

// The stored id is compared for difference, not for order, and it changes only when the popup
// opens: "abc" and a first "0" leave the key absent.
TEST_F(NewsPopupTest, EachNewWholeIdOpensThePopupOnceAndIsRemembered) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        const char* id;
        bool opens;
        std::optional<int> storedAfter;
    };
    const Case cases[] = {
        {"first news", std::nullopt, "12", true, 12},
        {"the same again", 12, "12", false, 12},
        {"any other id, also a smaller one", 15, "12", true, 12},
        {"not a whole number", std::nullopt, "abc", false, std::nullopt},
        {"0 with nothing stored", std::nullopt, "0", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preferences outlive a scene, so the id remembered by the previous case has to go before
        // this case sets its own.
        engine::PlayerPrefs::DeleteAll();
        if (c.stored) engine::PlayerPrefs::SetInt(Actu::SHOP_LAST_ACTU, *c.stored);
        Scene scene;
        engine::Engine::Step();
        scene.actu->CallbackGetActu(Reply(c.id));
        EXPECT_EQ(scene.popup->DisplayState() == State::SHOWN, c.opens);
        EXPECT_EQ(engine::PlayerPrefs::HasKey(Actu::SHOP_LAST_ACTU), c.storedAfter.has_value());
        EXPECT_EQ(engine::PlayerPrefs::GetInt(Actu::SHOP_LAST_ACTU, -1), c.storedAfter.value_or(-1));
        // Reloading the scene removes this case's objects; otherwise the next case would find two
        // popups and two menu buttons of the same name.
        engine::SceneManager::LoadSceneImmediate(engine::SceneManager::GetActiveScene()->name());
    }
}

TEST_F(NewsPopupTest, ThePopupShowsTheTextHoldsTheBackKeyAndHandsTheFocusBack) {
    Scene scene;
    engine::Engine::Step();
    scene.actu->CallbackGetActu(Reply("3"));
    EXPECT_EQ(scene.popup->Text(), "Hello");
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), scene.close);
    ASSERT_EQ(scene.stack->List.size(), 1u);
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    engine::Engine::Step();
    EXPECT_EQ(scene.popup->DisplayState(), State::HIDDEN);
    EXPECT_TRUE(scene.stack->List.empty());
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), scene.menuButton);
    engine::EventSystem::SetSelectedGameObject(nullptr);
}

// The language is read from either field name, lg or langue, without regard to case. A language
// the item has no text for, here DE, and a missing field both fall back to the en text. The id is
// the number 7 in the item and the string "7" in the reply.
TEST_F(NewsPopupTest, TheServerAttachesItsNewsInTheRequestsLanguageOnlyWhileOneIsSet) {
    gameserver::NewsItem news{7, {{"en", "Hello"}, {"fr", "Bonjour"}}};
    struct Case {
        std::vector<gameserver::Field> fields;
        const char* text;
    };
    const Case cases[] = {
        {{{"lg", "FR"}}, "Bonjour"},
        {{{"langue", "fr"}}, "Bonjour"},
        {{{"lg", "DE"}}, "Hello"},
        {{}, "Hello"},
    };
    for (const Case& c : cases) {
        engine::Json reply = engine::Json::object();
        gameserver::AddNews(reply, gameserver::ActionRequest{"connect", c.fields}, news);
        EXPECT_EQ(reply.value("actu_id", ""), "7");
        EXPECT_EQ(reply.value("actu_text", ""), c.text);
    }
}

namespace {
constexpr int kScreenWidth = 100;
constexpr int kScreenHeight = 200;
const Color32 kBox{200, 30, 30, 255};
const Color32 kEntry{30, 200, 30, 255};

std::shared_ptr<engine::Texture2D> ReadPng(const std::string& path) {
    // The span below points into this string, so it must live until Decode returns. Callers check
    // the result before they read pixels.
    std::string bytes = testsupport::TempDir::ReadFile(path);
    return engine::Texture2D::Decode(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}
}  // namespace

namespace {
// That local time as the system clock gives it.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm local{};
    // tm counts years from 1900 and months from 0: May 2031 becomes 131 and 4.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 30;
    // -1 lets mktime work out whether summer time applies on that day; a fixed 0 could shift the
    // hour by one.
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}
}  // namespace

// Builds a screen of 100 by 200 pixels with two blocks in opposite quarters: the box covers x 0-49
// and y 0-99, the entry x 50-99 and y 100-199. They do not overlap, so hiding one cannot change
// the pixels of the other. The last step of the setup lets the start hooks run before a test
// shares.
class ScreenshotTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::DataFolder::Set(data.Path());
        engine::Device::SetScreenSize(kScreenWidth, kScreenHeight);
        auto* camera = GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<engine::Camera>()->backgroundColor = engine::Color{0, 0, 0, 1};
        engine::Transform* canvas = scenes::CanvasObject("Canvas", 0)->transform();
        box = Block("DialogueBox", canvas, {0, 0}, kBox);
        entry = Block("MenuEntry", canvas, {50, 100}, kEntry);
        screenshot = GameObject::Create("Screenshot")->AddComponent<Screenshot>();
        engine::Engine::Step();
    }
    static GameObject* Block(const std::string& name, engine::Transform* parent, engine::Vector2 at,
                             Color32 colour) {
        auto* go = scenes::UiObject(name, parent);
        auto* r = go->GetComponent<engine::RectTransform>();
        // With both anchors and the pivot at the lower left, the position passed in is that of the
        // block's lower left corner.
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = at;
        r->sizeDelta = {50, 100};
        go->AddComponent<engine::Image>()->color =
            engine::Color{colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1};
        return go;
    }
    // Runs the share to its end and its guard.
    void RunShare() { engine::Engine::StepSeconds(3); }

    testsupport::TempDir data;
    GameObject* box = nullptr;
    GameObject* entry = nullptr;
    Screenshot* screenshot = nullptr;
};

TEST_F(ScreenshotTest, TheSharedPictureShowsTheScreenWithoutTheHiddenEntriesWhichComeBackAsTheyWere) {
    auto* keptOff = GameObject::Create("KeptOff");
    keptOff->SetActive(false);
    auto* hiddenOff = GameObject::Create("HiddenOff");
    hiddenOff->SetActive(false);
    // One switched-off object stands in each part of the list: keptOff among the first two, which
    // the share leaves alone, and hiddenOff behind them, which must be put back to off and not
    // simply switched on.
    screenshot->ToHide = {box, keptOff, entry, hiddenOff};
    screenshot->Execute("");
    // Looks in while the share is running: late enough for the entries to be hidden, too early for
    // them to be back.
    engine::Engine::StepSeconds(0.1);
    EXPECT_FALSE(entry->activeSelf()) << "from the third entry on";
    EXPECT_TRUE(box->activeSelf()) << "the first two stay as they are";
    RunShare();

    const auto& shares = platform::ShareSheet::Shares();
    ASSERT_EQ(shares.size(), 1u);
    const auto& share = shares[0];
    EXPECT_EQ(share.outcome, platform::ShareSheet::Outcome::Shared);
    EXPECT_EQ(share.text, Screenshot::DefaultSharedText()) << "an empty text is the default one";
    EXPECT_EQ(share.subject, share.text);
    ASSERT_EQ(share.files.size(), 1u);
    const std::string name = std::filesystem::path(share.files[0]).filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(Quendal-\d{4}_\d{2}_\d{2}_\d{1,2}_\d{2}\.png)")))
        << name;
    EXPECT_EQ(std::filesystem::path(share.files[0]).parent_path(), data.Path());

    auto picture = ReadPng(share.files[0]);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), kScreenWidth);
    EXPECT_EQ(picture->GetPixel32(10, 10), kBox) << "the dialogue box is in the picture";
    int entryPixels = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) entryPixels += picture->GetPixel32(x, y) == kEntry;
    EXPECT_EQ(entryPixels, 0) << "the hidden entry is not";

    EXPECT_TRUE(entry->activeSelf());
    EXPECT_FALSE(keptOff->activeSelf()) << "an entry that was off stays off";
    EXPECT_FALSE(hiddenOff->activeSelf());
    EXPECT_FALSE(screenshot->screenInProgress);
}

using ScreenshotInstance = testsupport::GameTest;

TEST_F(ScreenshotInstance, GetInstanceMakesOneSharerEvenBeforeItsFirstFrame) {
    // This test runs on the bare GameTest fixture, because ScreenshotTest already puts a
    // Screenshot in the scene and GetInstance would have nothing to make.
    Screenshot* made = Screenshot::GetInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Screenshot::GetInstance(), made) << "asked again before its Start ran";
    engine::Engine::Step();
    EXPECT_EQ(Screenshot::GetInstance(), made);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Screenshot>().size(), 1u);
}

TEST_F(ScreenshotTest, TheDefaultTextFillsTheShortIdAndTheShareLink) {
    std::string text = Screenshot::DefaultSharedText();
    EXPECT_EQ(text.find("$userid"), std::string::npos);
    EXPECT_EQ(text.find("$urlgame"), std::string::npos);
    // For an app name of demo the link would end in ?ap=demo_sharing.
    EXPECT_EQ(Screenshot::SharedUrl(),
              settings->shareLinkRoot + "?ap=" + Config::LowerCaseAppName() + "_sharing");
    engine::Application::productName = "My Game";
    EXPECT_EQ(Screenshot::SSFilename().rfind("My_Game-", 0), 0u) << "spaces become _";
    // Replaces the clock, so the name can be compared whole. LocalTime goes through the machine's
    // own time zone, so the expected text is the same whatever that zone is.
    Screenshot::Now = [] { return LocalTime(2031, 5, 6, 7, 8); };
    EXPECT_EQ(Screenshot::SSFilename(), "My_Game-2031_05_06_7_08.png") << "the local time, hour unpadded";
}

TEST_F(ScreenshotTest, ATapWithinTheGuardIsDroppedAndOneAfterItShares) {
    screenshot->Execute("one");
    // Arrives while the first share is in progress. It is dropped, not queued: after the full run
    // there is still one share, and its text is the first one.
    screenshot->Execute("two");
    RunShare();
    ASSERT_EQ(platform::ShareSheet::Shares().size(), 1u);
    EXPECT_EQ(platform::ShareSheet::Shares()[0].text, "one");
    screenshot->Execute("three");
    RunShare();
    EXPECT_EQ(platform::ShareSheet::Shares().size(), 2u);
}

TEST_F(ScreenshotTest, ASharedSpriteHoldsExactlyItsRectangle) {
    auto texture = std::make_shared<engine::Texture2D>(8, 8);
    std::vector<Color32> pixels;
    // Red counts from 0 to 63, so no two pixels are alike and a cut that is off by one row or
    // column is noticed.
    for (int i = 0; i < 64; ++i)
        pixels.push_back(Color32{static_cast<uint8_t>(i), 7, static_cast<uint8_t>(255 - i), 255});
    texture->SetPixels32(pixels);
    auto* go = GameObject::Create("Picture");
    auto* image = go->AddComponent<engine::Image>();
    // x 2, y 3, width 3, height 2: picture pixel (0, 0) must equal texture pixel (2, 3), and (2,
    // 1) must equal (4, 4).
    image->sprite = engine::Sprite::Create(texture, {2, 3, 3, 2}, {0.5f, 0.5f}, 100);
    screenshot->ShareImage(image);
    RunShare();
    ASSERT_EQ(platform::ShareSheet::Shares().size(), 1u);
    auto picture = ReadPng(platform::ShareSheet::Shares()[0].files[0]);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 3);
    ASSERT_EQ(picture->height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(picture->GetPixel32(x, y), texture->GetPixel32(2 + x, 3 + y)) << x << "," << y;
}

TEST_F(ScreenshotTest, AFailedWriteOpensNoSheetShowsTheEntriesAtOnceAndStillClearsTheGuard) {
    // The share names its picture on a clock the test holds, so no minute turns between the
    // test's naming and the game's. A folder holding a file where the picture should go: the
    // write cannot replace it.
    Screenshot::Now = [] { return LocalTime(2031, 5, 6, 7, 8); };
    data.Write("Quendal-2031_05_06_7_08.png/inside", "x");
    // The first two slots are left alone by the share, so null fills them and entry lands in the
    // third, the first that gets hidden.
    screenshot->ToHide = {nullptr, nullptr, entry};
    screenshot->Execute("");
    engine::Engine::StepSeconds(0.2);
    EXPECT_TRUE(entry->activeSelf()) << "shown again as soon as the write failed";
    // The failure does not cut the guard short: at 0.2 s the flag is still set, and it clears
    // during the longer run below.
    EXPECT_TRUE(screenshot->screenInProgress);
    RunShare();
    EXPECT_TRUE(platform::ShareSheet::Shares().empty());
    EXPECT_FALSE(screenshot->screenInProgress);
}

TEST_F(ScreenshotTest, TheShareButtonLeavesOnAndroidAbove22) {
    for (int level : {22, 23}) {
        // Set before the button's first frame, in which it decides whether to stay.
        platform::JavaBridge::SetStaticInt("android.os.Build$VERSION", "SDK_INT", level);
        auto* go = GameObject::Create("ShareButton");
        go->AddComponent<ScreenshotHideOnAndroid6>();
        engine::Engine::Step();
        EXPECT_EQ(go->activeSelf(), level == 22) << level;
    }
}

class EasterEggTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto* viewerGo = GameObject::Create("UI_ZoomImage");
        viewer = viewerGo->AddComponent<UI_ZoomImage>();
        viewer->_image = GameObject::Create("Image", viewerGo->transform())->AddComponent<engine::Image>();
        logo = GameObject::Create("Logo");
        logo->AddComponent<engine::Image>();
        zoom = logo->AddComponent<ClickToZoom>();
        zoom->Img = std::make_shared<engine::Sprite>("secret", engine::Rect{0, 0, 1, 1});
        // ClickToZoom sits on the tapped logo too. It is disabled so that the picture is opened by
        // the finished rhythm and not by a single tap.
        zoom->set_enabled(false);
        egg = logo->AddComponent<EasterEgg>();
        // Set before the first frame, because an egg with an empty sequence opens the picture
        // there.
        egg->sequence = {3, 1, 2};
        engine::Engine::Step();
    }
    // Taps are 0.1 s apart, which keeps them in one group; the 1.1 s of Pause ends a group. Three
    // taps with their pause take 1.4 s, well inside the 3 s after which an unfinished group is
    // reset.
    void Taps(int n) {
        for (int i = 0; i < n; ++i) {
            engine::EventSystem::PointerClick(logo);
            engine::Engine::StepSeconds(0.1);
        }
    }
    void Pause() { engine::Engine::StepSeconds(1.1); }
    bool Opened() const { return viewer->DisplayState() == State::SHOWN; }

    UI_ZoomImage* viewer = nullptr;
    GameObject* logo = nullptr;
    ClickToZoom* zoom = nullptr;
    EasterEgg* egg = nullptr;
};

TEST_F(EasterEggTest, TheRhythmOpensThePictureOnce) {
    Taps(3);
    Pause();
    Taps(1);
    Pause();
    Taps(2);
    // The last group has its two taps, but a third could still follow, so the picture waits for
    // the pause.
    EXPECT_FALSE(Opened());
    Pause();
    EXPECT_TRUE(Opened());
    EXPECT_TRUE(egg->already);
    viewer->Hide();
    Taps(3);
    Pause();
    Taps(1);
    Pause();
    Taps(2);
    Pause();
    EXPECT_FALSE(Opened()) << "once per object";
}

TEST_F(EasterEggTest, ATapTooManyOrAGroupTooShortStartsOver) {
    // The first group asks for three taps, so the fourth is one too many. It clears both counters
    // and does not count as the first tap of a new group.
    Taps(4);
    EXPECT_EQ(egg->step, 0);
    EXPECT_EQ(egg->nbClick, 0) << "the fourth tap reset the rhythm";
    Taps(2);
    Pause();
    // 1.3 s after its first tap the group is kept; the next 2 s bring it to 3.3 s, past the 3 s
    // limit.
    EXPECT_EQ(egg->nbClick, 2) << "too few taps wait";
    engine::Engine::StepSeconds(2);
    EXPECT_EQ(egg->nbClick, 0) << "reset 3 s after the group's first tap";
    EXPECT_EQ(egg->step, 0);
    EXPECT_FALSE(Opened());
}

TEST_F(EasterEggTest, AnEmptyRhythmOpensOnTheFirstFrame) {
    auto* go = GameObject::Create("Other");
    go->AddComponent<ClickToZoom>()->Img = zoom->Img;
    // No sequence is set, so the rhythm counts as complete in the first step, without a tap.
    go->AddComponent<EasterEgg>();
    engine::Engine::Step();
    EXPECT_TRUE(Opened());
}

TEST_F(EasterEggTest, DesactivateSwitchesItsObjectOffAfterItsDelay) {
    auto* go = GameObject::Create("Banner");
    auto* off = go->AddComponent<Desactivate>();
    engine::Engine::Step();
    // A delay of 0 still waits for one step; the object is not switched off inside the call.
    off->DesactivateAfter(0);
    EXPECT_TRUE(go->activeSelf());
    engine::Engine::Step();
    EXPECT_FALSE(go->activeSelf()) << "on the next frame";
}

class OpenAppStoreTest : public testsupport::GameTest {};

TEST_F(OpenAppStoreTest, TheConfirmOpensTheStorePageOnlyOnYes) {
    engine::SceneManager::RegisterScene("Popups",
                                        [](engine::Scene& scene) { scenes::BuildGlobalPopups(scene); });
    // The scene must be registered under this name first. OpenAppStore is created after the load,
    // because loading replaces the objects of the active scene.
    engine::SceneManager::LoadSceneImmediate("Popups");
    auto* store = GameObject::Create("OpenAppStore")->AddComponent<OpenAppStore>();
    store->urlAndroid = "https://store.example/dev";
    engine::Engine::Step();
    store->ConfirmBeforeOpen();
    UI_Confirm* confirm = UI_Confirm::Instance();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->_mainTextLabel->text, i18n::Translate("PLUS_DE_JEUX_CONFIRM"));
    confirm->No();
    EXPECT_TRUE(engine::Device::OpenedUrls().empty());
    store->ConfirmBeforeOpen();
    UI_Confirm::Instance()->Yes();
    EXPECT_EQ(engine::Device::OpenedUrls(), std::vector<std::string>{"https://store.example/dev"});
    // Open skips the question: the count goes from 1 to 2 without a Yes.
    store->Open();
    EXPECT_EQ(engine::Device::OpenedUrls().size(), 2u);
}
