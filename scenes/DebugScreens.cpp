#include "scenes/DebugScreens.h"

#include <algorithm>
#include <initializer_list>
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
#include "engine/render/Compositor.h"
#include "framework/ConfigSettings.h"
#include "framework/DeactivateOnRelease.h"
#include "framework/Notification.h"
#include "framework/TestCompression.h"
#include "framework/ThrowMeAnException.h"
#include "scenes/Kit.h"
#include "scenes/SceneObjects.h"
#include "ui/screens/NotificationWidget.h"
#include "ui/toolkit/ReadingMark.h"
#include "ui/toolkit/TabButton.h"
#include "ui/toolkit/TabsWidget.h"
#include "ui/toolkit/TweenUICanvasGroupAlpha.h"

namespace scenes {

namespace {
using engine::GameObject;
using engine::Transform;
using Pages = std::vector<engine::Ref<KorvUI>>;
using Click = engine::Delegate<void()>;

constexpr const char* kDebugSpriteSheet = "Sprites/UI/debug_sheet";
constexpr const char* kAssetRowTemplate = "Debug/AssetRow";
constexpr const char* kLayerRowTemplate = "Debug/LayerRow";
constexpr const char* kHeadingRowTemplate = "Debug/HeadingRow";

// The debug tools are dense: rows of small text, a tool's lines close together.
constexpr float kText = 28;
constexpr float kRowHeight = 52;
constexpr float kTitleHeight = 70;
// The service tests are the window's longest page: their rows are lower.
constexpr float kLowRowHeight = 44;
// A row's caption keeps this far in from its sides and its top and bottom.
constexpr engine::Vector2 kCaptionInset{20, 4};
// Inside the button picture's rounded rim: what is laid over a row, beside its caption.
constexpr engine::Vector2 kRimInset{16, 6};
// The main window: its menu of pages in a column on the left, the shown page beside it.
constexpr float kMenuWidth = 340;
constexpr float kFootHeight = 90;
// The stage features panel's tab group: its heading and its two tabs.
constexpr float kFeatureTabsHeight = 3 * kRowHeight + 2 * kit::kDebugRowSpacing;
// A strip of tabs side by side under its heading, over the stage, where height is scarce.
constexpr float kStripHeight = kRowHeight * 2 + kit::kDebugRowSpacing;
// The character explorer's step and close buttons: a little taller than a row.
constexpr float kStepHeight = kRowHeight + 20;
// The autobot switch's picture, at its left, its caption beside it.
constexpr float kBotIconSize = 48;
constexpr float kBotIconInset = 22;
constexpr float kBotIconGap = 8;
// The bar's two buttons side by side, narrow enough to leave a gap before the side menu on the
// game's screen, 1080 wide; the autobot's is the wider, for its picture and caption.
constexpr engine::Vector2 kDebugButtonSize{150, 90};
constexpr engine::Vector2 kBotButtonSize{284, 90};
constexpr float kBarWidth = kDebugButtonSize.x + kit::kSpacing / 2 + kBotButtonSize.x;
static_assert(kit::kMargin + kBarWidth + kit::kSpacing <= 1080 - kit::kSideMenuWidth);

engine::RectTransform* RectOf(GameObject* go) {
    return go->GetComponent<engine::RectTransform>();
}

// The height of `lines` lines of the tools' text.
float TextHeight(float lines) {
    return kText * kit::kLineHeight * lines;
}

GameObject* TestOnly(GameObject* go) {
    go->AddComponent<DeactivateOnRelease>();
    return go;
}

// Sizes a row of a list, block or page: the whole width of its parent, `height` high (the
// parent's layout places it).
GameObject* Row(GameObject* go, float height = kRowHeight) {
    const float width = RectOf(go->transform()->parent()->gameObject())->rect().width;
    kit::AtTop(go, 0, {width, height});
    return go;
}

// Keeps a row's caption clear of its rim, and `right` clear of its right edge.
void FitCaption(engine::RichText* caption, float right = kCaptionInset.x) {
    kit::Inset(caption->gameObject(), kCaptionInset.y, kCaptionInset.y, kCaptionInset.x, right);
}

engine::RichText* Label(const std::string& name, Transform* parent, const std::string& text = "",
                        float lines = 1) {
    engine::RichText* label = kit::Label(name, parent, kText, text, engine::TextAlignmentOptions::Left);
    Row(label->gameObject(), lines > 1 ? TextHeight(lines) : kRowHeight);
    if (lines > 1) label->alignment = engine::TextAlignmentOptions::TopLeft;
    return label;
}

// A heading of a page or block.
engine::RichText* Title(Transform* parent, const std::string& text) {
    engine::RichText* title = Label("Title", parent, text);
    ReadingMark::Title(title->gameObject());
    title->color = kit::kMutedTextColour;
    return title;
}

GameObject* AddButton(const std::string& text, Transform* parent, Click onClick, float height = kRowHeight) {
    kit::ButtonParts parts = kit::Button(text, parent, std::move(onClick), text, kText);
    Row(parts.go, height);
    FitCaption(parts.label);
    return parts.go;
}

template <class Owner>
GameObject* AddButton(const std::string& text, Transform* parent, Owner* owner, void (Owner::*method)()) {
    return AddButton(text, parent, Click::Bind(owner, method));
}

// A button of a tool: its caption and what it calls on the tool.
template <class Owner>
struct ToolButton {
    const char* caption;
    void (Owner::*method)();
};

// Where a page goes in its parent: `fromTop` below its top, `left` and `right` in from its sides.
struct PageSpan {
    float fromTop = 0;
    float left = 0;
    float right = 0;
};

// A page of the main window, filling its page area: hidden until its button shows it (and
// hides the others). Pages stay active while hidden: they follow the story from the scene's
// start, showing one can mark its switches first, and a page's hide can restart its items
// routine. Its rows lay themselves out below its title.
template <class Page>
Page* AddPage(const std::string& title, Transform* parent, PageSpan span, Pages& pages) {
    auto* go = UiObject(title, parent);
    kit::Span(go, span.fromTop, 0, span.left, span.right);
    kit::Group(go, kit::kDebugRowSpacing);
    auto* page = go->AddComponent<Page>();
    page->_deactivateObjectByDefaultOnHide = false;
    Title(go->transform(), title);
    pages.emplace_back(page);
    return page;
}

// A block of a page (its rows under a heading), laid out top to bottom.
GameObject* Block(const std::string& name, Transform* parent, const std::string& heading = {}) {
    auto* go = Row(UiObject(name, parent), 0);
    kit::Group(go, kit::kDebugRowSpacing);
    Title(go->transform(), heading.empty() ? name : heading);
    return go;
}

// A setting the terminal reads as "[x] caption" or "[ ] caption": a button holding a tab that
// stays out of sight, its caption marked as the tab is selected and deselected. The tab joins
// the group of the nearest tab group above it; outside a group it is a toggle of its own.
::TabButton* AddSwitch(const std::string& id, const std::string& caption, Transform* parent, Click onClick) {
    GameObject* buttonGo = AddButton(caption, parent, std::move(onClick));
    engine::Ref<engine::RichText> label = buttonGo->GetComponentInChildren<engine::RichText>();
    label->text = "[ ] " + caption;
    label->alignment = engine::TextAlignmentOptions::Left;
    // A hidden screen's objects are out of the terminal's view, so the tab has none of its own.
    auto* tab = UiObject("Tab " + id, buttonGo->transform())->AddComponent<::TabButton>();
    tab->_id = id;
    tab->_deactivateObjectByDefaultOnHide = false;
    tab->_onSelectEvent += Click([label, caption] {
        if (label) label->text = "[x] " + caption;
    });
    tab->_onDeselectEvent += Click([label, caption] {
        if (label) label->text = "[ ] " + caption;
    });
    return tab;
}

template <class Owner>
::TabButton* AddSwitch(const std::string& id, const std::string& caption, Transform* parent, Owner* owner,
                       void (Owner::*method)()) {
    return AddSwitch(id, caption, parent, Click::Bind(owner, method));
}

// A switch of a group: its tab's id, its caption and what it sets on the tool.
template <class Owner>
struct SwitchEntry {
    const char* id;
    const char* caption;
    void (Owner::*method)();
};

// An exclusive group of switches under its own heading.
TabsWidget* AddGroup(const std::string& title, Transform* parent) {
    GameObject* go = Block(title, parent);
    auto* tabs = go->AddComponent<TabsWidget>();
    tabs->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    tabs->_deactivateObjectByDefaultOnHide = false;
    return tabs;
}

// An exclusive group of switches, one for each entry, setting the tool `owner`.
template <class Owner>
TabsWidget* AddGroup(const std::string& title, Transform* parent, Owner* owner,
                     std::initializer_list<SwitchEntry<Owner>> entries) {
    TabsWidget* tabs = AddGroup(title, parent);
    for (const auto& entry : entries)
        AddSwitch(entry.id, entry.caption, tabs->transform(), owner, entry.method);
    return tabs;
}

// A tab of a group that shows its page while selected.
void AddTab(const std::string& id, const std::string& caption, TabsWidget* group, UI_SelectionWindow* page) {
    auto target = std::make_shared<engine::Ref<::TabButton>>();
    ::TabButton* tab = AddSwitch(id, caption, group->transform(), Click([target] {
                                     if (*target) (*target)->SelectTab();
                                 }));
    *target = tab;
    tab->SetWindowToDisplay(page);
}

// Shows one page of the main window and hides the others.
void ShowOnly(const Pages& pages, KorvUI* shown) {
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
    FitCaption(parts.label);
    GameObject* wash = kit::Panel("Highlight", parts.go->transform(), kit::kHighlightColour);
    kit::Inset(wash, kRimInset.y, kRimInset.y, kRimInset.x, kRimInset.x);
    wash->transform()->SetAsFirstSibling();
    auto* group = wash->AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;  // the row's button takes the taps
    auto* highlight = wash->AddComponent<TweenUICanvasGroupAlpha>();
    highlight->Duration = kHighlightSeconds;
    highlight->_handleInteractableStatus = false;
    ReadingMark::Mark(wash, "lit");
    auto* row = parts.go->AddComponent<UI_DebugMenuAssetsBrowserItem>();
    row->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    parts.button->onClick += Click::Bind(row, &UI_DebugMenuAssetsBrowserItem::OpenFile);
    row->_label = parts.label;
    row->_alphaTweener = highlight;
    return parts.go;
}

// The badge of a menu entry: "new" at its right while the page has entries not looked at.
NotificationWidget* AddBadge(GameObject* entry) {
    constexpr engine::Vector2 kPinSize{90, 36};
    // The caption keeps to the entry's left, clear of the pin.
    if (auto* caption = entry->GetComponentInChildren<engine::RichText>())
        FitCaption(caption, kCaptionInset.x + kPinSize.x);
    auto* badge = UiObject("Badge", entry->transform())->AddComponent<NotificationWidget>();
    badge->_deactivateObjectByDefaultOnHide = false;
    engine::RichText* pin = kit::KeyLabel("NewPin", entry->transform(), kit::kPinTextSize, "BADGE_NEW",
                                          engine::TextAlignmentOptions::Right);
    pin->color = kit::kPinColour;
    kit::AtRight(pin->gameObject(), kRimInset.x, kPinSize);
    ReadingMark::Mark(pin->gameObject(), {});
    pin->gameObject()->SetActive(false);
    badge->_defaultUILinker._pin = pin->gameObject();
    // The recorder's entries carry no name of their own.
    badge->_notificationMap.push_back({Notification().Name(), badge->_defaultUILinker});
    return badge;
}

// A layer row: its switch ticks the layer, and the box at its right shows the tick.
GameObject* BuildLayerRow(Transform* parent) {
    constexpr float kTickBox = 40;
    GameObject* go = Row(kit::Panel("LayerRow", parent, kit::kRowColour));
    ReadingMark::Row(go);
    auto* row = go->AddComponent<UI_DebugMenuCharacterExplorerLayerItem>();
    auto* toggle = go->AddComponent<ToggleExtended>();
    row->_toggle = toggle;
    toggle->onValueChanged +=
        engine::Delegate<void(bool)>([r = engine::Ref<UI_DebugMenuCharacterExplorerLayerItem>(row)](bool) {
            if (r) r->UI_Click();
        });
    // The caption first: it is the row's name wherever the row is read.
    row->_label = kit::Label("Label", go->transform(), kText, {}, engine::TextAlignmentOptions::Left);
    FitCaption(row->_label.get(), 2 * kCaptionInset.x + kTickBox);
    kit::AtRight(kit::TickBox(toggle, kTickBox), kCaptionInset.x, {kTickBox, kTickBox});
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

void RegisterRowTemplates() {
    if (engine::Prefab::Exists(kAssetRowTemplate)) return;
    engine::Prefab::Register(kAssetRowTemplate, BuildAssetRow);
    engine::Prefab::Register(kLayerRowTemplate, BuildLayerRow);
    engine::Prefab::Register(kHeadingRowTemplate, BuildHeadingRow);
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
    float MenuRight() const { return width - MenuLeft() - kMenuWidth; }
    float PageLeft() const { return MenuLeft() + kMenuWidth + inner; }
    float PageRight() const { return panelSide + inner; }
    float AreaHeight() const { return height - Top() - Bottom(); }
    PageSpan PageArea() const { return {Top(), PageLeft(), PageRight()}; }
};

// The main window being built: its screen and where it puts what it holds.
struct MainWindow {
    KorvUI* screen = nullptr;
    Transform* transform = nullptr;
    WindowLayout layout;
};

template <class Page>
Page* AddWindowPage(const std::string& title, const MainWindow& window, Pages& pages) {
    return AddPage<Page>(title, window.transform, window.layout.PageArea(), pages);
}

void AddBrowser(const std::string& title, MissingAssetType type, const MainWindow& window, Pages& pages) {
    auto* browser = AddWindowPage<UI_DebugMenuAssetsBrowserWindow>(title, window, pages);
    browser->_type = type;
    browser->_prefabItem = kAssetRowTemplate;
    // The rows scroll below the title: a background folder may hold many.
    GameObject* rows =
        Row(UiObject("Browser", browser->transform()), window.layout.AreaHeight() - kRowHeight * 2);
    browser->_itemParent = kit::List("Rows", rows->transform(), kit::kDebugRowSpacing)->transform();
}

// The effect explorer: the effects named in its field load on the stage.
UI_DebugMenuFXExplorer* AddEffectsExplorer(Transform* panel, PageSpan span, Pages& explorers) {
    auto* fx = AddPage<UI_DebugMenuFXExplorer>("Effects", panel, span, explorers);
    GameObject* field = Row(kit::Panel("Effects", fx->transform(), kit::kRowColour));
    fx->_input = field->AddComponent<engine::InputField>();
    fx->_input->onSubmit +=
        engine::Delegate<void(std::string)>([page = engine::Ref<UI_DebugMenuFXExplorer>(fx)](std::string) {
            if (page) page->OnValidateInputField();
        });
    return fx;
}

// The mood explorer: the mood named in its field, its settings and the steps through the moods.
UI_DebugMenuLooksExplorer* AddMoodsExplorer(Transform* panel, PageSpan span, Pages& explorers) {
    using Looks = UI_DebugMenuLooksExplorer;
    auto* looks = AddPage<UI_DebugMenuLooksExplorer>("Moods", panel, span, explorers);
    GameObject* field = Row(kit::Panel("Mood", looks->transform(), kit::kRowColour));
    looks->_label = field->AddComponent<engine::InputField>();
    looks->_label->onSubmit +=
        engine::Delegate<void(std::string)>([page = engine::Ref<Looks>(looks)](std::string) {
            if (page) page->OnExitInput();
        });
    looks->_opacityLabel = Label("Opacity", looks->transform(), "100%");
    looks->_timeLabel = Label("Time", looks->transform(), "2s");
    looks->_loopLabel = Label("Loop", looks->transform());
    for (const ToolButton<Looks>& step : {ToolButton<Looks>{"Previous mood", &Looks::PreviousLook},
                                          {"Next mood", &Looks::NextLook},
                                          {"Random loop", &Looks::GenerateRandomLoop}})
        AddButton(step.caption, looks->transform(), looks, step.method);
    return looks;
}

// The stage features panel: the effect and mood explorers as two tabs, opened on either.
UI_DebugMenuSceneryFeaturesExplorer* BuildFeaturesPanel(const MainWindow& window) {
    const WindowLayout& layout = window.layout;
    auto* panelGo = UiObject("Stage features", window.transform);
    kit::Span(panelGo, layout.Top(), layout.AreaHeight(), layout.PageLeft(), layout.PageRight());
    auto* panel = panelGo->AddComponent<UI_DebugMenuSceneryFeaturesExplorer>();
    // Kept active while hidden, so a tab can be selected before the panel shows.
    panel->_deactivateObjectByDefaultOnHide = false;
    panel->_tabsWidget = AddGroup("Stage features", panelGo->transform());
    // The two explorers take the same place below the tabs, one shown at a time.
    const PageSpan below{kFeatureTabsHeight + kit::kSpacing};
    Pages explorers;
    auto* fx = AddEffectsExplorer(panelGo->transform(), below, explorers);
    auto* looks = AddMoodsExplorer(panelGo->transform(), below, explorers);
    AddTab("FX", "Effects", panel->_tabsWidget.get(), fx);
    AddTab("LOOKS", "Moods", panel->_tabsWidget.get(), looks);
    return panel;
}

void AddStatusPage(const MainWindow& window, Pages& pages) {
    auto* status = AddWindowPage<UI_DebugMenuCurrentStatusWindow>("Status", window, pages);
    status->_label = Label("Scores", status->transform(), {}, 16);
}

void AddMissingAssetsPage(const MainWindow& window, Pages& pages) {
    using Missing = UI_DebugMenuMissingAssetsWindow;
    auto* missing = AddWindowPage<UI_DebugMenuMissingAssetsWindow>("Missing assets", window, pages);
    missing->_label = Label("List", missing->transform(), {}, 12);
    AddButton("Suggestions", missing->transform(), missing, &Missing::SearchSuggestionsForAll);
    AddButton("Clear list", missing->transform(), missing, &Missing::ClearMissingAssetsList);
    missing->_autoOpenTabButton = AddSwitch("AUTO_OPEN", "Open on each new entry", missing->transform(),
                                            missing, &Missing::ToggleAutoOpen);
}

void AddQualityPage(const MainWindow& window, Pages& pages) {
    using Settings = UI_DebugMenuSettingsWindow;
    auto* settings = AddWindowPage<UI_DebugMenuSettingsWindow>("Quality", window, pages);
    Transform* page = settings->transform();
    // The frame rate changes every frame: a block of its own, so only these lines are printed again.
    GameObject* rate = Block("Frame rate", page, "Frames per second (now, last average)");
    rate->AddComponent<KorvUI>()->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    settings->_fpsLabel = Label("Fps", rate->transform());
    settings->_lastAverageFpsLabel = Label("AverageFps", rate->transform());
    settings->_memoryUsageLabel = Label("Memory", page);
    // The device facts, one a line: their box holds every line as drawn. The page writes them at
    // its first refresh, into an empty label.
    const std::string facts = Settings::DeviceSupportText();
    engine::RichText* device =
        Label("Device", page, facts, static_cast<float>(std::count(facts.begin(), facts.end(), '\n') + 1));
    engine::RectTransform* box = RectOf(device->gameObject());
    box->sizeDelta.y = std::max(
        box->sizeDelta.y,
        static_cast<float>(engine::render::Compositor::MeasureText(*device, box->sizeDelta.x).height));
    device->text.clear();
    settings->_deviceSupportLabel = device;
    settings->_performanceTabs =
        AddGroup<Settings>("Quality level", page, settings,
                           {{"LOW", "Low", &Settings::SetPerformanceLow},
                            {"MEDIUM", "Medium", &Settings::SetPerformanceMedium},
                            {"HIGH", "High", &Settings::SetPerformanceHigh},
                            {"AUTO", "Auto (measure)", &Settings::SetPerformanceAuto}});
    settings->_useFXBtn = AddSwitch("FX", "Effects on", page, settings, &Settings::SwitchFXState);
    settings->_looksBtn = AddSwitch("LOOKS", "Moods on", page, settings, &Settings::SwitchLooksState);
    settings->_highlightCharsBtn =
        AddSwitch("HIGHLIGHT", "Speaker highlight on", page, settings, &Settings::SwitchHighlightCharacter);
    AddButton("Unload unused assets", page, settings, &Settings::ClickOnUnloadUnusedAssets);
}

void AddAutobotPage(const MainWindow& window, Pages& pages) {
    using Bot = UI_DebugMenuAutobotWindow;
    auto* bot = AddWindowPage<UI_DebugMenuAutobotWindow>("Autobot", window, pages);
    Transform* page = bot->transform();
    bot->_speedTabs = AddGroup<Bot>("Pace", page, bot,
                                    {{"VERY_FAST", "Very fast", &Bot::SetTimeIntervalVeryFast},
                                     {"FAST", "Fast", &Bot::SetTimeIntervalFast},
                                     {"NORMAL", "Normal", &Bot::SetTimeIntervalNormal},
                                     {"SLOW", "Slow", &Bot::SetTimeIntervalSlow},
                                     {"VERY_SLOW", "Very slow", &Bot::SetTimeIntervalVerySlow}});
    bot->_normalChoiceTabs =
        AddGroup<Bot>("Choices", page, bot,
                      {{"RANDOM", "Random", &Bot::SetNormalChoiceModeRandom},
                       {"ALWAYS_1ST", "Always the first", &Bot::SetNormalChoiceModeAlwaysFirst},
                       {"ALWAYS_2ND", "Always the second", &Bot::SetNormalChoiceModeAlwaysSecond},
                       {"BEST", "Best", &Bot::SetNormalChoiceModeBest},
                       {"WORST", "Worst", &Bot::SetNormalChoiceModeWorst},
                       {"NONE", "None (you choose)", &Bot::SetNormalChoiceModeNone}});
    bot->_secretSceneChoiceTabs =
        AddGroup<Bot>("Secret scenes", page, bot,
                      {{"ALWAYS_UNLOCK", "Always take", &Bot::SetSecretSceneChoiceModeUnlock},
                       {"ALWAYS_NON_UNLOCK", "Always refuse", &Bot::SetSecretSceneChoiceModeNormal},
                       {"NONE", "None (you choose)", &Bot::SetSecretSceneChoiceModeNone}});
    GameObject* popups = Block("Popups", page);
    popups->AddComponent<KorvUI>()->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    bot->_autoClosePopupBtn = AddSwitch("AUTO_CLOSE_POPUP", "Close popups (else stop)", popups->transform(),
                                        bot, &Bot::ToggleAutoClosePopup);
}

// A block of single-service checks on the service tests page, under its heading.
GameObject* ServiceBlock(const std::string& title, Transform* page) {
    GameObject* go = Block(title, page);
    RectOf(go->transform()->GetChild(0)->gameObject())->sizeDelta.y = kLowRowHeight;
    return go;
}

// A low button on the block of the check `test` for each of its calls.
template <class Test>
void AddCalls(Test* test, std::initializer_list<ToolButton<Test>> calls) {
    for (const auto& call : calls)
        AddButton(call.caption, test->transform(), Click::Bind(test, call.method), kLowRowHeight);
}

template <class Test>
Test* AddServiceTests(const std::string& title, Transform* page,
                      std::initializer_list<ToolButton<Test>> calls) {
    auto* test = ServiceBlock(title, page)->AddComponent<Test>();
    AddCalls(test, calls);
    return test;
}

// The application's own record, looked up with its button and shown below it, one "key: value"
// line each.
void AddApplicationLookup(Transform* page) {
    auto* app = ServiceBlock("Application", page)->AddComponent<AllInOneTest>();
    if (auto settings = ConfigSettings::Settings())
        app->_appInfos = {{settings->appName, settings->appDisplayName, settings->host, {}}};
    engine::Ref<engine::RichText> found = Label("Found", app->transform());
    RectOf(found->gameObject())->sizeDelta.y = 0;  // no room taken before a look-up
    AddButton(
        "Look up this application", app->transform(), Click([tool = engine::Ref<AllInOneTest>(app), found] {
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
            RectOf(found->gameObject())->sizeDelta.y = TextHeight(static_cast<float>(std::max(lines, 1)));
        }),
        kLowRowHeight);
    // Drawn above its button once it says something.
    found->transform()->SetAsLastSibling();
}

// The single-service checks, one block each: every button calls one service and logs what
// comes back.
void AddServiceTestsPage(const MainWindow& window, Pages& pages) {
    Transform* page = AddWindowPage<KorvUI>("Service tests", window, pages)->transform();
    using Ads = AdsServiceSingleTest;
    AddServiceTests<AdsServiceSingleTest>("Ads service", page,
                                          {{"Init ads service", &Ads::UIClick_InitAdsService},
                                           {"Interstitial in 3 s", &Ads::UIClick_DisplayInterstitial},
                                           {"Is a video available", &Ads::UIClick_IsVideoAvailable},
                                           {"Play a rewarded video", &Ads::UIClick_PlayRewardingVideo}});
    using Consent = GDPRServiceSingleTest;
    AddServiceTests<GDPRServiceSingleTest>(
        "Consent service", page,
        {{"Consent settings", &Consent::UIClick_GDPRManager_ShowPopupSettings},
         {"Validate consent", &Consent::UIClick_GDPRManager_Validate}});
    using Tracking = TrackingServiceSingleTest;
    AddServiceTests<TrackingServiceSingleTest>(
        "Tracking service", page,
        {{"Init tracking service", &Tracking::UIClick_InitTrackingService},
         {"Log in to the app-events tracker", &Tracking::UIClick_LogToFBTracker},
         {"Track a purchase", &Tracking::UIClick_TrackPurchaseDone},
         {"Track a rating", &Tracking::UIClick_TrackRated},
         {"Track the tutorial", &Tracking::UIClick_TrackTutorialCompleted},
         {"Track a level", &Tracking::UIClick_TrackProgressLevel},
         {"Track a rewarded video", &Tracking::UIClick_TrackRewardingVideoWatched},
         {"Track a story step", &Tracking::UIClick_TrackProgressEvent}});
    auto* prefs = ServiceBlock("Stored preferences", page)->AddComponent<PlayerPrefsTest>();
    prefs->_listItems = {{"PlayerPrefsTest", 1}};  // a key of its own: nothing the game reads
    AddCalls(prefs, {{"Store the test values", &PlayerPrefsTest::LaunchTest}});
    AddApplicationLookup(page);
    GameObject* errors = ServiceBlock("Error reporting", page);
    errors->AddComponent<TestCompression>();
    AddCalls(errors->AddComponent<ThrowMeAnException>(),
             {{"Throw an exception", &ThrowMeAnException::CrashForMe}});
}

// The pages of the main window, in the order of their menu entries.
Pages BuildPages(const MainWindow& window) {
    Pages pages;
    AddStatusPage(window, pages);
    AddMissingAssetsPage(window, pages);
    AddQualityPage(window, pages);
    AddBrowser("Backgrounds", MissingAssetType::BACKGROUND, window, pages);
    AddBrowser("Characters", MissingAssetType::CHARACTER, window, pages);
    AddBrowser("Sounds", MissingAssetType::SOUND, window, pages);
    AddBrowser("Images", MissingAssetType::SECRET_SCENE, window, pages);
    AddAutobotPage(window, pages);
    AddServiceTestsPage(window, pages);
    return pages;
}

// Lays the tabs of an exclusive group out side by side below its heading: the explorer's
// groups sit over the stage, where height is scarce.
TabsWidget* AddStrip(const std::string& title, Transform* parent, float fromTop,
                     const std::vector<std::pair<const char*, const char*>>& tabs) {
    auto* go = UiObject(title, parent);
    kit::Band(go, fromTop, kStripHeight, kit::kPadding);
    auto* group = go->AddComponent<TabsWidget>();
    group->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    group->_deactivateObjectByDefaultOnHide = false;
    kit::Band(Title(go->transform(), title)->gameObject(), 0, kRowHeight, 0);
    const float width = RectOf(go)->rect().width;
    const float n = static_cast<float>(tabs.size());
    const float each = (width - kit::kDebugRowSpacing * (n - 1)) / n;
    float x = 0;
    for (const auto& [id, caption] : tabs) {
        auto target = std::make_shared<engine::Ref<::TabButton>>();
        *target = AddSwitch(id, caption, go->transform(), Click([target] {
                                if (*target) (*target)->SelectTab();
                            }));
        // In the strip's lower row, `x` in from its left.
        kit::AtLeft((*target)->transform()->parent()->gameObject(), x, {each, kRowHeight},
                    -(kRowHeight + kit::kDebugRowSpacing) / 2);
        x += each + kit::kDebugRowSpacing;
    }
    return group;
}

// In the explorer's head, below its title: its two strips of tabs, then the layer shown.
constexpr float kExplorerStripsTop = kit::kPadding / 2 + kTitleHeight + kit::kSpacing;
constexpr float kExplorerLayerTop = kExplorerStripsTop + 2 * (kStripHeight + kit::kSpacing);

// The explorer's head, in a band below the story's header: its title and its zoom and filter
// tabs; returns the band, which the name of the layer shown goes in.
Transform* BuildExplorerHead(GameObject* go, TabsWidget*& zoom, TabsWidget*& filter) {
    GameObject* top = kit::Panel("Top", go->transform(), kit::kOpaquePanelColour);
    kit::Band(top, kit::kHeaderHeight, kExplorerLayerTop + kRowHeight + kit::kPadding / 2, kit::kMargin);
    Transform* head = top->transform();
    engine::RichText* title =
        kit::Title(head, kit::kTextSize, "Character explorer", engine::TextAlignmentOptions::Left);
    kit::Band(title->gameObject(), kit::kPadding / 2, kTitleHeight, kit::kPadding);
    zoom = AddStrip("Zoom", head, kExplorerStripsTop,
                    {{"dezoom", "Dezoom"},
                     {"normal", "Normal"},
                     {"medium", "Medium"},
                     {"zoom", "Zoom"},
                     {"closeup", "Close-up"}});
    filter = AddStrip("Sort layers by", head, kExplorerStripsTop + kStripHeight + kit::kSpacing,
                      {{"Character", "Character"}, {"Expression", "Expression"}, {"Outfit", "Outfit"}});
    return head;
}

// The explorer's foot: the layers, the steps through them and its close button.
void BuildExplorerFoot(GameObject* go, UI_DebugMenuCharacterExplorer* explorer) {
    using Explorer = UI_DebugMenuCharacterExplorer;
    GameObject* foot = kit::Panel("Foot", go->transform(), kit::kOpaquePanelColour);
    constexpr float kLayersHeight = 5 * (kRowHeight + kit::kDebugRowSpacing);
    kit::AlongFoot(foot, kit::kMargin,
                   kit::kPadding + kLayersHeight + 2 * (kit::kSpacing + kStepHeight) + kit::kPadding,
                   kit::kMargin, kit::kMargin);
    GameObject* layers = UiObject("LayerList", foot->transform());
    kit::Band(layers, kit::kPadding, kLayersHeight, kit::kPadding);
    explorer->_parentLayerItems =
        kit::List("Layers", layers->transform(), kit::kDebugRowSpacing)->transform();
    const float footWidth = RectOf(foot)->rect().width - 2 * kit::kPadding;
    const float half = (footWidth - kit::kSpacing) / 2;
    const float steps = kit::kPadding + kLayersHeight + kit::kSpacing;
    auto step = [&](const char* name, const char* caption, void (Explorer::*method)(), float x) {
        GameObject* button = kit::Button(name, foot->transform(), Call(explorer, method), caption, kText).go;
        kit::AtTop(button, steps, {half, kStepHeight}, x);
        return button;
    };
    explorer->_previousArrow =
        step("Previous", "Previous layer", &Explorer::UI_PreviousLayer, -(half + kit::kSpacing) / 2);
    explorer->_nextArrow = step("Next", "Next layer", &Explorer::UI_NextLayer, (half + kit::kSpacing) / 2);
    GameObject* close = kit::Button("Close explorer", foot->transform(),
                                    Call(explorer, &Explorer::CloseExplorer), "Close explorer", kText)
                            .go;
    kit::AtTop(close, steps + kStepHeight + kit::kSpacing, {kit::kCloseButtonSize.x, kStepHeight});
}

// The character explorer, over the stage while open: its tabs in a band below the header, the
// layers and the steps through them in a panel at the foot, the character between them.
KorvUI* BuildCharacterExplorer(Transform* canvas, KorvUI* mainWindow) {
    auto* go = UiObject("UI_DebugMenuCharacterExplorer", canvas);
    Stretch(go);
    // The tab groups come before the explorer: their tabs have joined them when it wakes and
    // selects its first zoom and filter.
    TabsWidget* zoom = nullptr;
    TabsWidget* filter = nullptr;
    Transform* head = BuildExplorerHead(go, zoom, filter);
    auto* explorer = go->AddComponent<UI_DebugMenuCharacterExplorer>();
    explorer->_zoomTabsWidget = zoom;
    explorer->_displayLayersTabsWidget = filter;
    explorer->_registerBackButtonOnShowHide = true;
    explorer->_debugMenuMainWindow = mainWindow;
    explorer->_prefabLayerItem = kLayerRowTemplate;
    explorer->_prefabLayerFilterNameItem = kHeadingRowTemplate;
    explorer->_layerLabel = kit::Label("Layer", head, kText, {}, engine::TextAlignmentOptions::Left);
    kit::Band(explorer->_layerLabel->gameObject(), kExplorerLayerTop, kRowHeight, kit::kPadding);
    BuildExplorerFoot(go, explorer);
    return explorer;
}

// The debug canvas. A process loaded as a test build keeps the menu and its environment switch
// for the whole run, so a switch to production can be switched back; the tools go with the
// test build.
Transform* BuildDebugCanvas() {
    Transform* canvas = ScreenCanvas("DebugCanvas", kit::Layer::DebugBar)->transform();
    canvas->parent()->gameObject()->AddComponent<DeactivateOnRelease>()->_keepWhileLoadedAsTestBuild = true;
    return canvas;
}

// The bar below the story's header, shown from the start, hung from the top left corner: it
// gets the menu's button and the autobot's switch side by side once the window is built. It
// stays clear of the open side menu, so both its buttons stay in sight and in reach.
UI_DebugMenu* BuildBar(Transform* canvas) {
    auto* bar = UiObject("UI_DebugMenu", canvas);
    kit::AtTopLeft(bar, {kit::kMargin, kit::kHeaderHeight}, {kBarWidth, kBotButtonSize.y});
    auto* menu = bar->AddComponent<UI_DebugMenu>();
    menu->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    menu->_screenRole = KorvUI::ScreenRole::SideBar;
    return menu;
}

// The main window: a panel over the dimmed story, its title at the top.
MainWindow BuildMainWindow(Transform* canvas, UI_DebugMenu* menu) {
    auto* go = UiObject("DebugMainWindow", canvas);
    Stretch(go);
    DrawAt(go, kit::Layer::DebugWindow);
    auto* screen = go->AddComponent<KorvUI>();
    screen->_registerBackButtonOnShowHide = true;
    menu->_mainWindow = screen;
    const engine::Rect area = RectOf(go)->rect();
    const MainWindow window{screen, go->transform(), WindowLayout{area.width, area.height}};
    const WindowLayout& layout = window.layout;
    kit::Dim(go->transform());
    GameObject* panel = kit::Panel("Panel", go->transform(), kit::kOpaquePanelColour);
    kit::Inset(panel, layout.panelTop, layout.panelSide, layout.panelSide, layout.panelSide);
    engine::RichText* title =
        kit::Title(go->transform(), kit::kTitleSize, "Debug", engine::TextAlignmentOptions::Left);
    kit::Band(title->gameObject(), layout.panelTop + layout.inner, kTitleHeight, layout.MenuLeft());
    return window;
}

// The menu of pages, a scrolling column. The environment switch comes first: it is all a
// process loaded as a test build keeps once switched to production.
Transform* BuildMenuColumn(const MainWindow& window) {
    const WindowLayout& layout = window.layout;
    Transform* entries = kit::List("Menu", window.transform, kit::kDebugRowSpacing)->transform();
    kit::Span(entries->parent()->gameObject(), layout.Top(), layout.AreaHeight(), layout.MenuLeft(),
              layout.MenuRight());
    GameObject* switchGo = AddButton(DebugEnvironmentSwitcherWidget::LabelText(), entries, {});
    switchGo->set_name("Environment");
    auto* environment = switchGo->AddComponent<DebugEnvironmentSwitcherWidget>();
    environment->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    switchGo->GetComponent<engine::Button>()->onClick +=
        Click::Bind(environment, &DebugEnvironmentSwitcherWidget::UI_Click);
    environment->_label = switchGo->GetComponentInChildren<engine::RichText>();
    return entries;
}

// A menu entry for each page but the stage features panel, which takes part in the page switch
// but opens through an entry for each of its explorers.
void AddPageEntries(Transform* entries, const Pages& pages, UI_DebugMenuSceneryFeaturesExplorer* features) {
    for (const auto& page : pages) {
        TestOnly(page->gameObject());
        if (page.get() == features) continue;
        GameObject* entry =
            TestOnly(AddButton(page->gameObject()->name(), entries,
                               Click([pages, shown = page] { ShowOnly(pages, shown.get()); })));
        // The missing-assets entry says when entries came that the page has not shown yet.
        if (auto* missing = dynamic_cast<UI_DebugMenuMissingAssetsWindow*>(page.get()))
            missing->_notificationWidget = AddBadge(entry);
    }
    for (const auto& [id, caption] : {std::pair{"FX", "Effects"}, std::pair{"LOOKS", "Moods"}})
        TestOnly(AddButton(
            caption, entries,
            Click([pages, panel = engine::Ref<UI_DebugMenuSceneryFeaturesExplorer>(features), tab = id] {
                ShowOnly(pages, nullptr);
                if (panel) panel->SelectTab(tab);
            })));
}

// A new missing asset brings its page up when the page asks for it.
void OpenOnNewMissingAsset(UI_DebugMenu* menu, const Pages& pages) {
    for (const auto& page : pages)
        if (auto* missing = dynamic_cast<UI_DebugMenuMissingAssetsWindow*>(page.get()))
            missing->_onNewMissingAssetAddedEvent +=
                Click([bar = engine::Ref<UI_DebugMenu>(menu), pages, shown = page] {
                    if (bar) bar->OpenMainWindow();
                    ShowOnly(pages, shown.get());
                });
}

// The extraction of the packaged debug sprite sheet: its button at the menu's foot and, below
// it, the report of the last extraction.
void AddSpriteExtractor(Transform* entries) {
    auto* extractor = GameObject::Create("ExtractSpriteSheetTest")->AddComponent<ExtractSpriteSheetTest>();
    TestOnly(extractor->gameObject());
    extractor->_spritesheetNames = {kDebugSpriteSheet};
    engine::Ref<engine::RichText> extracted = Label("Extracted", entries);
    RectOf(extracted->gameObject())->sizeDelta.y = 0;  // no room taken before an extraction
    TestOnly(extracted->gameObject());
    TestOnly(AddButton("Extract sprites", entries,
                       Click([tool = engine::Ref<ExtractSpriteSheetTest>(extractor), extracted] {
                           if (!tool || !extracted) return;
                           tool->LaunchTest();
                           std::string text;
                           for (const std::string& line : tool->_report) text += "[debug] " + line + "\n";
                           extracted->text = text;
                           extracted->alignment = engine::TextAlignmentOptions::TopLeft;
                           RectOf(extracted->gameObject())->sizeDelta.y =
                               TextHeight(static_cast<float>(tool->_report.size() * 2));
                       })));
    // The report shows below its button.
    extracted->transform()->SetAsLastSibling();
}

void AddCloseButton(const MainWindow& window, UI_DebugMenu* menu) {
    const WindowLayout& layout = window.layout;
    GameObject* close = kit::Button("Close", window.transform, Call(menu, &UI_DebugMenu::CloseMainWindow),
                                    "Close", kit::kButtonTextSize)
                            .go;
    kit::AtBottom(close, layout.panelSide + layout.inner, {kit::kCloseButtonSize.x, kFootHeight});
}

// The autobot's play and stop switch, at the bar's right. The picture says whether the bot
// plays, at the button's left; the terminal reads the caption instead.
void AddAutobotSwitch(Transform* bar) {
    kit::ButtonParts bot = kit::Button("UI_AutobotWidget", bar, {}, "[ ] Autobot", kText);
    TestOnly(bot.go);
    kit::AtRight(bot.go, 0, kBotButtonSize);
    auto* widget = bot.go->AddComponent<UI_AutobotWidget>();
    widget->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    GameObject* icon = UiObject("State", bot.go->transform());
    kit::AtLeft(icon, kBotIconInset, {kBotIconSize, kBotIconSize});
    widget->_image = icon->AddComponent<engine::Image>();
    widget->_image->preserveAspect = true;
    kit::Inset(bot.label->gameObject(), kCaptionInset.y, kCaptionInset.y,
               kBotIconInset + kBotIconSize + kBotIconGap, kRimInset.x);
    if (auto sheet = engine::Resources::LoadAllSprites(kDebugSpriteSheet))
        for (const auto& sprite : *sheet) {
            if (sprite->name == "autobot_on") widget->_spriteOn = sprite;
            if (sprite->name == "autobot_off") widget->_spriteOff = sprite;
        }
    for (const auto& sprite : {widget->_spriteOn, widget->_spriteOff})
        if (sprite) sprite->name = "UI/" + sprite->name;  // the switch's art
    bot.button->onClick += Click([w = engine::Ref<UI_AutobotWidget>(widget)] {
        if (w) w->OnPointerDown({});
    });
    widget->_stateLabel = bot.label;
    widget->_stateCaption = "Autobot";
}

// The bar's buttons: the menu's at its left, the autobot's switch at its right.
void AddBarButtons(UI_DebugMenu* menu) {
    GameObject* debug =
        kit::Button("Debug", menu->transform(), Call(menu, &UI_DebugMenu::OpenMainWindow), "Debug", kText).go;
    kit::AtLeft(debug, 0, kDebugButtonSize);
    AddAutobotSwitch(menu->transform());
}
}  // namespace

void BuildDebugScreens() {
    RegisterRowTemplates();
    Transform* canvas = BuildDebugCanvas();
    UI_DebugMenu* menu = BuildBar(canvas);
    const MainWindow window = BuildMainWindow(canvas, menu);
    Transform* entries = BuildMenuColumn(window);
    Pages pages = BuildPages(window);
    UI_DebugMenuSceneryFeaturesExplorer* features = BuildFeaturesPanel(window);
    pages.emplace_back(features);
    AddPageEntries(entries, pages, features);
    OpenOnNewMissingAsset(menu, pages);
    AddSpriteExtractor(entries);
    AddCloseButton(window, menu);
    AddBarButtons(menu);
    // The pages close with the main window they sit in. The explorer is a window of its own and
    // stays out of the menu's close list: hiding it brings the main window and the dialogue box
    // back, so closing the menu would reopen it. It hides the main window while it is open.
    TestOnly(BuildCharacterExplorer(canvas, window.screen)->gameObject());
}

}  // namespace scenes
