#pragma once
// Stages one character on a characters controller of its own, in any zoom mode, and walks its
// layers: a legacy character one layer at a time (arrows, and a filter by character, expression
// or outfit), a layered-image character by ticking layers whose names compose the expression.
// While it is open the story's characters and the dialogue box are put away. An empty slot
// list opens nothing.
#include <optional>
#include <string>
#include <vector>

#include "debug/UI_DebugMenuCharacterExplorerLayerItem.h"
#include "stage/CharacterSpeakingState.h"
#include "stage/CharactersController.h"
#include "stage/SceneryParameters.h"
#include "stage/ZoomParameters.h"
#include "ui/toolkit/TabsWidget.h"

class CharacterInstanceDisplayLegacy;
class CharacterInstanceDisplayPSD;

class UI_DebugMenuCharacterExplorer : public KorvUI {
public:
    static engine::Ref<UI_DebugMenuCharacterExplorer> _instance;

    engine::Ref<CharactersController> _charactersController;
    engine::Ref<engine::RichText> _layerLabel;
    std::string _prefabLayerItem;            // template path of a layer row
    std::string _prefabLayerFilterNameItem;  // template path of a heading row
    engine::Ref<engine::Transform> _parentLayerItems;
    engine::Ref<KorvUI> _debugMenuMainWindow;
    engine::Ref<TabsWidget> _zoomTabsWidget;
    engine::Ref<TabsWidget> _displayLayersTabsWidget;
    engine::Ref<engine::GameObject> _previousArrow;
    engine::Ref<engine::GameObject> _nextArrow;
    ZoomParameters::ZoomMode _zoomMode = ZoomParameters::ZoomMode::DEZOOM;
    DisplayLayerSortingOrder _displayLayerSortingOrder = DisplayLayerSortingOrder::Character;
    std::optional<std::vector<SceneryParameters>> _param;
    std::vector<engine::Ref<UI_DebugMenuCharacterExplorerLayerItem>> _uiItemList;
    engine::Ref<UI_DebugMenuCharacterExplorerLayerItem> _uiItemSelected;
    std::vector<engine::Ref<UI_DebugMenuCharacterExplorerLayerItem>> _psdItemSelected;
    // Rows ticked from code do not run their click action, whatever their toggle is bound to.
    bool _tickingFromCode = false;

    void OpenExplorer(std::vector<SceneryParameters> list);
    void UpdateExplorer();
    void CloseExplorer();
    void Show() override;
    void Hide() override;
    void UI_NextLayer();
    void UI_PreviousLayer();
    void OnZoomTabSelected(TabButton* tab);
    void OnFilterTabSelected(TabButton* tab);

    // The explored character: the first of the explorer's own controller.
    CharacterInstance* ExploredCharacter() const;
    void RebuildLayerTree();
    void UpdateMainLabel();

    void Awake() override;
    void OnDestroy() override;

    static void ResetForTests() { _instance = nullptr; }

private:
    void ApplyZoom();
    void StepLayer(bool next);
    void OnLegacyClick(UI_DebugMenuCharacterExplorerLayerItem* row);
    void OnPSDClick(UI_DebugMenuCharacterExplorerLayerItem* row);
    void Tick(UI_DebugMenuCharacterExplorerLayerItem* row, bool on);
    UI_DebugMenuCharacterExplorerLayerItem* AddRow(
        const std::string& templatePath, const std::string& name, const std::string& label,
        const std::string& layer, UI_DebugMenuCharacterExplorerLayerItem::ClickAction action);
};
