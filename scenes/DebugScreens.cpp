#include "scenes/DebugScreens.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "debug/Autobot.h"
#include "debug/DebugEnvironmentSwitcherWidget.h"
#include "debug/SingleTest.h"
#include "debug/UI_AutobotWidget.h"
#include "debug/UI_DebugMenu.h"
#include "debug/UI_DebugMenuAssetsBrowserWindow.h"
#include "debug/UI_DebugMenuAutobotWindow.h"
#include "debug/UI_DebugMenuCharacterExplorer.h"
#include "debug/UI_DebugMenuCurrentStatusWindow.h"
#include "debug/UI_DebugMenuFXExplorer.h"
#include "debug/UI_DebugMenuLooksExplorer.h"
#include "debug/UI_DebugMenuMissingAssetsWindow.h"
#include "debug/UI_DebugMenuSceneryFeaturesExplorer.h"
#include "debug/UI_DebugMenuSettingsWindow.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/RichText.h"
#include "framework/ConfigSettings.h"
#include "framework/DeactivateOnRelease.h"
#include "framework/TestCompression.h"
#include "framework/ThrowMeAnException.h"
#include "scenes/SceneObjects.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/TabsWidget.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

constexpr int kDebugSortingOrder = 12;  // over the dialogue box, under the HUD
constexpr const char* kDebugSpriteSheet = "Sprites/UI/debug_sheet";
constexpr const char* kAssetRowTemplate = "Debug/AssetRow";
constexpr const char* kLayerRowTemplate = "Debug/LayerRow";
constexpr const char* kHeadingRowTemplate = "Debug/HeadingRow";

engine::RichText* Label(const std::string& name, Transform* parent, const std::string& text = "") {
    auto* label = UiObject(name, parent)->AddComponent<engine::RichText>();
    label->fontSize = 30;
    label->text = text;
    return label;
}

template <class Owner>
void AddButton(const std::string& text, Transform* parent, Owner* owner, void (Owner::*method)()) {
    auto* go = UiObject(text, parent);
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>()->onClick += engine::Delegate<void()>::Bind(owner, method);
    Label("Label", go->transform(), text);
}

void AddButton(const std::string& text, Transform* parent, engine::Delegate<void()> onClick) {
    auto* go = UiObject(text, parent);
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>()->onClick += std::move(onClick);
    Label("Label", go->transform(), text);
}

// A page of the main window: hidden until its button shows it (and hides the others). Pages stay
// active while hidden: they follow the story from the scene's start, showing one can mark its
// switches first, and a page's hide can restart its items routine.
template <class Page>
Page* AddPage(const std::string& title, Transform* window, std::vector<engine::Ref<KorvUI>>& pages) {
    auto* go = UiObject(title, window);
    Stretch(go);
    auto* page = go->AddComponent<Page>();
    page->_deactivateObjectByDefaultOnHide = false;
    Label("Title", go->transform(), title);
    pages.emplace_back(page);
    return page;
}

// A setting the terminal reads as "[x] caption" or "[ ] caption": a button beside a tab that
// stays out of sight, its caption marked as the tab is selected and deselected. The tab joins
// the group of the nearest tab group above it; outside a group it is a toggle of its own.
::TabButton* AddSwitch(const std::string& id, const std::string& caption, Transform* parent,
                       engine::Delegate<void()> onClick) {
    auto* buttonGo = UiObject(caption, parent);
    buttonGo->AddComponent<engine::Image>();
    buttonGo->AddComponent<engine::Button>()->onClick += std::move(onClick);
    engine::Ref<engine::RichText> label = Label("Label", buttonGo->transform(), "[ ] " + caption);
    // A hidden screen's objects are out of the terminal's view, so the tab has none of its own.
    auto* tab = UiObject("Tab " + id, parent)->AddComponent<::TabButton>();
    tab->_id = id;
    tab->_deactivateObjectByDefaultOnHide = false;
    tab->_onSelectEvent += engine::Delegate<void()>([label, caption] {
        if (label) label->text = "[x] " + caption;
    });
    tab->_onDeselectEvent += engine::Delegate<void()>([label, caption] {
        if (label) label->text = "[ ] " + caption;
    });
    return tab;
}

template <class Owner>
::TabButton* AddSwitch(const std::string& id, const std::string& caption, Transform* parent, Owner* owner,
                       void (Owner::*method)()) {
    return AddSwitch(id, caption, parent, engine::Delegate<void()>::Bind(owner, method));
}

// An exclusive group of switches under its own heading.
TabsWidget* AddGroup(const std::string& title, Transform* parent) {
    auto* go = UiObject(title, parent);
    auto* tabs = go->AddComponent<TabsWidget>();
    tabs->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    tabs->_deactivateObjectByDefaultOnHide = false;
    Label("Title", go->transform(), title);
    return tabs;
}

// A tab of a group that shows its page while selected.
void AddTab(const std::string& id, const std::string& caption, TabsWidget* group, UI_SelectionWindow* page) {
    auto target = std::make_shared<engine::Ref<::TabButton>>();
    ::TabButton* tab = AddSwitch(id, caption, group->transform(), engine::Delegate<void()>([target] {
                                     if (*target) (*target)->SelectTab();
                                 }));
    *target = tab;
    tab->SetWindowToDisplay(page);
}

// Shows one page of the main window and hides the others.
void ShowOnly(const std::vector<engine::Ref<KorvUI>>& pages, KorvUI* shown) {
    for (const auto& other : pages)
        if (other && other.get() != shown && other->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN)
            other->Hide();
    if (shown) shown->Show();
}

// A browser row: its button opens the asset.
GameObject* BuildAssetRow(Transform* parent) {
    auto* go = UiObject("AssetRow", parent);
    go->AddComponent<engine::Image>();
    auto* row = go->AddComponent<UI_DebugMenuAssetsBrowserItem>();
    row->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    go->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(row, &UI_DebugMenuAssetsBrowserItem::OpenFile);
    row->_label = Label("Label", go->transform());
    return go;
}

// A layer row: its switch ticks the layer.
GameObject* BuildLayerRow(Transform* parent) {
    auto* go = UiObject("LayerRow", parent);
    auto* row = go->AddComponent<UI_DebugMenuCharacterExplorerLayerItem>();
    auto* toggle = go->AddComponent<ToggleExtended>();
    row->_toggle = toggle;
    toggle->onValueChanged +=
        engine::Delegate<void(bool)>([r = engine::Ref<UI_DebugMenuCharacterExplorerLayerItem>(row)](bool) {
            if (r) r->UI_Click();
        });
    row->_label = Label("Label", go->transform());
    return go;
}

GameObject* BuildHeadingRow(Transform* parent) {
    auto* go = UiObject("HeadingRow", parent);
    auto* row = go->AddComponent<UI_DebugMenuCharacterExplorerLayerItem>();
    row->_label = Label("Label", go->transform());
    return go;
}

void AddBrowser(const std::string& title, MissingAssetType type, Transform* window,
                std::vector<engine::Ref<KorvUI>>& pages);

// The stage features panel: the effect and mood explorers as two tabs, opened on either.
UI_DebugMenuSceneryFeaturesExplorer* BuildFeaturesPanel(Transform* window) {
    auto* panelGo = UiObject("Stage features", window);
    Stretch(panelGo);
    auto* panel = panelGo->AddComponent<UI_DebugMenuSceneryFeaturesExplorer>();
    // Kept active while hidden, so a tab can be selected before the panel shows.
    panel->_deactivateObjectByDefaultOnHide = false;
    panel->_tabsWidget = AddGroup("Stage features", panelGo->transform());
    std::vector<engine::Ref<KorvUI>> explorers;
    auto* fx = AddPage<UI_DebugMenuFXExplorer>("Effects", panelGo->transform(), explorers);
    fx->_input = UiObject("Effects", fx->transform())->AddComponent<engine::InputField>();
    fx->_input->onSubmit +=
        engine::Delegate<void(std::string)>([page = engine::Ref<UI_DebugMenuFXExplorer>(fx)](std::string) {
            if (page) page->OnValidateInputField();
        });

    auto* looks = AddPage<UI_DebugMenuLooksExplorer>("Moods", panelGo->transform(), explorers);
    looks->_label = UiObject("Mood", looks->transform())->AddComponent<engine::InputField>();
    looks->_label->onSubmit += engine::Delegate<void(std::string)>(
        [page = engine::Ref<UI_DebugMenuLooksExplorer>(looks)](std::string) {
            if (page) page->OnExitInput();
        });
    looks->_opacityLabel = Label("Opacity", looks->transform(), "100%");
    looks->_timeLabel = Label("Time", looks->transform(), "2s");
    looks->_loopLabel = Label("Loop", looks->transform());
    AddButton("Previous mood", looks->transform(), looks, &UI_DebugMenuLooksExplorer::PreviousLook);
    AddButton("Next mood", looks->transform(), looks, &UI_DebugMenuLooksExplorer::NextLook);
    AddButton("Random loop", looks->transform(), looks, &UI_DebugMenuLooksExplorer::GenerateRandomLoop);
    AddTab("FX", "Effects", panel->_tabsWidget.get(), fx);
    AddTab("LOOKS", "Moods", panel->_tabsWidget.get(), looks);
    return panel;
}

void BuildServiceTestsPage(Transform* window, std::vector<engine::Ref<KorvUI>>& pages);

void BuildPages(Transform* window, std::vector<engine::Ref<KorvUI>>& pages) {
    auto* status = AddPage<UI_DebugMenuCurrentStatusWindow>("Status", window, pages);
    status->_label = Label("Scores", status->transform());

    auto* missing = AddPage<UI_DebugMenuMissingAssetsWindow>("Missing assets", window, pages);
    missing->_label = Label("List", missing->transform());
    AddButton("Suggestions", missing->transform(), missing,
              &UI_DebugMenuMissingAssetsWindow::SearchSuggestionsForAll);
    AddButton("Clear list", missing->transform(), missing,
              &UI_DebugMenuMissingAssetsWindow::ClearMissingAssetsList);
    missing->_autoOpenTabButton = AddSwitch("AUTO_OPEN", "Open on each new entry", missing->transform(),
                                            missing, &UI_DebugMenuMissingAssetsWindow::ToggleAutoOpen);

    auto* settings = AddPage<UI_DebugMenuSettingsWindow>("Quality", window, pages);
    using Settings = UI_DebugMenuSettingsWindow;
    // The frame rate changes every frame: a block of its own, so only these lines are printed again.
    auto* rate = UiObject("Frame rate", settings->transform());
    rate->AddComponent<KorvUI>()->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    Label("Title", rate->transform(), "Frames per second (now, last average)");
    settings->_fpsLabel = Label("Fps", rate->transform());
    settings->_lastAverageFpsLabel = Label("AverageFps", rate->transform());
    settings->_memoryUsageLabel = Label("Memory", settings->transform());
    settings->_deviceSupportLabel = Label("Device", settings->transform());
    settings->_performanceTabs = AddGroup("Quality level", settings->transform());
    Transform* levels = settings->_performanceTabs->transform();
    AddSwitch("LOW", "Low", levels, settings, &Settings::SetPerformanceLow);
    AddSwitch("MEDIUM", "Medium", levels, settings, &Settings::SetPerformanceMedium);
    AddSwitch("HIGH", "High", levels, settings, &Settings::SetPerformanceHigh);
    AddSwitch("AUTO", "Auto (measure)", levels, settings, &Settings::SetPerformanceAuto);
    settings->_useFXBtn =
        AddSwitch("FX", "Effects on", settings->transform(), settings, &Settings::SwitchFXState);
    settings->_looksBtn =
        AddSwitch("LOOKS", "Moods on", settings->transform(), settings, &Settings::SwitchLooksState);
    settings->_highlightCharsBtn = AddSwitch("HIGHLIGHT", "Speaker highlight on", settings->transform(),
                                             settings, &Settings::SwitchHighlightCharacter);
    AddButton("Unload unused assets", settings->transform(), settings,
              &UI_DebugMenuSettingsWindow::ClickOnUnloadUnusedAssets);

    AddBrowser("Backgrounds", MissingAssetType::BACKGROUND, window, pages);
    AddBrowser("Characters", MissingAssetType::CHARACTER, window, pages);
    AddBrowser("Sounds", MissingAssetType::SOUND, window, pages);

    auto* bot = AddPage<UI_DebugMenuAutobotWindow>("Autobot", window, pages);
    using Bot = UI_DebugMenuAutobotWindow;
    bot->_speedTabs = AddGroup("Pace", bot->transform());
    Transform* speeds = bot->_speedTabs->transform();
    AddSwitch("VERY_FAST", "Very fast", speeds, bot, &Bot::SetTimeIntervalVeryFast);
    AddSwitch("FAST", "Fast", speeds, bot, &Bot::SetTimeIntervalFast);
    AddSwitch("NORMAL", "Normal", speeds, bot, &Bot::SetTimeIntervalNormal);
    AddSwitch("SLOW", "Slow", speeds, bot, &Bot::SetTimeIntervalSlow);
    AddSwitch("VERY_SLOW", "Very slow", speeds, bot, &Bot::SetTimeIntervalVerySlow);
    bot->_normalChoiceTabs = AddGroup("Choices", bot->transform());
    Transform* choices = bot->_normalChoiceTabs->transform();
    AddSwitch("RANDOM", "Random", choices, bot, &Bot::SetNormalChoiceModeRandom);
    AddSwitch("ALWAYS_1ST", "Always the first", choices, bot, &Bot::SetNormalChoiceModeAlwaysFirst);
    AddSwitch("ALWAYS_2ND", "Always the second", choices, bot, &Bot::SetNormalChoiceModeAlwaysSecond);
    AddSwitch("BEST", "Best", choices, bot, &Bot::SetNormalChoiceModeBest);
    AddSwitch("WORST", "Worst", choices, bot, &Bot::SetNormalChoiceModeWorst);
    AddSwitch("NONE", "None (you choose)", choices, bot, &Bot::SetNormalChoiceModeNone);
    bot->_secretSceneChoiceTabs = AddGroup("Secret scenes", bot->transform());
    Transform* secrets = bot->_secretSceneChoiceTabs->transform();
    AddSwitch("ALWAYS_UNLOCK", "Always take", secrets, bot, &Bot::SetSecretSceneChoiceModeUnlock);
    AddSwitch("ALWAYS_NON_UNLOCK", "Always refuse", secrets, bot, &Bot::SetSecretSceneChoiceModeNormal);
    AddSwitch("NONE", "None (you choose)", secrets, bot, &Bot::SetSecretSceneChoiceModeNone);
    auto* popups = UiObject("Popups", bot->transform());
    popups->AddComponent<KorvUI>()->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    Label("Title", popups->transform(), "Popups");
    bot->_autoClosePopupBtn = AddSwitch("AUTO_CLOSE_POPUP", "Close popups (else stop)", popups->transform(),
                                        bot, &Bot::ToggleAutoClosePopup);

    BuildServiceTestsPage(window, pages);
}
// The single-service checks, one block each: every button calls one service and logs what
// comes back.
void BuildServiceTestsPage(Transform* window, std::vector<engine::Ref<KorvUI>>& pages) {
    auto* page = AddPage<KorvUI>("Service tests", window, pages);
    Transform* tests = page->transform();
    auto block = [tests](const std::string& title) {
        auto* go = UiObject(title, tests);
        Label("Title", go->transform(), title);
        return go;
    };

    GameObject* adsGo = block("Ads service");
    auto* ads = adsGo->AddComponent<AdsServiceSingleTest>();
    AddButton("Init ads service", adsGo->transform(), ads, &AdsServiceSingleTest::UIClick_InitAdsService);
    AddButton("Interstitial in 3 s", adsGo->transform(), ads,
              &AdsServiceSingleTest::UIClick_DisplayInterstitial);
    AddButton("Is a video available", adsGo->transform(), ads,
              &AdsServiceSingleTest::UIClick_IsVideoAvailable);
    AddButton("Play a rewarded video", adsGo->transform(), ads,
              &AdsServiceSingleTest::UIClick_PlayRewardingVideo);

    GameObject* consentGo = block("Consent service");
    auto* consent = consentGo->AddComponent<GDPRServiceSingleTest>();
    AddButton("Consent settings", consentGo->transform(), consent,
              &GDPRServiceSingleTest::UIClick_GDPRManager_ShowPopupSettings);
    AddButton("Validate consent", consentGo->transform(), consent,
              &GDPRServiceSingleTest::UIClick_GDPRManager_Validate);

    GameObject* trackingGo = block("Tracking service");
    auto* tracking = trackingGo->AddComponent<TrackingServiceSingleTest>();
    using Tracking = TrackingServiceSingleTest;
    Transform* t = trackingGo->transform();
    AddButton("Init tracking service", t, tracking, &Tracking::UIClick_InitTrackingService);
    AddButton("Log in to the app-events tracker", t, tracking, &Tracking::UIClick_LogToFBTracker);
    AddButton("Track a purchase", t, tracking, &Tracking::UIClick_TrackPurchaseDone);
    AddButton("Track a rating", t, tracking, &Tracking::UIClick_TrackRated);
    AddButton("Track the tutorial", t, tracking, &Tracking::UIClick_TrackTutorialCompleted);
    AddButton("Track a level", t, tracking, &Tracking::UIClick_TrackProgressLevel);
    AddButton("Track a rewarded video", t, tracking, &Tracking::UIClick_TrackRewardingVideoWatched);
    AddButton("Track a story step", t, tracking, &Tracking::UIClick_TrackProgressEvent);

    GameObject* prefsGo = block("Stored preferences");
    auto* prefs = prefsGo->AddComponent<PlayerPrefsTest>();
    prefs->_listItems = {{"PlayerPrefsTest", 1}};  // a key of its own: nothing the game reads
    AddButton("Store the test values", prefsGo->transform(), prefs, &PlayerPrefsTest::LaunchTest);

    GameObject* appGo = block("Application");
    auto* app = appGo->AddComponent<AllInOneTest>();
    if (auto settings = ConfigSettings::Settings())
        app->_appInfos = {{settings->appName, settings->appDisplayName, settings->host, {}}};
    // The record found is shown below the button, one "key: value" line each.
    engine::Ref<engine::RichText> found = Label("Found", appGo->transform());
    AddButton("Look up this application", appGo->transform(),
              engine::Delegate<void()>([tool = engine::Ref<AllInOneTest>(app), found] {
                  auto settings = ConfigSettings::Settings();
                  if (!tool || !found || !settings) return;
                  std::string text;
                  if (const AppInfos* infos = tool->LaunchTest(settings->appName))
                      for (const auto& [key, value] : infos->Infos())
                          text.append(key).append(": ").append(value).append("\n");
                  else
                      text = "no record of " + settings->appName + "\n";
                  found->text = text;
              }));

    GameObject* errorsGo = block("Error reporting");
    errorsGo->AddComponent<TestCompression>();
    auto* thrower = errorsGo->AddComponent<ThrowMeAnException>();
    AddButton("Throw an exception", errorsGo->transform(), thrower, &ThrowMeAnException::CrashForMe);
}

void AddBrowser(const std::string& title, MissingAssetType type, Transform* window,
                std::vector<engine::Ref<KorvUI>>& pages) {
    auto* browser = AddPage<UI_DebugMenuAssetsBrowserWindow>(title, window, pages);
    browser->_type = type;
    browser->_prefabItem = kAssetRowTemplate;
    browser->_itemParent = UiObject("Rows", browser->transform())->transform();
}

// A switch of an exclusive group that selects its own tab when pressed.
void AddGroupSwitch(const std::string& id, const std::string& caption, TabsWidget* group) {
    auto target = std::make_shared<engine::Ref<::TabButton>>();
    *target = AddSwitch(id, caption, group->transform(), engine::Delegate<void()>([target] {
                            if (*target) (*target)->SelectTab();
                        }));
}

// The character explorer, over the stage while open.
KorvUI* BuildCharacterExplorer(Transform* canvas, KorvUI* mainWindow) {
    auto* go = UiObject("UI_DebugMenuCharacterExplorer", canvas);
    Stretch(go);
    // The tab groups come before the explorer: their tabs have joined them when it wakes and
    // selects its first zoom and filter.
    TabsWidget* zoom = AddGroup("Zoom", go->transform());
    for (const auto& [id, caption] :
         {std::pair{"dezoom", "Dezoom"}, std::pair{"normal", "Normal"}, std::pair{"medium", "Medium shot"},
          std::pair{"zoom", "Zoom"}, std::pair{"closeup", "Close-up"}})
        AddGroupSwitch(id, caption, zoom);
    TabsWidget* filter = AddGroup("Sort layers by", go->transform());
    for (const char* id : {"Character", "Expression", "Outfit"}) AddGroupSwitch(id, id, filter);
    auto* explorer = go->AddComponent<UI_DebugMenuCharacterExplorer>();
    explorer->_zoomTabsWidget = zoom;
    explorer->_displayLayersTabsWidget = filter;
    explorer->_registerBackButtonOnShowHide = true;
    explorer->_debugMenuMainWindow = mainWindow;
    explorer->_prefabLayerItem = kLayerRowTemplate;
    explorer->_prefabLayerFilterNameItem = kHeadingRowTemplate;
    Label("Title", go->transform(), "Character explorer");
    explorer->_layerLabel = Label("Layer", go->transform());
    auto* previous = UiObject("Previous", go->transform());
    previous->AddComponent<engine::Image>();
    previous->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(explorer, &UI_DebugMenuCharacterExplorer::UI_PreviousLayer);
    Label("Label", previous->transform(), "Previous layer");
    explorer->_previousArrow = previous;
    auto* next = UiObject("Next", go->transform());
    next->AddComponent<engine::Image>();
    next->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(explorer, &UI_DebugMenuCharacterExplorer::UI_NextLayer);
    Label("Label", next->transform(), "Next layer");
    explorer->_nextArrow = next;
    explorer->_parentLayerItems = UiObject("Layers", go->transform())->transform();
    AddButton("Close explorer", go->transform(), explorer, &UI_DebugMenuCharacterExplorer::CloseExplorer);
    return explorer;
}
}  // namespace

void BuildDebugScreens() {
    if (!engine::Prefab::Exists(kAssetRowTemplate)) {
        engine::Prefab::Register(kAssetRowTemplate, BuildAssetRow);
        engine::Prefab::Register(kLayerRowTemplate, BuildLayerRow);
        engine::Prefab::Register(kHeadingRowTemplate, BuildHeadingRow);
    }
    Transform* canvas = ScreenCanvas("DebugCanvas", kDebugSortingOrder)->transform();
    canvas->parent()->gameObject()->AddComponent<DeactivateOnRelease>();

    // The bar beside the dialogue box, shown from the start.
    auto* barGo = UiObject("UI_DebugMenu", canvas);
    auto* menu = barGo->AddComponent<UI_DebugMenu>();
    menu->_displayState = KorvUI::DisplayStateAttribute::SHOWN;

    auto* windowGo = UiObject("DebugMainWindow", canvas);
    Stretch(windowGo);
    windowGo->AddComponent<engine::Image>();
    auto* window = windowGo->AddComponent<KorvUI>();
    window->_registerBackButtonOnShowHide = true;
    menu->_mainWindow = window;
    Label("Title", windowGo->transform(), "Debug");

    std::vector<engine::Ref<KorvUI>> pages;
    BuildPages(windowGo->transform(), pages);
    // The stage features panel takes part in the page switch but opens through its explorers.
    UI_DebugMenuSceneryFeaturesExplorer* features = BuildFeaturesPanel(windowGo->transform());
    pages.emplace_back(features);
    for (const auto& page : pages)
        if (page.get() != features)
            AddButton(page->gameObject()->name(), windowGo->transform(),
                      engine::Delegate<void()>([pages, shown = page] { ShowOnly(pages, shown.get()); }));
    for (const auto& [id, caption] : {std::pair{"FX", "Effects"}, std::pair{"LOOKS", "Moods"}})
        AddButton(caption, windowGo->transform(),
                  engine::Delegate<void()>(
                      [pages, panel = engine::Ref<UI_DebugMenuSceneryFeaturesExplorer>(features), tab = id] {
                          ShowOnly(pages, nullptr);
                          if (panel) panel->SelectTab(tab);
                      }));

    // A new missing asset brings its page up when the page asks for it.
    for (const auto& page : pages)
        if (auto* missing = dynamic_cast<UI_DebugMenuMissingAssetsWindow*>(page.get()))
            missing->_onNewMissingAssetAddedEvent +=
                engine::Delegate<void()>([bar = engine::Ref<UI_DebugMenu>(menu), pages, shown = page] {
                    if (bar) bar->OpenMainWindow();
                    ShowOnly(pages, shown.get());
                });

    auto* extractor = GameObject::Create("ExtractSpriteSheetTest")->AddComponent<ExtractSpriteSheetTest>();
    extractor->gameObject()->AddComponent<DeactivateOnRelease>();
    extractor->_spritesheetNames = {kDebugSpriteSheet};
    engine::Ref<engine::RichText> extracted = Label("Extracted", windowGo->transform());
    AddButton("Extract sprites", windowGo->transform(),
              engine::Delegate<void()>([tool = engine::Ref<ExtractSpriteSheetTest>(extractor), extracted] {
                  if (!tool || !extracted) return;
                  tool->LaunchTest();
                  std::string text;
                  for (const std::string& line : tool->_report) text += "[debug] " + line + "\n";
                  extracted->text = text;
              }));
    auto* switchGo = UiObject("Environment", windowGo->transform());
    auto* environment = switchGo->AddComponent<DebugEnvironmentSwitcherWidget>();
    environment->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    switchGo->AddComponent<engine::Image>();
    switchGo->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(environment, &DebugEnvironmentSwitcherWidget::UI_Click);
    environment->_label = Label("Label", switchGo->transform(), DebugEnvironmentSwitcherWidget::LabelText());
    // Drawn before the pages, so the terminal lists it with the menu rather than under a page.
    switchGo->transform()->SetAsFirstSibling();
    AddButton("Close", windowGo->transform(), menu, &UI_DebugMenu::CloseMainWindow);

    AddButton("Debug", barGo->transform(), menu, &UI_DebugMenu::OpenMainWindow);
    auto* botGo = UiObject("UI_AutobotWidget", barGo->transform());
    botGo->AddComponent<engine::Image>();
    auto* widget = botGo->AddComponent<UI_AutobotWidget>();
    widget->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    if (auto sheet = engine::Resources::LoadAllSprites(kDebugSpriteSheet))
        for (const auto& sprite : *sheet) {
            if (sprite->name == "autobot_on") widget->_spriteOn = sprite;
            if (sprite->name == "autobot_off") widget->_spriteOff = sprite;
        }
    botGo->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>([w = engine::Ref<UI_AutobotWidget>(widget)] {
            if (w) w->OnPointerDown({});
        });
    // The picture says whether the bot plays; the terminal reads the caption instead.
    widget->_stateLabel = Label("Label", botGo->transform(), "[ ] Autobot");
    widget->_stateCaption = "Autobot";

    // The pages close with the main window they sit in. The explorer is a window of its own and
    // stays out of the menu's close list: hiding it brings the main window and the dialogue box
    // back, so closing the menu would reopen it. It hides the main window while it is open.
    BuildCharacterExplorer(canvas, window);
}

}  // namespace scenes
