#include "scenes/DebugScreens.h"

#include <algorithm>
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
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Prefab.h"
#include "engine/Rect.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/RichText.h"
#include "framework/ConfigSettings.h"
#include "framework/DeactivateOnRelease.h"
#include "framework/Notification.h"
#include "framework/TestCompression.h"
#include "framework/ThrowMeAnException.h"
#include "scenes/Kit.h"
#include "scenes/SceneObjects.h"
#include "ui/screens/NotificationWidget.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/TabsWidget.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;

constexpr int kDebugSortingOrder = 12;  // over the dialogue box, under the HUD
constexpr const char* kDebugSpriteSheet = "Sprites/UI/debug_sheet";
constexpr const char* kAssetRowTemplate = "Debug/AssetRow";
constexpr const char* kLayerRowTemplate = "Debug/LayerRow";
constexpr const char* kHeadingRowTemplate = "Debug/HeadingRow";

// The debug tools are dense: rows of small text, a tool's lines close together.
constexpr float kText = 28;
constexpr float kRowHeight = 52;
constexpr float kRowSpacing = 6;
constexpr float kTitleHeight = 70;
// The main window: its menu of pages in a column on the left, the shown page beside it.
constexpr float kMenuWidth = 340;
constexpr float kFootHeight = 90;

engine::RectTransform* RectOf(GameObject* go) {
    return go->GetComponent<engine::RectTransform>();
}

// Sizes a row of a list, block or page: the whole width of its parent, `height` high (the
// parent's layout places it).
GameObject* Row(GameObject* go, float height = kRowHeight) {
    const float width = RectOf(go->transform()->parent()->gameObject())->rect().width;
    Place(go, {0, 1}, {0, 0}, {width, height});
    return go;
}

engine::RichText* Label(const std::string& name, Transform* parent, const std::string& text = "",
                        float lines = 1) {
    engine::RichText* label = kit::Label(name, parent, kText, text, engine::TextAlignmentOptions::Left);
    Row(label->gameObject(), lines > 1 ? kText * kit::kLineHeight * lines : kRowHeight);
    if (lines > 1) label->alignment = engine::TextAlignmentOptions::TopLeft;
    return label;
}

// A heading of a page or block.
engine::RichText* Title(Transform* parent, const std::string& text) {
    engine::RichText* title = Label("Title", parent, text);
    title->color = kit::kMutedTextColour;
    return title;
}

GameObject* AddButton(const std::string& text, Transform* parent, engine::Delegate<void()> onClick,
                      float height = kRowHeight) {
    kit::ButtonParts parts = kit::Button(text, parent, std::move(onClick), text, kText);
    Row(parts.go, height);
    kit::Inset(parts.label->gameObject(), 4, 4, 20, 20);
    return parts.go;
}

template <class Owner>
GameObject* AddButton(const std::string& text, Transform* parent, Owner* owner, void (Owner::*method)()) {
    return AddButton(text, parent, engine::Delegate<void()>::Bind(owner, method));
}

// A page of the main window, filling its page area: hidden until its button shows it (and
// hides the others). Pages stay active while hidden: they follow the story from the scene's
// start, showing one can mark its switches first, and a page's hide can restart its items
// routine. Its rows lay themselves out below its title.
template <class Page>
Page* AddPage(const std::string& title, Transform* parent, engine::Vector2 at, float width,
              std::vector<engine::Ref<KorvUI>>& pages) {
    auto* go = UiObject(title, parent);
    Place(go, {0, 1}, at, {width, 0});
    kit::Group(go, kRowSpacing);
    auto* page = go->AddComponent<Page>();
    page->_deactivateObjectByDefaultOnHide = false;
    Title(go->transform(), title);
    pages.emplace_back(page);
    return page;
}

// A block of a page (its rows under a heading), laid out top to bottom.
GameObject* Block(const std::string& name, Transform* parent, const std::string& heading = {}) {
    auto* go = Row(UiObject(name, parent), 0);
    kit::Group(go, kRowSpacing);
    Title(go->transform(), heading.empty() ? name : heading);
    return go;
}

// A setting the terminal reads as "[x] caption" or "[ ] caption": a button holding a tab that
// stays out of sight, its caption marked as the tab is selected and deselected. The tab joins
// the group of the nearest tab group above it; outside a group it is a toggle of its own.
::TabButton* AddSwitch(const std::string& id, const std::string& caption, Transform* parent,
                       engine::Delegate<void()> onClick) {
    GameObject* buttonGo = AddButton(caption, parent, std::move(onClick));
    engine::Ref<engine::RichText> label = buttonGo->GetComponentInChildren<engine::RichText>();
    label->text = "[ ] " + caption;
    label->alignment = engine::TextAlignmentOptions::Left;
    // A hidden screen's objects are out of the terminal's view, so the tab has none of its own.
    auto* tab = UiObject("Tab " + id, buttonGo->transform())->AddComponent<::TabButton>();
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
    GameObject* go = Block(title, parent);
    auto* tabs = go->AddComponent<TabsWidget>();
    tabs->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    tabs->_deactivateObjectByDefaultOnHide = false;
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

// A browser row: its button opens the asset. The row opened last lights up: a light wash over
// its picture, under its name, fades in as it opens and out as another one opens.
GameObject* BuildAssetRow(Transform* parent) {
    constexpr float kHighlightSeconds = 0.2f;
    kit::ButtonParts parts = kit::Button("AssetRow", parent, {}, {}, kText);
    Row(parts.go);
    kit::Inset(parts.label->gameObject(), 4, 4, 20, 20);
    GameObject* wash = kit::Panel("Highlight", parts.go->transform(), engine::Color{1, 1, 1, 0.3f});
    kit::Inset(wash, 6, 6, 16, 16);  // inside the picture's rounded rim
    wash->transform()->SetAsFirstSibling();
    auto* group = wash->AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;  // the row's button takes the taps
    auto* highlight = wash->AddComponent<TweenUICanvasGroupAlpha>();
    highlight->Duration = kHighlightSeconds;
    highlight->_handleInteractableStatus = false;
    auto* row = parts.go->AddComponent<UI_DebugMenuAssetsBrowserItem>();
    row->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    parts.button->onClick += engine::Delegate<void()>::Bind(row, &UI_DebugMenuAssetsBrowserItem::OpenFile);
    row->_label = parts.label;
    row->_alphaTweener = highlight;
    return parts.go;
}

// The badge of a menu entry: "new" at its right while the page has entries not looked at.
NotificationWidget* AddBadge(GameObject* entry) {
    constexpr engine::Vector2 kPinSize{90, 36};
    // The caption keeps to the entry's left, clear of the pin.
    if (auto* caption = entry->GetComponentInChildren<engine::RichText>())
        kit::Inset(caption->gameObject(), 4, 4, 20, 20 + kPinSize.x);
    auto* badge = UiObject("Badge", entry->transform())->AddComponent<NotificationWidget>();
    badge->_deactivateObjectByDefaultOnHide = false;
    engine::RichText* pin = kit::KeyLabel("NewPin", entry->transform(), kit::kPinTextSize, "BADGE_NEW",
                                          engine::TextAlignmentOptions::Right);
    pin->color = kit::kPinColour;
    Place(pin->gameObject(), {1, 0.5f}, {-16, 0}, kPinSize);
    pin->gameObject()->SetActive(false);
    badge->_defaultUILinker._pin = pin->gameObject();
    // The recorder's entries carry no name of their own.
    badge->_notificationMap.push_back({Notification().Name(), badge->_defaultUILinker});
    return badge;
}

// A layer row: its switch ticks the layer.
GameObject* BuildLayerRow(Transform* parent) {
    GameObject* go = Row(kit::Panel("LayerRow", parent, kit::kRowColour));
    auto* row = go->AddComponent<UI_DebugMenuCharacterExplorerLayerItem>();
    auto* toggle = go->AddComponent<ToggleExtended>();
    row->_toggle = toggle;
    toggle->onValueChanged +=
        engine::Delegate<void(bool)>([r = engine::Ref<UI_DebugMenuCharacterExplorerLayerItem>(row)](bool) {
            if (r) r->UI_Click();
        });
    row->_label = kit::Label("Label", go->transform(), kText, {}, engine::TextAlignmentOptions::Left);
    kit::Inset(row->_label->gameObject(), 4, 4, 20, 20);
    return go;
}

GameObject* BuildHeadingRow(Transform* parent) {
    GameObject* go = Row(UiObject("HeadingRow", parent));
    auto* row = go->AddComponent<UI_DebugMenuCharacterExplorerLayerItem>();
    row->_label = kit::Label("Label", go->transform(), kText, {}, engine::TextAlignmentOptions::Left);
    row->_label->color = kit::kMutedTextColour;
    Stretch(row->_label->gameObject());
    return go;
}

// Where the main window puts what it holds, from its safe area's size: its panel below the
// story's header, its title, the menu of pages in a column on the left, the shown page beside
// it and Close at the foot.
struct WindowLayout {
    float width = 0, height = 0;
    float panelTop = kit::kHeaderHeight, panelSide = kit::kMargin;
    float inner = 30;  // from the panel's edges to what it holds
    float Top() const { return panelTop + inner + kTitleHeight + kit::kSpacing; }
    float Bottom() const { return panelSide + inner + kFootHeight + kit::kSpacing; }
    float MenuLeft() const { return panelSide + inner; }
    float PageLeft() const { return MenuLeft() + kMenuWidth + inner; }
    float PageWidth() const { return width - panelSide - inner - PageLeft(); }
    float AreaHeight() const { return height - Top() - Bottom(); }
};
WindowLayout g_layout;  // the window being built; read by the page builders

// Puts a page of the window in its page area (its rows give it its height).
void InPageArea(GameObject* go, float height = 0) {
    Place(go, {0, 1}, {g_layout.PageLeft(), -g_layout.Top()}, {g_layout.PageWidth(), height});
}

template <class Page>
Page* AddWindowPage(const std::string& title, Transform* window, std::vector<engine::Ref<KorvUI>>& pages) {
    return AddPage<Page>(title, window, {g_layout.PageLeft(), -g_layout.Top()}, g_layout.PageWidth(), pages);
}

void AddBrowser(const std::string& title, MissingAssetType type, Transform* window,
                std::vector<engine::Ref<KorvUI>>& pages) {
    auto* browser = AddWindowPage<UI_DebugMenuAssetsBrowserWindow>(title, window, pages);
    browser->_type = type;
    browser->_prefabItem = kAssetRowTemplate;
    // The rows scroll below the title: a background folder may hold many.
    GameObject* rows = Row(UiObject("Browser", browser->transform()), g_layout.AreaHeight() - kRowHeight * 2);
    browser->_itemParent = kit::List("Rows", rows->transform(), kRowSpacing)->transform();
}

// The stage features panel: the effect and mood explorers as two tabs, opened on either.
UI_DebugMenuSceneryFeaturesExplorer* BuildFeaturesPanel(Transform* window) {
    auto* panelGo = UiObject("Stage features", window);
    InPageArea(panelGo, g_layout.AreaHeight());
    auto* panel = panelGo->AddComponent<UI_DebugMenuSceneryFeaturesExplorer>();
    // Kept active while hidden, so a tab can be selected before the panel shows.
    panel->_deactivateObjectByDefaultOnHide = false;
    panel->_tabsWidget = AddGroup("Stage features", panelGo->transform());
    Place(panel->_tabsWidget->gameObject(), {0, 1}, {0, 0}, {g_layout.PageWidth(), 0});
    // The two explorers take the same place below the tabs, one shown at a time.
    const engine::Vector2 below{0, -(kRowHeight * 3 + kRowSpacing * 2 + kit::kSpacing)};
    const float width = g_layout.PageWidth();
    std::vector<engine::Ref<KorvUI>> explorers;
    auto* fx = AddPage<UI_DebugMenuFXExplorer>("Effects", panelGo->transform(), below, width, explorers);
    GameObject* fxField = Row(kit::Panel("Effects", fx->transform(), kit::kRowColour));
    fx->_input = fxField->AddComponent<engine::InputField>();
    fx->_input->onSubmit +=
        engine::Delegate<void(std::string)>([page = engine::Ref<UI_DebugMenuFXExplorer>(fx)](std::string) {
            if (page) page->OnValidateInputField();
        });

    auto* looks = AddPage<UI_DebugMenuLooksExplorer>("Moods", panelGo->transform(), below, width, explorers);
    GameObject* moodField = Row(kit::Panel("Mood", looks->transform(), kit::kRowColour));
    looks->_label = moodField->AddComponent<engine::InputField>();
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
    auto* status = AddWindowPage<UI_DebugMenuCurrentStatusWindow>("Status", window, pages);
    status->_label = Label("Scores", status->transform(), {}, 16);

    auto* missing = AddWindowPage<UI_DebugMenuMissingAssetsWindow>("Missing assets", window, pages);
    missing->_label = Label("List", missing->transform(), {}, 12);
    AddButton("Suggestions", missing->transform(), missing,
              &UI_DebugMenuMissingAssetsWindow::SearchSuggestionsForAll);
    AddButton("Clear list", missing->transform(), missing,
              &UI_DebugMenuMissingAssetsWindow::ClearMissingAssetsList);
    missing->_autoOpenTabButton = AddSwitch("AUTO_OPEN", "Open on each new entry", missing->transform(),
                                            missing, &UI_DebugMenuMissingAssetsWindow::ToggleAutoOpen);

    auto* settings = AddWindowPage<UI_DebugMenuSettingsWindow>("Quality", window, pages);
    using Settings = UI_DebugMenuSettingsWindow;
    // The frame rate changes every frame: a block of its own, so only these lines are printed again.
    GameObject* rate = Block("Frame rate", settings->transform(), "Frames per second (now, last average)");
    rate->AddComponent<KorvUI>()->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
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
    AddBrowser("Images", MissingAssetType::SECRET_SCENE, window, pages);

    auto* bot = AddWindowPage<UI_DebugMenuAutobotWindow>("Autobot", window, pages);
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
    GameObject* popups = Block("Popups", bot->transform());
    popups->AddComponent<KorvUI>()->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    bot->_autoClosePopupBtn = AddSwitch("AUTO_CLOSE_POPUP", "Close popups (else stop)", popups->transform(),
                                        bot, &Bot::ToggleAutoClosePopup);

    BuildServiceTestsPage(window, pages);
}

// The single-service checks, one block each: every button calls one service and logs what
// comes back. The page is the window's longest: its rows are lower.
void BuildServiceTestsPage(Transform* window, std::vector<engine::Ref<KorvUI>>& pages) {
    auto* page = AddWindowPage<KorvUI>("Service tests", window, pages);
    Transform* tests = page->transform();
    constexpr float kLow = 44;
    auto add = [](const std::string& text, Transform* parent, engine::Delegate<void()> onClick) {
        AddButton(text, parent, std::move(onClick), kLow);
    };
    auto block = [tests](const std::string& title) {
        GameObject* go = Block(title, tests);
        RectOf(go->transform()->GetChild(0)->gameObject())->sizeDelta.y = kLow;
        return go;
    };
    using Click = engine::Delegate<void()>;

    GameObject* adsGo = block("Ads service");
    auto* ads = adsGo->AddComponent<AdsServiceSingleTest>();
    Transform* a = adsGo->transform();
    add("Init ads service", a, Click::Bind(ads, &AdsServiceSingleTest::UIClick_InitAdsService));
    add("Interstitial in 3 s", a, Click::Bind(ads, &AdsServiceSingleTest::UIClick_DisplayInterstitial));
    add("Is a video available", a, Click::Bind(ads, &AdsServiceSingleTest::UIClick_IsVideoAvailable));
    add("Play a rewarded video", a, Click::Bind(ads, &AdsServiceSingleTest::UIClick_PlayRewardingVideo));

    GameObject* consentGo = block("Consent service");
    auto* consent = consentGo->AddComponent<GDPRServiceSingleTest>();
    Transform* c = consentGo->transform();
    add("Consent settings", c,
        Click::Bind(consent, &GDPRServiceSingleTest::UIClick_GDPRManager_ShowPopupSettings));
    add("Validate consent", c, Click::Bind(consent, &GDPRServiceSingleTest::UIClick_GDPRManager_Validate));

    GameObject* trackingGo = block("Tracking service");
    auto* tracking = trackingGo->AddComponent<TrackingServiceSingleTest>();
    using Tracking = TrackingServiceSingleTest;
    Transform* t = trackingGo->transform();
    add("Init tracking service", t, Click::Bind(tracking, &Tracking::UIClick_InitTrackingService));
    add("Log in to the app-events tracker", t, Click::Bind(tracking, &Tracking::UIClick_LogToFBTracker));
    add("Track a purchase", t, Click::Bind(tracking, &Tracking::UIClick_TrackPurchaseDone));
    add("Track a rating", t, Click::Bind(tracking, &Tracking::UIClick_TrackRated));
    add("Track the tutorial", t, Click::Bind(tracking, &Tracking::UIClick_TrackTutorialCompleted));
    add("Track a level", t, Click::Bind(tracking, &Tracking::UIClick_TrackProgressLevel));
    add("Track a rewarded video", t, Click::Bind(tracking, &Tracking::UIClick_TrackRewardingVideoWatched));
    add("Track a story step", t, Click::Bind(tracking, &Tracking::UIClick_TrackProgressEvent));

    GameObject* prefsGo = block("Stored preferences");
    auto* prefs = prefsGo->AddComponent<PlayerPrefsTest>();
    prefs->_listItems = {{"PlayerPrefsTest", 1}};  // a key of its own: nothing the game reads
    add("Store the test values", prefsGo->transform(), Click::Bind(prefs, &PlayerPrefsTest::LaunchTest));

    GameObject* appGo = block("Application");
    auto* app = appGo->AddComponent<AllInOneTest>();
    if (auto settings = ConfigSettings::Settings())
        app->_appInfos = {{settings->appName, settings->appDisplayName, settings->host, {}}};
    // The record found is shown below the button, one "key: value" line each.
    engine::Ref<engine::RichText> found = Label("Found", appGo->transform());
    RectOf(found->gameObject())->sizeDelta.y = 0;  // no room taken before a look-up
    add("Look up this application", appGo->transform(), Click([tool = engine::Ref<AllInOneTest>(app), found] {
            auto settings = ConfigSettings::Settings();
            if (!tool || !found || !settings) return;
            std::string text;
            int lines = 0;
            if (const AppInfos* infos = tool->LaunchTest(settings->appName))
                for (const auto& [key, value] : infos->Infos()) {
                    text.append(key).append(": ").append(value).append("\n");
                    ++lines;
                }
            else
                text = "no record of " + settings->appName + "\n";
            found->text = text;
            found->alignment = engine::TextAlignmentOptions::TopLeft;
            RectOf(found->gameObject())->sizeDelta.y =
                kText * kit::kLineHeight * static_cast<float>(std::max(lines, 1));
        }));
    // Drawn above its button once it says something.
    found->transform()->SetAsLastSibling();

    GameObject* errorsGo = block("Error reporting");
    errorsGo->AddComponent<TestCompression>();
    auto* thrower = errorsGo->AddComponent<ThrowMeAnException>();
    add("Throw an exception", errorsGo->transform(), Click::Bind(thrower, &ThrowMeAnException::CrashForMe));
}

// Lays the tabs of an exclusive group out side by side below its heading: the explorer's
// groups sit over the stage, where height is scarce.
constexpr float kStripHeight = kRowHeight * 2 + kRowSpacing;
TabsWidget* AddStrip(const std::string& title, Transform* parent, float fromTop,
                     const std::vector<std::pair<const char*, const char*>>& tabs) {
    auto* go = UiObject(title, parent);
    kit::Band(go, fromTop, kStripHeight, kit::kPadding);
    auto* group = go->AddComponent<TabsWidget>();
    group->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    group->_deactivateObjectByDefaultOnHide = false;
    kit::Band(Title(go->transform(), title)->gameObject(), 0, kRowHeight, 0);
    const float n = static_cast<float>(tabs.size());
    const float each = (RectOf(go)->rect().width - kRowSpacing * (n - 1)) / n;
    float x = 0;
    for (const auto& [id, caption] : tabs) {
        auto target = std::make_shared<engine::Ref<::TabButton>>();
        *target = AddSwitch(id, caption, go->transform(), engine::Delegate<void()>([target] {
                                if (*target) (*target)->SelectTab();
                            }));
        Place((*target)->transform()->parent()->gameObject(), {0, 1}, {x, -(kRowHeight + kRowSpacing)},
              {each, kRowHeight});
        x += each + kRowSpacing;
    }
    return group;
}

// The character explorer, over the stage while open: its tabs in a band below the header, the
// layers and the steps through them in a panel at the foot, the character between them.
KorvUI* BuildCharacterExplorer(Transform* canvas, KorvUI* mainWindow) {
    auto* go = UiObject("UI_DebugMenuCharacterExplorer", canvas);
    Stretch(go);
    GameObject* top = kit::Panel("Top", go->transform(), kit::kOpaquePanelColour);
    const float topHeight = kit::kPadding + kTitleHeight + 2 * kStripHeight + kRowHeight + 3 * kit::kSpacing;
    kit::Band(top, kit::kHeaderHeight, topHeight, kit::kMargin);
    Transform* head = top->transform();
    // The tab groups come before the explorer: their tabs have joined them when it wakes and
    // selects its first zoom and filter.
    engine::RichText* title =
        kit::Label("Title", head, kit::kTextSize, "Character explorer", engine::TextAlignmentOptions::Left);
    kit::Band(title->gameObject(), kit::kPadding / 2, kTitleHeight, kit::kPadding);
    const float rows = kit::kPadding / 2 + kTitleHeight + kit::kSpacing;
    TabsWidget* zoom = AddStrip("Zoom", head, rows,
                                {{"dezoom", "Dezoom"},
                                 {"normal", "Normal"},
                                 {"medium", "Medium"},
                                 {"zoom", "Zoom"},
                                 {"closeup", "Close-up"}});
    TabsWidget* filter =
        AddStrip("Sort layers by", head, rows + kStripHeight + kit::kSpacing,
                 {{"Character", "Character"}, {"Expression", "Expression"}, {"Outfit", "Outfit"}});
    auto* explorer = go->AddComponent<UI_DebugMenuCharacterExplorer>();
    explorer->_zoomTabsWidget = zoom;
    explorer->_displayLayersTabsWidget = filter;
    explorer->_registerBackButtonOnShowHide = true;
    explorer->_debugMenuMainWindow = mainWindow;
    explorer->_prefabLayerItem = kLayerRowTemplate;
    explorer->_prefabLayerFilterNameItem = kHeadingRowTemplate;
    explorer->_layerLabel = kit::Label("Layer", head, kText, {}, engine::TextAlignmentOptions::Left);
    kit::Band(explorer->_layerLabel->gameObject(), rows + 2 * (kStripHeight + kit::kSpacing), kRowHeight,
              kit::kPadding);

    GameObject* foot = kit::Panel("Foot", go->transform(), kit::kOpaquePanelColour);
    constexpr float kLayersHeight = 5 * (kRowHeight + kRowSpacing);
    const float footHeight =
        kit::kPadding + kLayersHeight + 2 * (kit::kSpacing + kRowHeight + 20) + kit::kPadding;
    auto* footRect = Place(foot, {0.5f, 0}, {0, kit::kMargin}, {0, footHeight});
    footRect->anchorMin = {0, 0};
    footRect->anchorMax = {1, 0};
    footRect->sizeDelta = {-2 * kit::kMargin, footHeight};
    GameObject* layers = UiObject("LayerList", foot->transform());
    kit::Band(layers, kit::kPadding, kLayersHeight, kit::kPadding);
    explorer->_parentLayerItems = kit::List("Layers", layers->transform(), kRowSpacing)->transform();
    const float footWidth = RectOf(foot)->rect().width - 2 * kit::kPadding;
    const float half = (footWidth - kit::kSpacing) / 2;
    const float steps = kit::kPadding + kLayersHeight + kit::kSpacing;
    auto step = [&](const char* name, const char* caption, void (UI_DebugMenuCharacterExplorer::*method)(),
                    float x) {
        GameObject* button = kit::Button(name, foot->transform(), Call(explorer, method), caption, kText).go;
        kit::AtTop(button, steps, {half, kRowHeight + 20}, x);
        return button;
    };
    explorer->_previousArrow =
        step("Previous", "Previous layer", &UI_DebugMenuCharacterExplorer::UI_PreviousLayer,
             -(half + kit::kSpacing) / 2);
    explorer->_nextArrow =
        step("Next", "Next layer", &UI_DebugMenuCharacterExplorer::UI_NextLayer, (half + kit::kSpacing) / 2);
    GameObject* close =
        kit::Button("Close explorer", foot->transform(),
                    Call(explorer, &UI_DebugMenuCharacterExplorer::CloseExplorer), "Close explorer", kText)
            .go;
    kit::AtTop(close, steps + kRowHeight + 20 + kit::kSpacing, {kit::kCloseButtonSize.x, kRowHeight + 20});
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
    // A process loaded as a test build keeps the menu and its environment switch for the whole
    // run, so a switch to production can be switched back; the tools go with the test build.
    canvas->parent()->gameObject()->AddComponent<DeactivateOnRelease>()->_keepWhileLoadedAsTestBuild = true;
    auto testOnly = [](GameObject* go) {
        go->AddComponent<DeactivateOnRelease>();
        return go;
    };

    // The bar below the story's header, shown from the start: the menu's button and the
    // autobot's play and stop switch, side by side at the right.
    auto* barGo = UiObject("UI_DebugMenu", canvas);
    const engine::Vector2 barButton = kit::kSmallButtonSize;
    Place(barGo, {1, 1}, {-kit::kMargin, -kit::kHeaderHeight},
          {2 * barButton.x + kit::kSpacing, barButton.y});
    auto* menu = barGo->AddComponent<UI_DebugMenu>();
    menu->_displayState = KorvUI::DisplayStateAttribute::SHOWN;

    // The main window: a panel over the dimmed story.
    auto* windowGo = UiObject("DebugMainWindow", canvas);
    Stretch(windowGo);
    DrawAt(windowGo, kHeaderDrawOrder + 1);  // its dim over the HUD and the energy header too
    auto* window = windowGo->AddComponent<KorvUI>();
    window->_registerBackButtonOnShowHide = true;
    menu->_mainWindow = window;
    const engine::Rect area = RectOf(windowGo)->rect();
    g_layout = WindowLayout{};
    g_layout.width = area.width;
    g_layout.height = area.height;
    kit::Dim(windowGo->transform());
    GameObject* panel = kit::Panel("Panel", windowGo->transform(), kit::kOpaquePanelColour);
    kit::Inset(panel, g_layout.panelTop, g_layout.panelSide, g_layout.panelSide, g_layout.panelSide);
    engine::RichText* title = kit::Label("Title", windowGo->transform(), kit::kTitleSize, "Debug",
                                         engine::TextAlignmentOptions::Left);
    kit::Band(title->gameObject(), g_layout.panelTop + g_layout.inner, kTitleHeight, g_layout.MenuLeft());

    // The menu of pages, a scrolling column. The environment switch comes first: it is all a
    // process loaded as a test build keeps once switched to production.
    Transform* entries = kit::List("Menu", windowGo->transform(), kRowSpacing)->transform();
    Place(entries->parent()->gameObject(), {0, 1}, {g_layout.MenuLeft(), -g_layout.Top()},
          {kMenuWidth, g_layout.AreaHeight()});
    GameObject* switchGo = AddButton(DebugEnvironmentSwitcherWidget::LabelText(), entries, {});
    switchGo->set_name("Environment");
    auto* environment = switchGo->AddComponent<DebugEnvironmentSwitcherWidget>();
    environment->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    switchGo->GetComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(environment, &DebugEnvironmentSwitcherWidget::UI_Click);
    environment->_label = switchGo->GetComponentInChildren<engine::RichText>();

    std::vector<engine::Ref<KorvUI>> pages;
    BuildPages(windowGo->transform(), pages);
    // The stage features panel takes part in the page switch but opens through its explorers.
    UI_DebugMenuSceneryFeaturesExplorer* features = BuildFeaturesPanel(windowGo->transform());
    pages.emplace_back(features);
    for (const auto& page : pages) {
        testOnly(page->gameObject());
        if (page.get() == features) continue;
        GameObject* entry = testOnly(
            AddButton(page->gameObject()->name(), entries,
                      engine::Delegate<void()>([pages, shown = page] { ShowOnly(pages, shown.get()); })));
        // The missing-assets entry says when entries came that the page has not shown yet.
        if (auto* missing = dynamic_cast<UI_DebugMenuMissingAssetsWindow*>(page.get()))
            missing->_notificationWidget = AddBadge(entry);
    }
    for (const auto& [id, caption] : {std::pair{"FX", "Effects"}, std::pair{"LOOKS", "Moods"}})
        testOnly(AddButton(
            caption, entries,
            engine::Delegate<void()>(
                [pages, panel = engine::Ref<UI_DebugMenuSceneryFeaturesExplorer>(features), tab = id] {
                    ShowOnly(pages, nullptr);
                    if (panel) panel->SelectTab(tab);
                })));

    // A new missing asset brings its page up when the page asks for it.
    for (const auto& page : pages)
        if (auto* missing = dynamic_cast<UI_DebugMenuMissingAssetsWindow*>(page.get()))
            missing->_onNewMissingAssetAddedEvent +=
                engine::Delegate<void()>([bar = engine::Ref<UI_DebugMenu>(menu), pages, shown = page] {
                    if (bar) bar->OpenMainWindow();
                    ShowOnly(pages, shown.get());
                });

    auto* extractor = GameObject::Create("ExtractSpriteSheetTest")->AddComponent<ExtractSpriteSheetTest>();
    testOnly(extractor->gameObject());
    extractor->_spritesheetNames = {kDebugSpriteSheet};
    engine::Ref<engine::RichText> extracted = Label("Extracted", entries);
    RectOf(extracted->gameObject())->sizeDelta.y = 0;  // no room taken before an extraction
    testOnly(extracted->gameObject());
    testOnly(AddButton(
        "Extract sprites", entries,
        engine::Delegate<void()>([tool = engine::Ref<ExtractSpriteSheetTest>(extractor), extracted] {
            if (!tool || !extracted) return;
            tool->LaunchTest();
            std::string text;
            for (const std::string& line : tool->_report) text += "[debug] " + line + "\n";
            extracted->text = text;
            extracted->alignment = engine::TextAlignmentOptions::TopLeft;
            RectOf(extracted->gameObject())->sizeDelta.y =
                kText * kit::kLineHeight * static_cast<float>(tool->_report.size() * 2);
        })));
    // The report shows below its button.
    extracted->transform()->SetAsLastSibling();
    GameObject* close = kit::Button("Close", windowGo->transform(),
                                    Call(menu, &UI_DebugMenu::CloseMainWindow), "Close", kit::kButtonTextSize)
                            .go;
    kit::AtBottom(close, g_layout.panelSide + g_layout.inner, {kit::kCloseButtonSize.x, kFootHeight});

    GameObject* debug =
        kit::Button("Debug", barGo->transform(), Call(menu, &UI_DebugMenu::OpenMainWindow), "Debug", kText)
            .go;
    Place(debug, {0, 0.5f}, {0, 0}, barButton);
    kit::ButtonParts bot = kit::Button("UI_AutobotWidget", barGo->transform(), {}, "[ ] Autobot", kText);
    testOnly(bot.go);
    Place(bot.go, {1, 0.5f}, {0, 0}, barButton);
    auto* widget = bot.go->AddComponent<UI_AutobotWidget>();
    widget->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    // The picture says whether the bot plays, at the button's left; the terminal reads the
    // caption instead.
    GameObject* icon = UiObject("State", bot.go->transform());
    constexpr float kIcon = 48;
    Place(icon, {0, 0.5f}, {22, 0}, {kIcon, kIcon});
    widget->_image = icon->AddComponent<engine::Image>();
    widget->_image->preserveAspect = true;
    kit::Inset(bot.label->gameObject(), 4, 4, 22 + kIcon + 8, 16);
    if (auto sheet = engine::Resources::LoadAllSprites(kDebugSpriteSheet))
        for (const auto& sprite : *sheet) {
            if (sprite->name == "autobot_on") widget->_spriteOn = sprite;
            if (sprite->name == "autobot_off") widget->_spriteOff = sprite;
        }
    bot.button->onClick += engine::Delegate<void()>([w = engine::Ref<UI_AutobotWidget>(widget)] {
        if (w) w->OnPointerDown({});
    });
    widget->_stateLabel = bot.label;
    widget->_stateCaption = "Autobot";

    // The pages close with the main window they sit in. The explorer is a window of its own and
    // stays out of the menu's close list: hiding it brings the main window and the dialogue box
    // back, so closing the menu would reopen it. It hides the main window while it is open.
    testOnly(BuildCharacterExplorer(canvas, window)->gameObject());
}

}  // namespace scenes
