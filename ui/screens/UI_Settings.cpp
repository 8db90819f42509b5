/*
 * Applies the player's device settings and stores them as preferences, and reloads the game when
 * the active profile has changed. Start builds the tabs and switches once, then subscribes to
 * profile switches. A profile switch only raises a flag; Close reads it through
 * DoCheckBeforeClosing, and Reload lowers it and loads a scene, after a fade when a transition
 * panel exists. Turning effects on also runs a benchmark behind a loading overlay, and the
 * benchmark and its time-out share one token.
 */
#include "ui/screens/UI_Settings.h"

#include "engine/AudioSource.h"
#include "engine/Prefab.h"
#include "engine/Scene.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ConfigSettingsAsset.h"
#include "framework/ExtensionMethods.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/MyPlayerPrefs.h"
#include "framework/Performance.h"
#include "framework/i18n.h"
#include "player/SavesManager.h"
#include "stage/FXController.h"
#include "story/UI_TransitionPanel.h"
#include "ui/toolkit/BackButton.h"
#include "ui/toolkit/PanelLoader.h"

engine::Ref<UI_Settings> UI_Settings::_instance;

namespace {
constexpr const char* kHomeScene = "Accueil_GDPR";
constexpr const char* kStoryScene = "Main";

// The switch handlers are shared by every instance of the screen: they hold no instance state.
void SoundOn() {
    // The stored flag means muted, so switching on writes 0 and switching off writes 1; the pause
    // itself takes effect at once.
    engine::AudioListener::pause = false;
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::DEVICE_SOUND_MUTE, 0);
}
void SoundOff() {
    engine::AudioListener::pause = true;
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::DEVICE_SOUND_MUTE, 1);
}
void VibrationOn() {
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::DEVICE_VIBRATION_MUTE, 0);
}
void VibrationOff() {
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::DEVICE_VIBRATION_MUTE, 1);
}

// Does nothing without a loader. A loader that has no KorvUI is shown by activating its object
// instead.
void ShowLoader(bool show) {
    PanelLoader* loader = PanelLoader::GetInstance();
    if (!loader) return;
    if (!show) {
        loader->hide();
    } else if (KorvUI* ui = loader->UI()) {
        ui->Show();
    } else {
        loader->gameObject()->SetActive(true);
    }
}

// Whichever comes first takes the overlay down: the benchmark's report or the time-out. The
// token tells the time-out that the report already came.
struct BenchmarkWait {
    bool done = false;
};
// The wait in progress, or null. The time-out holds its own share of the token, so resetting this
// pointer leaves it readable there.
std::shared_ptr<BenchmarkWait> currentWait;

void OnBenchmarkDone() {
    if (currentWait) currentWait->done = true;
    currentWait.reset();
    ShowLoader(false);
}

// The token is taken by value so that it lives through the wait. Real time keeps the limit at ten
// seconds even when game time is stopped.
engine::Routine LoaderTimeout(std::shared_ptr<BenchmarkWait> wait) {
    co_await engine::WaitForSecondsRealtime{UI_Settings::BenchmarkLoaderTimeoutSeconds};
    if (wait->done) co_return;
    // If effects were switched on again meanwhile, currentWait holds a newer token, which its own
    // report must still find.
    if (currentWait == wait) currentWait.reset();
    ShowLoader(false);
}

void FxOn() {
    Performance::Instance()->SetQuality(PerformanceQuality::AUTO);
    // The benchmark never reports with effects off in the build: no overlay then.
    auto settings = ConfigSettings::Settings();
    if (!settings || settings->useFX) {
        ShowLoader(true);
        auto wait = std::make_shared<BenchmarkWait>();
        // Set before the launch, so that a report arriving during LaunchBenchmark already finds
        // the token to mark.
        currentWait = wait;
        KorvCoroutine::Start(LoaderTimeout(wait));
        FXController::Instance()->LaunchBenchmark(FXController::BenchmarkCallback(&OnBenchmarkDone));
    }
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::DEVICE_FX_DISABLED, 0);
}
void FxOff() {
    Performance::Instance()->SetQuality(PerformanceQuality::LOW);
    MyPlayerPrefs::SetInt(KorvPlayerPrefs::DEVICE_FX_DISABLED, 1);
}
}  // namespace

void UI_Settings::Awake() {
    // The wish is copied and the base flag cleared before KorvUI::Awake runs; left set, the base
    // would register its plain hide and the back key would skip the reload check.
    _backKeyCloses = _registerBackButtonOnShowHide;
    _registerBackButtonOnShowHide = false;
    KorvUI::Awake();
    _instance = this;
}

void UI_Settings::Start() {
    KorvUI::Start();
    InitPages();
    auto saves = SavesManager::Instance();
    // Held weakly: the screen does not keep the manager alive, and Stop unsubscribes from the same
    // manager or, if it is gone, does nothing.
    _saves = saves;
    if (saves) saves->onSwitchActiveProfile += ForceReloadCallback();
}

void UI_Settings::OnDestroy() {
    Stop();
    KorvUI::OnDestroy();
}

void UI_Settings::Stop() {
    if (auto saves = _saves.lock()) saves->onSwitchActiveProfile -= ForceReloadCallback();
}

// The screen is shown before its page is selected: a hidden screen's object is off, and a tab
// on an inactive object cannot be selected.
void UI_Settings::Show() {
    KorvUI::Show();
    TakeBackKey();
    if (_optionsPage) _optionsPage->Select();
}

void UI_Settings::ShowAccount() {
    KorvUI::Show();
    TakeBackKey();
    if (_accountPages) _accountPages->Select();
}

void UI_Settings::Hide() {
    KorvUI::Hide();
    BackButton::Unregister(CloseCallback());
}

void UI_Settings::Close() {
    // Hide alone does not run this check, so hiding the screen directly leaves the reload flag for
    // a later Close.
    DoCheckBeforeClosing();
    Hide();
}

// Once on the stack however often the screen is shown.
void UI_Settings::TakeBackKey() {
    if (!_backKeyCloses || DisplayState() != DisplayStateAttribute::SHOWN) return;
    BackButton::Unregister(CloseCallback());
    BackButton::Register(CloseCallback());
}

bool UI_Settings::Vibrations() const {
    return !_vibrationWidget || _vibrationWidget->IsOn();
}

void UI_Settings::ForceReload() {
    _bDoReloadOnClose = true;
}

void UI_Settings::CopyLongIDToClipboard() {
    auto saves = SavesManager::Instance();
    ExtensionMethods::CopyToClipboard(saves ? saves->GetSaveId() : std::string());
}

void UI_Settings::InitPages() {
    // The optional doubles as a done mark. It is filled before the template test, so later calls
    // add no second set of tabs or switch handlers, even when the first call found no template.
    if (_settingsMap) return;
    _settingsMap.emplace();
    if (_tabPrefab.empty()) return;
    if (_optionsPage) {
        _settingsMap->emplace_back(CreateTabButton(_optionsPage.get(), "TAB_SETTINGS"), _optionsPage);
        InitOptionsWidgets();
    }
    if (_accountPages)
        _settingsMap->emplace_back(CreateTabButton(_accountPages.get(), "PROFILE"), _accountPages);
    if (_legalPages)
        _settingsMap->emplace_back(CreateTabButton(_legalPages.get(), "TAB_PRIVACY"), _legalPages);
}

// Links tab and window both ways; the window must not be null. On a null result InitPages still
// lists the page, with an empty tab.
TabButton* UI_Settings::CreateTabButton(UI_SelectionWindow* window, const std::string& textKey) {
    engine::GameObject* go = engine::Prefab::Instantiate(_tabPrefab, _tabParent.get());
    TabButton* tab = go ? go->GetComponent<TabButton>() : nullptr;
    if (!tab) return nullptr;
    tab->SetWindowToDisplay(window);
    tab->set_Text(i18n::Translate(textKey));
    window->SetTabButton(tab);
    return tab;
}

void UI_Settings::InitOptionsWidgets() {
    if (_soundWidget) {
        // A device with nothing stored reads 0 and starts with sound: 0 gives pause false and
        // Init(true), 1 gives pause true and Init(false).
        int value = MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_SOUND_MUTE, 0);
        engine::AudioListener::pause = value == 1;
        _soundWidget->set_Text(i18n::Translate("SETTINGS_SOUNDS"));
        _soundWidget->OnEvent += engine::Delegate<void()>(&SoundOn);
        _soundWidget->OffEvent += engine::Delegate<void()>(&SoundOff);
        _soundWidget->Init(value == 0);
    }
    if (_vibrationWidget) {
        int value = MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_VIBRATION_MUTE, 0);
        _vibrationWidget->set_Text(i18n::Translate("SETTINGS_VIBRATIONS"));
        _vibrationWidget->OnEvent += engine::Delegate<void()>(&VibrationOn);
        _vibrationWidget->OffEvent += engine::Delegate<void()>(&VibrationOff);
        _vibrationWidget->Init(value == 0);
    }
    if (_fxWidget) {
        auto settings = ConfigSettings::Settings();
        if (settings && !settings->useFX) {
            _fxWidget->gameObject()->SetActive(false);
            // Leaves the whole method, so a switch set up below this block would be skipped when
            // effects are off in the settings.
            return;
        }
        int value = MyPlayerPrefs::GetInt(KorvPlayerPrefs::DEVICE_FX_DISABLED, 0);
        _fxWidget->set_Text(i18n::Translate("SETTINGS_FX"));
        _fxWidget->OnEvent += engine::Delegate<void()>(&FxOn);
        _fxWidget->OffEvent += engine::Delegate<void()>(&FxOff);
        _fxWidget->Init(value == 0);
    }
}

void UI_Settings::DoCheckBeforeClosing() {
    if (!_bDoReloadOnClose) return;
    Config* config = Config::GetInstance();
    // Without a connection the screen just closes and the flag stays set, so a later Close can
    // still reload.
    if (!config || !config->Connected) return;
    if (UI_TransitionPanel* panel = UI_TransitionPanel::Instance())
        panel->FadeIn(UI_TransitionPanel::Callback::Bind(this, &UI_Settings::Reload));
    else
        Reload();
}

void UI_Settings::Reload() {
    _bDoReloadOnClose = false;
    auto saves = SavesManager::Instance();
    // Without a save manager or a save id there is no story to return to, so the home scene is
    // loaded.
    engine::SceneManager::LoadSceneAsync(!saves || saves->GetSaveId().empty() ? kHomeScene : kStoryScene);
}
