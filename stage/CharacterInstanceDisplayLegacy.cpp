/*
 * Shows one of the character's child objects at a time, picked by name. Init maps the owner's
 * children by name and has to run first. ShowLayer then resolves an asset name to a child,
 * activates it, collects its renderers and gives them the current colour, the shared material and
 * the zoom sorting offset. HideAllLayers takes that offset off and switches the mapped children
 * off. ShowLayer does not hide the layer shown before, so a change of look calls HideAllLayers
 * first, as Step does.
 */
#include "stage/CharacterInstanceDisplayLegacy.h"

#include <algorithm>
#include <optional>

#include "engine/Log.h"
#include "framework/ConsoleLog.h"
#include "framework/MissingAssetReporter.h"
#include "stage/CharacterInstance.h"
#include "stage/LooksController.h"

namespace {
// The index-th "_" part of the name, none when it has fewer parts.
std::optional<std::string_view> Part(std::string_view name, size_t index) {
    // For "maren_smile_casual" index 1 gives "smile", index 2 "casual" and index 3 none. A
    // trailing "_" gives an empty part, which is not the same as none: "maren_" has an empty part
    // 1.
    size_t from = 0;
    for (size_t i = 0; i < index; ++i) {
        size_t at = name.find('_', from);
        if (at == std::string_view::npos) return std::nullopt;
        from = at + 1;
    }
    size_t end = name.find('_', from);
    return name.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
}
}  // namespace

void CharacterInstanceDisplayLegacy::Init() {
    CharacterInstance* owner = _characterInstance.get();
    if (!owner) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "CharacterInstance has not been set"));
        return;
    }
    _tr = owner->transform();
    _layersDict.clear();
    _hasLayersDict = true;
    _assetsLayerNames.clear();
    for (engine::Transform* child : _tr->children()) {
        engine::GameObject* layer = child->gameObject();
        // The first child of a name wins; a later one of the same name stays out of the map, so
        // showing and hiding do not touch it.
        if (_layersDict.contains(layer->name())) continue;
        _layersDict[layer->name()] = layer;
        _assetsLayerNames.push_back(layer->name());
    }
}

std::string CharacterInstanceDisplayLegacy::GetLayerNameCorrected(const std::string& expression) const {
    // "maren_smile" falls back on "maren_smile_travail" and only then on "maren_smile_casual". An
    // entry whose object is gone counts as absent, and the search goes on to the next name.
    for (const std::string& name : {expression, expression + "_travail", expression + "_casual"})
        if (auto it = _layersDict.find(name); it != _layersDict.end() && it->second) return name;
    return {};
}

void CharacterInstanceDisplayLegacy::ShowLayer(std::string expression) {
    const std::string layerName = GetLayerNameCorrected(expression);
    if (layerName.empty()) {
        if (ConsoleLog::EnableErrorLogs()) {
            std::string character = _tr ? _tr->gameObject()->name() : std::string();
            engine::Debug::LogError(ConsoleLog::LogFormat(
                ConsoleLog::TypeName(*this), "Layers not found on char " + character, expression));
        }
        MissingAssetReporter::Report(expression, MissingAssetType::CHARACTER);
    } else {
        engine::GameObject* layer = _layersDict[layerName].get();
        // Leaving here also skips UpdateSortingOrder, which would add the offset a second time to
        // a layer that already carries it.
        if (_activeLayer.get() == layer && layer->activeSelf()) return;
        _activeLayer = layer;
        layer->SetActive(true);
        _currentLayerRenderers.clear();
        for (auto* renderer : layer->GetComponentsInChildren<engine::SpriteRenderer>(true))
            _currentLayerRenderers.emplace_back(renderer);
        // The new layer takes over the colour reached so far, so a greyed listener stays grey when
        // the expression changes.
        SetColor(_currentColor);
    }
    // This part also runs after an unknown name, then on the renderers of the layer shown before.
    auto material = LooksController::Instance()->CharactersMaterial();
    for (auto& renderer : _currentLayerRenderers)
        if (renderer) renderer->sharedMaterial = material;
    if (!_assetsLayerNames.empty() && _activeLayer) {
        auto it = std::find(_assetsLayerNames.begin(), _assetsLayerNames.end(), _activeLayer->name());
        _explorerIndex =
            it == _assetsLayerNames.end() ? -1 : static_cast<int>(it - _assetsLayerNames.begin());
    }
    UpdateSortingOrder();
}

void CharacterInstanceDisplayLegacy::HideAllLayers() {
    // Has to happen while the list still holds the old layer's renderers, as ShowLayer replaces
    // it. A renderer of order 5 shown with an offset of 10 stands at 15 and returns to 5 here.
    if (_activeLayer && !_currentLayerRenderers.empty() && _sortingOrderOffset != 0)
        for (auto& renderer : _currentLayerRenderers)
            if (renderer) renderer->sortingOrder -= _sortingOrderOffset;
    for (auto& [name, layer] : _layersDict)
        if (layer) layer->SetActive(false);
}

bool CharacterInstanceDisplayLegacy::LayerNameLess(const std::string& a, const std::string& b,
                                                   DisplayLayerSortingOrder sortingOrder) {
    if (sortingOrder == DisplayLayerSortingOrder::Character) return a < b;
    const size_t index = sortingOrder == DisplayLayerSortingOrder::Expression ? 1 : 2;
    auto partA = Part(a, index);
    auto partB = Part(b, index);
    // When just one name lacks the part, that name is the lesser; when both lack it, the whole
    // names decide below.
    if (partA.has_value() != partB.has_value()) return !partA.has_value();
    // By Expression "zoe_angry" comes before "maren_smile", since "angry" is less than "smile"; by
    // Character it comes after.
    if (partA && *partA != *partB) return *partA < *partB;
    return a < b;
}

std::vector<std::string> CharacterInstanceDisplayLegacy::GetLayersSorted(
    DisplayLayerSortingOrder sortingOrder) {
    std::vector<std::string> names;
    for (const auto& [name, layer] : _layersDict) names.push_back(name);
    // Map keys are distinct and the comparison ends on the whole name, so no two entries tie and
    // the result is the same on each call.
    std::sort(names.begin(), names.end(), [sortingOrder](const std::string& a, const std::string& b) {
        return LayerNameLess(a, b, sortingOrder);
    });
    return names;
}

void CharacterInstanceDisplayLegacy::NextLayer(DisplayLayerSortingOrder sortingOrder) {
    Step(sortingOrder, +1);
}

void CharacterInstanceDisplayLegacy::PreviousLayer(DisplayLayerSortingOrder sortingOrder) {
    Step(sortingOrder, -1);
}

void CharacterInstanceDisplayLegacy::Step(DisplayLayerSortingOrder sortingOrder, int direction) {
    if (!_hasLayersDict) return;
    _assetsLayerNames = GetLayersSorted(sortingOrder);
    if (_assetsLayerNames.empty()) return;
    const int last = static_cast<int>(_assetsLayerNames.size()) - 1;
    // The index was taken against the list as it stood when the layer was shown (child order
    // after Init, or another sorting): step from the shown layer's place in this order.
    if (_activeLayer) {
        auto shown = std::find(_assetsLayerNames.begin(), _assetsLayerNames.end(), _activeLayer->name());
        if (shown != _assetsLayerNames.end())
            _explorerIndex = static_cast<int>(shown - _assetsLayerNames.begin());
    }
    // With no known place in the list the step does not move: it lands on the slot's own asset
    // name, or on the first layer when that name is not listed.
    if (_explorerIndex < 0) {
        const std::string asset = GetSceneryParameters().AssetName();
        auto it = std::find(_assetsLayerNames.begin(), _assetsLayerNames.end(), asset);
        _explorerIndex = it == _assetsLayerNames.end() ? 0 : static_cast<int>(it - _assetsLayerNames.begin());
    } else if (direction > 0 && _explorerIndex < last) {
        ++_explorerIndex;
    } else if (direction < 0 && _explorerIndex > 0) {
        --_explorerIndex;
    }
    // An index kept from a longer list stays inside this one.
    _explorerIndex = std::min(_explorerIndex, last);
    // Hiding first takes the offset off the old renderers and makes the layer inactive, so
    // ShowLayer does its full work even when the step stays on the same layer.
    HideAllLayers();
    ShowLayer(_assetsLayerNames[static_cast<size_t>(_explorerIndex)]);
}
