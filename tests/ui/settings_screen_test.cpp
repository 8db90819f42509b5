// The settings screen, the language list and field, and the change of language, on the story
// scene's own objects.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Prefab.h"
#include "engine/RichText.h"
#include "engine/Sprite.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ConfigSettingsAsset.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/Performance.h"
#include "framework/TextCase.h"
#include "framework/i18n.h"
#include "player/SavesManager.h"
#include "scenes/ChapterScreens.h"
#include "scenes/GlobalPopups.h"
#include "scenes/MenuScreens.h"
#include "story/UI_TransitionPanel.h"
#include "ui/screens/ChangeImageWithLanguage.h"
#include "ui/screens/ChangeLanguage.h"
#include "ui/screens/LanguageButtonWidget.h"
#include "ui/screens/LanguageField.h"
#include "ui/screens/UI_MenuButton.h"
#include "ui/screens/UI_Settings.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/PanelLoader.h"
#include "ui/toolkit/TabButton.h"

using engine::GameObject;
using State = KorvUI::DisplayStateAttribute;

namespace {
// These are sprite names; the tests tell a selected entry from an unselected one by the name of
// the sprite it shows.
constexpr const char* kOn = "on";
constexpr const char* kOff = "off";

// The story scene's menu screens, a transition panel and a loading overlay; "Main" and the
// home scene load as empty scenes afterwards.
class MenuScreensFixture : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The builder runs on every load of "Main", so the counter also tells a test whether a
        // reload took place: 1 after Load, 2 after one reload.
        engine::SceneManager::RegisterScene("Main", [this](engine::Scene& scene) {
            ++mainBuilds;
            if (mainBuilds > 1) return;
            scenes::BuildGlobalPopups(scene);
            scenes::BuildChapterScreens();
            scenes::BuildMenuScreens();
            GameObject::Create("UI_TransitionPanel")->AddComponent<UI_TransitionPanel>();
            auto* loaderGo = GameObject::Create("PanelLoader");
            loaderGo->AddComponent<PanelLoader>()->_ui = loaderGo->AddComponent<KorvUI>();
            GameObject::Create("Config")->AddComponent<Config>();
        });
        engine::SceneManager::RegisterScene("Accueil_GDPR", [](engine::Scene&) {});
    }
    // Kept apart from SetUp so that a test can store preferences or change settings first; the
    // screens read them while the scene starts.
    void Load() {
        engine::SceneManager::LoadSceneImmediate("Main");
        engine::Engine::Step();
    }
    static UI_Settings* Settings() { return UI_Settings::Instance(); }
    // Accepts null, so a screen that does not exist counts as not shown.
    static bool Shown(const KorvUI* ui) { return ui && ui->DisplayState() == State::SHOWN; }
    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene()->name(); }
    int mainBuilds = 0;
};
}  // namespace

class SettingsScreenTest : public MenuScreensFixture {};

TEST_F(SettingsScreenTest, FirstRunHasEveryOptionOnAndTabsFromTheTemplate) {
    Load();
    UI_Settings* screen = Settings();
    ASSERT_TRUE(screen);
    // The language popup brings a settings screen of its own, so the instance has to be told apart
    // by its object's name.
    EXPECT_EQ(screen->gameObject()->name(), "UI_Settings") << "the language popup is not the instance";
    for (ToggleWidget* toggle :
         {screen->_soundWidget.get(), screen->_vibrationWidget.get(), screen->_fxWidget.get()})
        EXPECT_TRUE(toggle->IsOn()) << toggle->gameObject()->name();
    EXPECT_FALSE(engine::AudioListener::pause);
    EXPECT_EQ(screen->_soundWidget->Text(), i18n::Translate("SETTINGS_SOUNDS"));
    EXPECT_TRUE(screen->Vibrations());
    ASSERT_EQ(screen->_settingsMap->size(), 3u);
    // The third tab's label is the translated text put through ToUpperText, so the expectation
    // applies the same two steps and holds for whichever language is current.
    EXPECT_EQ((*screen->_settingsMap)[2].first->Text(), ToUpperText(i18n::Translate("TAB_PRIVACY")));

    screen->ShowAccount();
    EXPECT_TRUE(Shown(screen->_accountPages.get()));
    EXPECT_FALSE(Shown(screen->_optionsPage.get()));
    // The account page is open at this point. Closing and reopening must drop it rather than
    // restore the last page.
    screen->Hide();
    screen->Show();
    EXPECT_TRUE(Shown(screen->_optionsPage.get())) << "Show always opens on the options";
    EXPECT_FALSE(Shown(screen->_accountPages.get()));
}

TEST_F(SettingsScreenTest, StoredSwitchesApplyAtStartAndEachSwitchStoresItsState) {
    // The stored values are mutes, the inverse of what the switches show: 1 means off. They have
    // to be written before Load to count as the state from an earlier run.
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::DEVICE_SOUND_MUTE, 1);
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::DEVICE_VIBRATION_MUTE, 1);
    Load();
    UI_Settings* screen = Settings();
    EXPECT_TRUE(engine::AudioListener::pause) << "paused before the screen is ever shown";
    EXPECT_FALSE(screen->_soundWidget->IsOn());
    EXPECT_FALSE(screen->Vibrations());

    // The sound switch starts off, so this click unmutes and stores 0, and the click further down
    // mutes again and stores 1. The audio listener's pause flag follows the switch each time.
    screen->_soundWidget->UI_Click();
    EXPECT_FALSE(engine::AudioListener::pause);
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_SOUND_MUTE), 0);
    screen->_vibrationWidget->UI_Click();
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_VIBRATION_MUTE), 0);
    screen->_soundWidget->UI_Click();
    EXPECT_TRUE(engine::AudioListener::pause);
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_SOUND_MUTE), 1);
}

TEST_F(SettingsScreenTest, EffectsOffInTheBuildHideTheirSwitchAndNeverTouchTheirKey) {
    // Has to precede Load, because the screen decides about the switch while it starts.
    settings->useFX = false;
    Load();
    EXPECT_FALSE(Settings()->_fxWidget->gameObject()->activeSelf());
    // A missing key differs from a stored 0: the player's choice stays unset as long as the build
    // offers no effects.
    EXPECT_FALSE(MyPlayerPrefs::HasKey(KorvPlayerPrefs::DEVICE_FX_DISABLED));
}

TEST_F(SettingsScreenTest, EffectsOnRunTheBenchmarkUnderTheLoaderAndATimeOutTakesItDown) {
    Load();
    UI_Settings* screen = Settings();
    KorvUI* loader = PanelLoader::GetInstance()->UI();
    // The switch starts on, so the first click turns effects off: low quality, 1 stored, and no
    // loader expected. Only the second click, back to on, starts the benchmark.
    screen->_fxWidget->UI_Click();
    EXPECT_EQ(Performance::Instance()->Quality(), PerformanceQuality::LOW);
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_FX_DISABLED), 1);

    screen->_fxWidget->UI_Click();
    EXPECT_EQ(Performance::Instance()->Quality(), PerformanceQuality::AUTO);
    EXPECT_EQ(MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_FX_DISABLED), 0);
    EXPECT_TRUE(Shown(loader));
    engine::Engine::StepSeconds(1);
    EXPECT_TRUE(Shown(loader)) << "up until the benchmark reports";
    // Four seconds have now passed since the click, enough for the benchmark to finish and release
    // the loader by itself.
    engine::Engine::StepSeconds(3);
    EXPECT_FALSE(Shown(loader)) << "the benchmark reported";

    // A benchmark that never reports: the time-out takes the loader down.
    Performance::Instance()->_queueSize = 100000;
    // Off and on again starts a new benchmark, this time with a queue far too long to fill within
    // the steps below.
    screen->_fxWidget->UI_Click();
    screen->_fxWidget->UI_Click();
    EXPECT_TRUE(Shown(loader));
    // The two steps bracket the limit: one second before it the loader is still up, and one second
    // after it the loader is gone.
    engine::Engine::StepSeconds(UI_Settings::BenchmarkLoaderTimeoutSeconds - 1);
    EXPECT_TRUE(Shown(loader));
    engine::Engine::StepSeconds(2);
    EXPECT_FALSE(Shown(loader));
}

TEST_F(SettingsScreenTest, AProfileSwitchReloadsOnCloseOnlyWhileConnectedKeepingTheFlagUntilThen) {
    struct Case {
        const char* saveId;
        const char* scene;
    };
    // The save id decides the destination: with one, the story scene is loaded again; with an
    // empty one, the player lands on the home scene.
    for (const Case& c : {Case{"S1", "Main"}, Case{"", "Accueil_GDPR"}}) {
        SCOPED_TRACE(c.scene);
        // The builder fills the scene only while the count is 1. Without the reset the second case
        // would load an empty "Main" and find no settings screen.
        mainBuilds = 0;
        Load();
        UI_Settings* screen = Settings();
        SavesManager::Instance()->_currentSaveId = c.saveId;
        // Raising the event by hand stands for a profile switch; the screen only notes it in its
        // flag and does nothing until it is closed.
        SavesManager::Instance()->onSwitchActiveProfile.Invoke();
        EXPECT_TRUE(screen->_bDoReloadOnClose);

        screen->DoCheckBeforeClosing();
        EXPECT_TRUE(screen->_bDoReloadOnClose) << "not connected: kept for the next close";
        EXPECT_FALSE(engine::SceneManager::HasPendingLoad());

        // The flag survived the refused attempt above, so the same call now goes through without
        // another profile switch.
        Config::GetInstance()->Connected = true;
        screen->DoCheckBeforeClosing();
        EXPECT_TRUE(Shown(UI_TransitionPanel::Instance())) << "faded in first";
        EXPECT_FALSE(screen->_bDoReloadOnClose) << "cleared as the load starts";
        // The load is only pending when the call returns, so frames have to pass before the active
        // scene changes.
        engine::Engine::StepFrames(2);
        EXPECT_EQ(ActiveScene(), c.scene);
    }
}

TEST_F(SettingsScreenTest, TheCopyButtonPutsTheSaveIdOnTheClipboard) {
    Load();
    SavesManager::Instance()->_currentSaveId = "S1-LONG";
    Settings()->CopyLongIDToClipboard();
    EXPECT_EQ(engine::Device::Clipboard(), "S1-LONG");
}

class LanguageFieldTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The field creates its entries from a prefab path. This factory supplies the parts that
        // Entries reads back: a label, an image and the two sprites to choose from.
        engine::Prefab::Register("Test/LanguageItem", [](engine::Transform* parent) {
            auto* go = GameObject::Create("item", parent);
            auto* item = go->AddComponent<LanguageButtonWidget>();
            item->_label = go->AddComponent<engine::RichText>();
            item->_image = go->AddComponent<engine::Image>();
            item->_spriteOn = std::make_shared<engine::Sprite>(kOn, engine::Rect{0, 0, 1, 1});
            item->_spriteOff = std::make_shared<engine::Sprite>(kOff, engine::Rect{0, 0, 1, 1});
            return go;
        });
    }
    LanguageField* Field() {
        auto* go = GameObject::Create("LanguageField");
        auto* list = GameObject::Create("List", go->transform())->AddComponent<DropDownFullscreenWidget>();
        // The list is its own container, so new entries become its direct children, which is where
        // Entries looks for them.
        list->_parentContainer = list->transform();
        auto* field = go->AddComponent<LanguageField>();
        // The references are filled in after AddComponent, so the caller must not step the engine
        // before this method has returned.
        field->_dropdown = list;
        field->_prefabItem = "Test/LanguageItem";
        field->_buttonLabel = GameObject::Create("Label", go->transform())->AddComponent<engine::RichText>();
        return field;
    }
    // Returns label and sprite name for each entry in child order, with an empty name where no
    // sprite is set. Children without the widget are skipped.
    static std::vector<std::pair<std::string, std::string>> Entries(LanguageField* field) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (engine::Transform* child : field->_dropdown->transform()->children())
            if (auto* item = child->GetComponent<LanguageButtonWidget>())
                entries.emplace_back(item->_label->text,
                                     item->_image->sprite ? item->_image->sprite->name : "");
        return entries;
    }
};

TEST_F(LanguageFieldTest, TheListHoldsEachOfferedLanguageOnceInItsOwnName) {
    // "fr" is listed twice and must appear once. "nl" comes out labelled "English" yet stays a
    // separate entry, so duplicates are judged by code and not by label.
    settings->languages = {"fr", "en", "ru", "nl", "fr"};
    // Upper case here against lower case in the settings: the match that lights the current entry
    // must ignore case.
    i18n::GetInstance()->SetLocalLanguage("FR");
    // Creates the settings object without initialising it, so the field starts before the
    // configuration arrives and has to wait for it.
    ConfigSettings::Instance();
    LanguageField* field = Field();
    engine::Engine::Step();
    EXPECT_TRUE(Entries(field).empty()) << "the configuration is not in yet";
    ConfigSettings::Instance()->Init();
    ConfigSettings::Instance()->Init();  // a second arrival fills nothing again
    engine::Engine::Step();
    // The name starts with a Latin letter followed by Cyrillic ones. A Cyrillic capital looks the
    // same but has different bytes, and the comparison below would fail.
    const std::string russian = "P\u0443\u0441\u0441\u043a\u0438\u0439";
    EXPECT_EQ(russian[0], 'P') << "the Latin capital P";
    EXPECT_EQ(Entries(field), (std::vector<std::pair<std::string, std::string>>{
                                  {"Français", kOn}, {"English", kOff}, {russian, kOff}, {"English", kOff}}));
    EXPECT_EQ(field->_buttonLabel->text, "Français");
}

TEST_F(LanguageFieldTest, AnEntryAlreadyOnItsLanguageChangesNothingWhileAnyEntryCountsBeforeAChoice) {
    engine::SceneManager::RegisterScene("Lang", [](engine::Scene&) {});
    // A change of language reloads the active scene, so there has to be one for a pending load to
    // be observed.
    engine::SceneManager::LoadSceneImmediate("Lang");
    auto* item = GameObject::Create("item")->AddComponent<LanguageButtonWidget>();
    item->set_LanguageKey("en");
    // Nothing stored: the device language (English) is stored first, and that is no change.
    item->Select();
    EXPECT_FALSE(engine::SceneManager::HasPendingLoad());
    EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_LANGUAGE), "EN");

    // "EN" is stored by now, so "de" is a real change: it is stored in upper case, becomes the
    // current language and queues a reload.
    item->set_LanguageKey("de");
    item->Select();
    EXPECT_TRUE(engine::SceneManager::HasPendingLoad());
    EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_LANGUAGE), "DE");
    EXPECT_EQ(i18n::GetInstance()->language(), "DE");
}

class ChangeLanguageTest : public MenuScreensFixture {};

TEST_F(ChangeLanguageTest, TheTransitionPanelFadesBeforeTheReloadAndTheSameLanguageDoesNothing) {
    Load();
    // Written straight to the preferences, so that the first call below asks for the language
    // already stored and must neither fade nor load.
    MyPlayerPrefs::SetString(KorvPlayerPrefs::PLAYER_LANGUAGE, "FR");
    UI_TransitionPanel* panel = UI_TransitionPanel::Instance();
    i18n::GetInstance()->ChangeLanguage("FR");
    EXPECT_EQ(panel->_fadeMode, UI_TransitionPanel::FadeMode::None);
    EXPECT_FALSE(engine::SceneManager::HasPendingLoad());

    i18n::GetInstance()->ChangeLanguage("IT");
    EXPECT_EQ(panel->_fadeMode, UI_TransitionPanel::FadeMode::Fade_In_And_Out);
    EXPECT_TRUE(Shown(panel)) << "faded in while the old scene is still up";
    EXPECT_TRUE(engine::SceneManager::HasPendingLoad()) << "the reload comes after";
    EXPECT_EQ(MyPlayerPrefs::GetString(KorvPlayerPrefs::PLAYER_LANGUAGE), "IT");
    // The pending load completes within these frames, and the second run of the builder confirms
    // that "Main" itself was loaded again.
    engine::Engine::StepFrames(2);
    EXPECT_EQ(mainBuilds, 2);
}

TEST_F(ChangeLanguageTest, ThePopupHoldsTheBackKeyAndHandsTheFocusBackToTheMenuButton) {
    Load();
    auto* changer = GameObject::FindObjectOfType<ChangeLanguage>();
    ASSERT_TRUE(changer && changer->_settingsUI);
    BackButton* stack = BackButton::GetInstance();
    changer->Open();
    EXPECT_TRUE(Shown(changer->_settingsUI.get()));
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), Settings()->CloseButton());
    // Opening the popup registers exactly one entry on the back stack; closing it must take that
    // entry off again, or a later back key would act on a hidden popup.
    ASSERT_EQ(stack->List.size(), 1u);
    // The key is only queued here and takes effect during the next step.
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    engine::Engine::Step();
    EXPECT_FALSE(Shown(changer->_settingsUI.get()));
    EXPECT_TRUE(stack->List.empty());
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), UI_MenuButton::Instance()->gameObject());
    // The selection is reached through static calls, so it is cleared here rather than left
    // pointing at an object of this test.
    engine::EventSystem::SetSelectedGameObject(nullptr);
}

TEST_F(ChangeLanguageTest, APictureByLanguageTakesTheCurrentLanguagesSpriteOrKeepsItsOwn) {
    i18n::GetInstance()->SetLocalLanguage("DE");
    auto scenePicture = std::make_shared<engine::Sprite>("scene", engine::Rect{0, 0, 1, 1});
    for (const char* codes : {"FR DE", "FR IT"}) {
        SCOPED_TRACE(codes);
        auto* go = GameObject::Create("Picture");
        auto* swap = go->AddComponent<ChangeImageWithLanguage>();
        swap->img = go->AddComponent<engine::Image>();
        swap->img->sprite = scenePicture;
        // Skips the three characters "FR " to get the second code, so the list is {"FR", "DE"}
        // first and {"FR", "IT"} next. Sprites pair with codes by index, which makes "DE" pick
        // "second".
        swap->lg = {"FR", std::string(codes).substr(3)};
        swap->sprite_lg.emplace({std::make_shared<engine::Sprite>("fr", engine::Rect{0, 0, 1, 1}),
                                 std::make_shared<engine::Sprite>("second", engine::Rect{0, 0, 1, 1})});
        engine::Engine::Step();
        const bool matches = swap->lg[1] == "DE";
        EXPECT_EQ(swap->img->sprite->name, matches ? "second" : "scene");
        // The sprites are dropped only after a match. For "FR IT" the current "DE" finds nothing,
        // so both the set and the scene's own picture stay.
        EXPECT_EQ(swap->sprite_lg.has_value(), !matches) << "released once used";
        if (matches) {
            EXPECT_TRUE(log.Contains("LANG DE"));
        }
    }
}
