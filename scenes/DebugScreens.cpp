#include "scenes/DebugScreens.h"

#include <string>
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
#include "debug/UI_DebugMenuSettingsWindow.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/RichText.h"
#include "framework/DeactivateOnRelease.h"
#include "scenes/SceneObjects.h"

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

// A page of the main window: hidden until its button shows it (and hides the others).
template <class Page>
Page* AddPage(const std::string& title, Transform* window, std::vector<engine::Ref<KorvUI>>& pages) {
    auto* go = UiObject(title, window);
    Stretch(go);
    auto* page = go->AddComponent<Page>();
    Label("Title", go->transform(), title);
    pages.emplace_back(page);
    return page;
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

void BuildPages(Transform* window, std::vector<engine::Ref<KorvUI>>& pages) {
    auto* status = AddPage<UI_DebugMenuCurrentStatusWindow>("Status", window, pages);
    status->_label = Label("Scores", status->transform());

    auto* fx = AddPage<UI_DebugMenuFXExplorer>("Effects", window, pages);
    fx->_input = UiObject("Effects", fx->transform())->AddComponent<engine::InputField>();
    fx->_input->onSubmit +=
        engine::Delegate<void(std::string)>([page = engine::Ref<UI_DebugMenuFXExplorer>(fx)](std::string) {
            if (page) page->OnValidateInputField();
        });

    auto* looks = AddPage<UI_DebugMenuLooksExplorer>("Moods", window, pages);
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

    auto* missing = AddPage<UI_DebugMenuMissingAssetsWindow>("Missing assets", window, pages);
    missing->_label = Label("List", missing->transform());
    AddButton("Suggestions", missing->transform(), missing,
              &UI_DebugMenuMissingAssetsWindow::SearchSuggestionsForAll);
    AddButton("Clear list", missing->transform(), missing,
              &UI_DebugMenuMissingAssetsWindow::ClearMissingAssetsList);

    auto* settings = AddPage<UI_DebugMenuSettingsWindow>("Quality", window, pages);
    settings->_fpsLabel = Label("Fps", settings->transform());
    settings->_lastAverageFpsLabel = Label("AverageFps", settings->transform());
    settings->_memoryUsageLabel = Label("Memory", settings->transform());
    settings->_deviceSupportLabel = Label("Device", settings->transform());
    AddButton("Quality low", settings->transform(), settings, &UI_DebugMenuSettingsWindow::SetPerformanceLow);
    AddButton("Quality medium", settings->transform(), settings,
              &UI_DebugMenuSettingsWindow::SetPerformanceMedium);
    AddButton("Quality high", settings->transform(), settings,
              &UI_DebugMenuSettingsWindow::SetPerformanceHigh);
    AddButton("Quality auto", settings->transform(), settings,
              &UI_DebugMenuSettingsWindow::SetPerformanceAuto);
    AddButton("Effects on/off", settings->transform(), settings, &UI_DebugMenuSettingsWindow::SwitchFXState);
    AddButton("Moods on/off", settings->transform(), settings, &UI_DebugMenuSettingsWindow::SwitchLooksState);
    AddButton("Speaker highlight on/off", settings->transform(), settings,
              &UI_DebugMenuSettingsWindow::SwitchHighlightCharacter);
    AddButton("Unload unused assets", settings->transform(), settings,
              &UI_DebugMenuSettingsWindow::ClickOnUnloadUnusedAssets);

    AddBrowser("Backgrounds", MissingAssetType::BACKGROUND, window, pages);
    AddBrowser("Characters", MissingAssetType::CHARACTER, window, pages);
    AddBrowser("Sounds", MissingAssetType::SOUND, window, pages);

    auto* bot = AddPage<UI_DebugMenuAutobotWindow>("Autobot", window, pages);
    AddButton("Very fast", bot->transform(), bot, &UI_DebugMenuAutobotWindow::SetTimeIntervalVeryFast);
    AddButton("Normal pace", bot->transform(), bot, &UI_DebugMenuAutobotWindow::SetTimeIntervalNormal);
    AddButton("Very slow", bot->transform(), bot, &UI_DebugMenuAutobotWindow::SetTimeIntervalVerySlow);
    AddButton("Random choices", bot->transform(), bot, &UI_DebugMenuAutobotWindow::SetNormalChoiceModeRandom);
    AddButton("Best choices", bot->transform(), bot, &UI_DebugMenuAutobotWindow::SetNormalChoiceModeBest);
    AddButton("Worst choices", bot->transform(), bot, &UI_DebugMenuAutobotWindow::SetNormalChoiceModeWorst);
    AddButton("Take secret scenes", bot->transform(), bot,
              &UI_DebugMenuAutobotWindow::SetSecretSceneChoiceModeUnlock);
    AddButton("Refuse secret scenes", bot->transform(), bot,
              &UI_DebugMenuAutobotWindow::SetSecretSceneChoiceModeNormal);
    AddButton("Close popups on/off", bot->transform(), bot, &UI_DebugMenuAutobotWindow::ToggleAutoClosePopup);
}
void AddBrowser(const std::string& title, MissingAssetType type, Transform* window,
                std::vector<engine::Ref<KorvUI>>& pages) {
    auto* browser = AddPage<UI_DebugMenuAssetsBrowserWindow>(title, window, pages);
    browser->_type = type;
    browser->_prefabItem = kAssetRowTemplate;
    browser->_itemParent = UiObject("Rows", browser->transform())->transform();
}

// The character explorer, over the stage while open.
KorvUI* BuildCharacterExplorer(Transform* canvas, KorvUI* mainWindow) {
    auto* go = UiObject("UI_DebugMenuCharacterExplorer", canvas);
    Stretch(go);
    auto* explorer = go->AddComponent<UI_DebugMenuCharacterExplorer>();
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
    Transform* canvas = CanvasObject("DebugCanvas", kDebugSortingOrder)->transform();
    canvas->gameObject()->AddComponent<DeactivateOnRelease>();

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
    for (const auto& page : pages) {
        AddButton(page->gameObject()->name(), windowGo->transform(),
                  engine::Delegate<void()>([pages, shown = page] {
                      for (const auto& other : pages)
                          if (other && other != shown &&
                              other->DisplayState() == KorvUI::DisplayStateAttribute::SHOWN)
                              other->Hide();
                      if (shown) shown->Show();
                  }));
    }
    auto* switchGo = UiObject("Environment", windowGo->transform());
    auto* environment = switchGo->AddComponent<DebugEnvironmentSwitcherWidget>();
    environment->_displayState = KorvUI::DisplayStateAttribute::SHOWN;
    switchGo->AddComponent<engine::Image>();
    switchGo->AddComponent<engine::Button>()->onClick +=
        engine::Delegate<void()>::Bind(environment, &DebugEnvironmentSwitcherWidget::UI_Click);
    environment->_label = Label("Label", switchGo->transform(), DebugEnvironmentSwitcherWidget::LabelText());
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
    Label("Label", botGo->transform(), "Autobot");

    // The pages close with the main window they sit in; the explorer is a window of its own.
    menu->_otherWindows = {BuildCharacterExplorer(canvas, window)};

    auto* extractor = GameObject::Create("ExtractSpriteSheetTest")->AddComponent<ExtractSpriteSheetTest>();
    extractor->gameObject()->AddComponent<DeactivateOnRelease>();
    extractor->_spritesheetNames = {kDebugSpriteSheet};
}

}  // namespace scenes
