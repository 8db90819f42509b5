/*
 * Opens a character on a controller of its own and turns its layers into clickable rows.
 * OpenExplorer stores the slots, loads them once, shows the window, then builds rows, label and
 * zoom; that order matters, since each step reads what the one before has made. Display types part
 * ways at a dynamic_cast: a legacy display has one current layer and one selected row, while a
 * layered image collects ticked rows whose names are joined into the label, and that label is the
 * name handed to ShowLayer. Clicks and arrow steps both end in UpdateMainLabel.
 */
#include "debug/UI_DebugMenuCharacterExplorer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/RunReset.h"
#include "engine/Text.h"
#include "stage/CharacterInstanceDisplayLegacy.h"
#include "stage/CharacterInstanceDisplayPSD.h"
#include "story/UI_Dialogue.h"
#include "ui/toolkit/TabButton.h"

engine::Ref<UI_DebugMenuCharacterExplorer> UI_DebugMenuCharacterExplorer::_instance;

namespace {
using Row = UI_DebugMenuCharacterExplorerLayerItem;

// Not ReplaceAll's one pass: each removal rescans from the start, so what a removal joins up goes too.
std::string WithoutRescanning(std::string text, std::string_view what) {
    // The searched text must not be empty, or the loop would never end. With "--- ", the text
    // "------  x" first loses the match at index 3, leaving "--- x", and the next search reduces
    // that to "x".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what))
        text.erase(at, what.size());
    return text;
}

// The layer's name without its "@" marks.
std::string Unmarked(std::string text) {
    engine::ReplaceAll(text, "@", "");
    return text;
}

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// Paired by index with the modes array in OnZoomTabSelected, so both must keep the same order and
// length.
const char* kZoomIds[] = {"dezoom", "normal", "medium", "zoom", "closeup"};

// A browser row names a character, not one of its looks, and a legacy character loaded on a
// name that is none of its looks reports that look missing. Such a slot is renamed to the look
// stepping from the bare name would reach, its first by name; true when it was. A layered image
// takes any name, and a slot naming a look (or a character without a template) is kept.
bool OpenOnFirstLook(SceneryParameters& slot) {
    // The part before the first "_" names the template: "lea_smile" looks up "CH/lea". A name
    // without "_" is used whole.
    const std::string character(engine::Trim(slot.name.substr(0, slot.name.find('_'))));
    const engine::GameObject* template_ = engine::Prefab::Load("CH/" + character);
    if (!template_) return false;
    const auto& looks = template_->transform()->children();
    // A single child with "psd" in its name marks a layered image, which has no looks to choose
    // from.
    if (looks.empty() || (looks.size() == 1 && Contains(looks.front()->gameObject()->name(), "psd")))
        return false;
    const std::string asset = slot.AssetName();
    const std::string* first = nullptr;
    for (const engine::Transform* look : looks) {
        const std::string& name = look->gameObject()->name();
        // The slot already names a look, directly or through one of the two suffixes: asset
        // "lea_red" matches a child "lea_red_casual".
        if (name == asset || name == asset + "_travail" || name == asset + "_casual") return false;
        // Keeps the smallest name in plain string order, whatever the order of the children. The
        // pointer refers to a name held by the template, so the name is copied into the slot
        // before returning.
        if (!first || name < *first) first = &name;
    }
    slot.name = *first;
    return true;
}
}  // namespace

// Handlers are bound before the first tabs are selected, so an event raised by that selection
// reaches them. Both cope with nothing being explored yet: ApplyZoom returns, and RebuildLayerTree
// stops after clearing the rows.
void UI_DebugMenuCharacterExplorer::Awake() {
    KorvUI::Awake();
    _instance = this;
    if (_zoomTabsWidget)
        _zoomTabsWidget->OnButtonSelectEvent +=
            engine::Delegate<void(TabButton*)>::Bind(this, &UI_DebugMenuCharacterExplorer::OnZoomTabSelected);
    if (_displayLayersTabsWidget)
        _displayLayersTabsWidget->OnButtonSelectEvent += engine::Delegate<void(TabButton*)>::Bind(
            this, &UI_DebugMenuCharacterExplorer::OnFilterTabSelected);
    if (_zoomTabsWidget) _zoomTabsWidget->SelectButton(ZoomParameters::GetSuffix(_zoomMode));
    if (_displayLayersTabsWidget) _displayLayersTabsWidget->SelectButton("Character");
}

// Unbinds with the same object and method pairs that Awake bound, so the two lists must be changed
// together.
void UI_DebugMenuCharacterExplorer::OnDestroy() {
    if (_zoomTabsWidget)
        _zoomTabsWidget->OnButtonSelectEvent -=
            engine::Delegate<void(TabButton*)>::Bind(this, &UI_DebugMenuCharacterExplorer::OnZoomTabSelected);
    if (_displayLayersTabsWidget)
        _displayLayersTabsWidget->OnButtonSelectEvent -= engine::Delegate<void(TabButton*)>::Bind(
            this, &UI_DebugMenuCharacterExplorer::OnFilterTabSelected);
    KorvUI::OnDestroy();
}

void UI_DebugMenuCharacterExplorer::OpenExplorer(std::vector<SceneryParameters> list) {
    if (list.empty()) return;  // nothing to explore: the story stays as it is
    _param = std::move(list);
    // Loading happens only when there is no controller yet. A call while the explorer is open
    // refreshes rows, label and zoom for the character already loaded; showing another one needs
    // CloseExplorer first.
    if (!_charactersController) {
        if (CharactersController::_instance) CharactersController::_instance->gameObject()->SetActive(false);
        _charactersController = CharactersController::CreateInstance();
        // A copy, because OpenOnFirstLook may rename its first slot; _param keeps the name the
        // caller gave, which ApplyZoom builds on.
        std::vector<SceneryParameters> load = *_param;
        const bool onFirstLook = OpenOnFirstLook(load.front());
        _charactersController->LoadCharacters(load);
        // A renamed slot already stands on its first look, and a step from there would skip to the
        // second.
        if (!onFirstLook) StepLayer(true);
    }
    // Shown before its rows are made: a hidden explorer's object is inactive, and a row shown
    // there could not start its show routine.
    Show();
    RebuildLayerTree();
    UpdateMainLabel();
    ApplyZoom();
}

void UI_DebugMenuCharacterExplorer::UpdateExplorer() {
    // The list is passed by value, so OpenExplorer can move it back into _param without reading
    // from what it overwrites.
    if (_param) OpenExplorer(*_param);
}

// Clearing the controller makes the next OpenExplorer load afresh; _param stays, so UpdateExplorer
// can reopen the same list.
void UI_DebugMenuCharacterExplorer::CloseExplorer() {
    Hide();
    if (_charactersController) engine::Object::Destroy(_charactersController->gameObject());
    _charactersController = nullptr;
    if (CharactersController::_instance) CharactersController::_instance->gameObject()->SetActive(true);
}

void UI_DebugMenuCharacterExplorer::Show() {
    if (_debugMenuMainWindow) _debugMenuMainWindow->Hide();
    if (UI_Dialogue* dialogue = UI_Dialogue::Instance()) dialogue->Hide();
    KorvUI::Show();
}

// Undoes Show in full: the main menu and the dialogue box come back. The explorer's controller is
// left alone here; CloseExplorer destroys it.
void UI_DebugMenuCharacterExplorer::Hide() {
    if (_debugMenuMainWindow) _debugMenuMainWindow->Show();
    if (UI_Dialogue* dialogue = UI_Dialogue::Instance()) dialogue->Show();
    KorvUI::Hide();
}

// Null when there is no controller or it holds no character, so callers must test the result. It
// is looked up afresh on each call instead of being kept.
CharacterInstance* UI_DebugMenuCharacterExplorer::ExploredCharacter() const {
    if (!_charactersController) return nullptr;
    auto list = _charactersController->ListCharactersInstances();
    return list.empty() ? nullptr : list.front();
}

void UI_DebugMenuCharacterExplorer::OnZoomTabSelected(TabButton* tab) {
    using Z = ZoomParameters::ZoomMode;
    const std::string id = tab ? tab->ID() : "";
    const Z modes[] = {Z::DEZOOM, Z::NORMAL, Z::MEDIUM_SHOT, Z::ZOOM, Z::CLOSE_UP_SHOT};
    // An unknown ID, or a null tab, matches nothing and leaves the zoom mode as it was; the zoom
    // is still applied again.
    for (size_t i = 0; i < 5; ++i)
        if (id == kZoomIds[i]) _zoomMode = modes[i];
    ApplyZoom();
}

// An unknown ID keeps the present order. The rows are rebuilt either way, since both their order
// and their headings depend on it.
void UI_DebugMenuCharacterExplorer::OnFilterTabSelected(TabButton* tab) {
    const std::string id = tab ? tab->ID() : "";
    if (id == "Character") _displayLayerSortingOrder = DisplayLayerSortingOrder::Character;
    if (id == "Expression") _displayLayerSortingOrder = DisplayLayerSortingOrder::Expression;
    if (id == "Outfit") _displayLayerSortingOrder = DisplayLayerSortingOrder::Outfit;
    RebuildLayerTree();
}

void UI_DebugMenuCharacterExplorer::ApplyZoom() {
    if (!_param || _param->empty()) return;
    CharacterInstance* character = ExploredCharacter();
    if (!character) return;
    SceneryParameters slot = _param->front();
    // The suffix goes on a copy of the stored slot, so zooms don't pile up: with suffixes A and
    // then B, "lea" gives "lea_A" and then "lea_B", not "lea_A_B".
    slot.name += "_" + ZoomParameters::GetSuffix(_zoomMode);
    character->SetSceneryParameters(slot);
    character->UpdateZoom();
}

// Makes one row under the parent and records it in _uiItemList. The name goes to the row's object,
// where StepLayer and OnPSDClick search for it, while the layer is what gets shown. A null action
// marks a heading. Returns null when the template can't be made or has no row component.
Row* UI_DebugMenuCharacterExplorer::AddRow(const std::string& templatePath, const std::string& name,
                                           const std::string& label, const std::string& layer,
                                           Row::ClickAction action) {
    engine::GameObject* go = engine::Prefab::Instantiate(templatePath, _parentLayerItems.get());
    Row* row = go ? go->GetComponent<Row>() : nullptr;
    if (!row) return nullptr;
    go->set_name(name);
    row->Init(ExploredCharacter(), label, layer, std::move(action));
    row->Show();
    _uiItemList.emplace_back(row);
    return row;
}

void UI_DebugMenuCharacterExplorer::RebuildLayerTree() {
    if (!_parentLayerItems || _prefabLayerItem.empty()) return;
    // Runs from the last child to the first, so the indexes still to come stay valid even if a
    // child leaves the list at once.
    for (int i = _parentLayerItems->childCount() - 1; i >= 0; --i)
        engine::Object::Destroy(_parentLayerItems->GetChild(i)->gameObject());
    _uiItemList.clear();
    CharacterInstance* character = ExploredCharacter();
    CharacterInstanceDisplay* display = character ? character->DisplayComponent() : nullptr;
    if (!display) return;
    display->Init();
    // The row actions hold this reference and test it before use, so they don't rely on a bare
    // pointer to the explorer.
    engine::Ref<UI_DebugMenuCharacterExplorer> self(this);
    if (dynamic_cast<CharacterInstanceDisplayLegacy*>(display)) {
        if (_displayLayersTabsWidget) _displayLayersTabsWidget->gameObject()->SetActive(true);
        if (_previousArrow) _previousArrow->SetActive(true);
        if (_nextArrow) _nextArrow->SetActive(true);
        const int order = static_cast<int>(_displayLayerSortingOrder);
        std::string previousHeading;
        for (const std::string& layer : display->GetLayersSorted(_displayLayerSortingOrder)) {
            std::vector<std::string> parts = engine::Split(layer, '_');
            // The order's number is also the index of the name part used as heading. With order 1,
            // "lea_smile_red" puts the heading "smile" above itself, and a following
            // "lea_smile_blue" adds none. Only the previous heading is compared, so equal parts
            // must stand together in the sorted list. Order 0, or a name with too few parts, gives
            // no heading.
            if (order > 0 && static_cast<int>(parts.size()) > order && parts[order] != previousHeading) {
                previousHeading = parts[order];
                AddRow(_prefabLayerFilterNameItem.empty() ? _prefabLayerItem : _prefabLayerFilterNameItem,
                       previousHeading, previousHeading, "", nullptr);
            }
            AddRow(_prefabLayerItem, layer, layer, layer, [self](Row* row) {
                if (self) self->OnLegacyClick(row);
            });
        }
        // The new rows show which layer is up: the explorer may have stepped to it before they
        // were made (as it opens).
        _uiItemSelected = nullptr;
        auto* legacy = dynamic_cast<CharacterInstanceDisplayLegacy*>(display);
        const std::string current = legacy->CurrentLayer() ? legacy->CurrentLayer()->name() : std::string();
        // Headings are passed over by their null action, and an empty current name selects
        // nothing.
        for (const auto& row : _uiItemList)
            if (row && row->_onClickAction && !current.empty() && row->_layerName == current) {
                Tick(row.get(), true);
                _uiItemSelected = row;
                break;
            }
        return;
    }
    auto* psd = dynamic_cast<CharacterInstanceDisplayPSD*>(display);
    if (!psd || !psd->PSD()) return;
    // The filter and the arrows serve only legacy layers, so they are hidden here and brought back
    // by the legacy branch.
    if (_displayLayersTabsWidget) _displayLayersTabsWidget->gameObject()->SetActive(false);
    if (_previousArrow) _previousArrow->SetActive(false);
    if (_nextArrow) _nextArrow->SetActive(false);
    using Item = CharacterInstanceDisplayPSD::PSDItem;
    using Group = CharacterInstanceDisplayPSD::PSDGroup;
    // Held in a std::function so that the lambda can call itself for nested groups; depth counts
    // the groups around an item.
    std::function<void(const std::vector<std::unique_ptr<Item>>&, int)> walk =
        [&](const std::vector<std::unique_ptr<Item>>& items, int depth) {
            for (const auto& item : items) {
                if (auto* group = dynamic_cast<Group*>(item.get())) {
                    AddRow(_prefabLayerFilterNameItem.empty() ? _prefabLayerItem : _prefabLayerFilterNameItem,
                           group->Name(), group->Name(), "", nullptr);
                    if (!group->Children().empty()) walk(group->Children(), depth + 1);
                    continue;
                }
                std::string label = item->Name();
                // Adds one "--- " per level and drops the "@" marks: at depth 2, "@red" becomes
                // "--- red" and then "--- --- red". At depth 0 the label keeps the name unchanged.
                // OnPSDClick looks for "--- " to tell layers inside a group from those at the top.
                for (int d = 0; d < depth; ++d) label = "--- " + Unmarked(label);
                AddRow(_prefabLayerItem, item->Name(), label, item->Name(), [self](Row* row) {
                    if (self) self->OnPSDClick(row);
                });
            }
        };
    walk(psd->PSD()->ItemsList(), 0);
}

// For a legacy display this copies the current layer's name. For a layered image it composes a
// name from the asset name and the ticked rows, in the order they were ticked.
void UI_DebugMenuCharacterExplorer::UpdateMainLabel() {
    if (!_layerLabel) return;
    CharacterInstance* character = ExploredCharacter();
    CharacterInstanceDisplay* display = character ? character->DisplayComponent() : nullptr;
    if (!display) return;
    display->Init();
    if (auto* legacy = dynamic_cast<CharacterInstanceDisplayLegacy*>(display)) {
        if (legacy->CurrentLayer()) _layerLabel->text = legacy->CurrentLayer()->name();
        return;
    }
    std::string text = character->GetSceneryParameters().AssetName();
    for (const auto& row : _psdItemSelected) {
        if (!row) continue;
        std::string layer = WithoutRescanning(row->_layerName, "--- ");
        // A name with "-" but no "@" is tied to other layers and adds nothing to the composed
        // name.
        if (Contains(layer, "-") && !Contains(layer, "@")) continue;
        layer = Unmarked(layer);
        // The test is by substring: on "lea_smile", the layer "smile" adds nothing, while "red"
        // gives "lea_smile_red".
        if (!Contains(text, layer)) text += "_" + layer;
    }
    _layerLabel->text = text;
}

// Steps the display first, then moves the tick to the row of the layer it landed on. With no
// matching row the old tick stays; a layered image has no row to follow, so only its label is
// refreshed.
void UI_DebugMenuCharacterExplorer::StepLayer(bool next) {
    CharacterInstance* character = ExploredCharacter();
    CharacterInstanceDisplay* display = character ? character->DisplayComponent() : nullptr;
    if (!display) return;
    next ? display->NextLayer(_displayLayerSortingOrder) : display->PreviousLayer(_displayLayerSortingOrder);
    if (auto* legacy = dynamic_cast<CharacterInstanceDisplayLegacy*>(display);
        legacy && legacy->CurrentLayer()) {
        const std::string current = legacy->CurrentLayer()->name();
        Row* match = nullptr;
        for (const auto& row : _uiItemList) {
            if (!row || !row->_onClickAction) continue;
            if (next ? Contains(row->gameObject()->name(), current) : row->_layerName == current) {
                match = row.get();
                break;
            }
        }
        if (match) {
            if (_uiItemSelected && _uiItemSelected.get() != match) Tick(_uiItemSelected.get(), false);
            Tick(match, true);
            _uiItemSelected = match;
        }
    }
    UpdateMainLabel();
}

void UI_DebugMenuCharacterExplorer::UI_NextLayer() {
    StepLayer(true);
}

void UI_DebugMenuCharacterExplorer::UI_PreviousLayer() {
    StepLayer(false);
}

// The flag makes both click handlers return at once if changing the toggle triggers them. It is
// cleared outright rather than restored, so calls must not be nested.
void UI_DebugMenuCharacterExplorer::Tick(Row* row, bool on) {
    _tickingFromCode = true;
    row->SetToggleOn(on);
    _tickingFromCode = false;
}

void UI_DebugMenuCharacterExplorer::OnLegacyClick(Row* row) {
    if (_tickingFromCode) return;
    // Unticking only forgets the selected row; the layer stays on display.
    if (!row->ToggleOn()) {
        _uiItemSelected = nullptr;
        return;
    }
    CharacterInstance* character = ExploredCharacter();
    if (CharacterInstanceDisplay* display = character ? character->DisplayComponent() : nullptr) {
        // All layers are hidden first, so that the clicked one replaces the previous one instead
        // of joining it.
        display->HideAllLayers();
        display->ShowLayer(row->_layerName);
    }
    UpdateMainLabel();
    if (_uiItemSelected && _uiItemSelected.get() != row) Tick(_uiItemSelected.get(), false);
    _uiItemSelected = row;
}

// Keeps _psdItemSelected in step with the toggle, ticks the rows linked to a newly ticked one,
// then redraws the character from the composed label.
void UI_DebugMenuCharacterExplorer::OnPSDClick(Row* row) {
    if (_tickingFromCode) return;
    auto listed = std::find_if(_psdItemSelected.begin(), _psdItemSelected.end(),
                               [row](const auto& r) { return r.get() == row; });
    if (listed != _psdItemSelected.end() && !row->ToggleOn()) {
        _psdItemSelected.erase(listed);
    } else if (listed == _psdItemSelected.end() && row->ToggleOn() && Contains(row->LabelName(), "--- ")) {
        _psdItemSelected.emplace_back(row);
        const std::string layer = row->_layerName;
        if (!Contains(layer, "-") || Contains(layer, "-except") || Contains(layer, "@")) {
            // Ticks the rows that name this layer after a "-": "@smile" gives the key "-smile",
            // which ticks "mouth-smile" but passes over "mouth-smile-except".
            const std::string key = "-" + Unmarked(layer);
            for (const auto& other : _uiItemList)
                if (other && other.get() != row && Contains(other->gameObject()->name(), key) &&
                    !other->ToggleOn() && !Contains(other->_layerName, "-except"))
                    Tick(other.get(), true);
        } else {
            // The opposite direction: "mouth-smile" splits into "mouth" and "smile", and from
            // index 1 on each part ticks the first other row whose object name contains it. The
            // search for a part ends at that row even if it was already ticked.
            std::vector<std::string> parts = engine::Split(layer, '-');
            for (size_t i = 1; i < parts.size(); ++i)
                for (const auto& other : _uiItemList)
                    if (other && other.get() != row && Contains(other->gameObject()->name(), parts[i])) {
                        if (!other->ToggleOn()) Tick(other.get(), true);
                        break;
                    }
        }
    }
    // Must come before the display is redrawn, because ShowLayer below reads the label's text as
    // the layer name.
    UpdateMainLabel();
    CharacterInstance* character = ExploredCharacter();
    if (CharacterInstanceDisplay* display = character ? character->DisplayComponent() : nullptr) {
        display->HideAllLayers();
        if (_layerLabel) display->ShowLayer(_layerLabel->text);
    }
}

namespace {
// Hands over ResetForTests, which clears _instance so that no explorer carries over from one run
// to the next.
const engine::RunReset runReset("UI_DebugMenuCharacterExplorer", engine::ResetStage::Game,
                                &UI_DebugMenuCharacterExplorer::ResetForTests);
}  // namespace
