#pragma once
// A character whose template holds one child per complete look, named by the asset name it
// stands for ("maren_smile_casual"); exactly one of them shows.
#include <map>
#include <string>
#include <vector>

#include "stage/CharacterInstanceDisplay.h"

class CharacterInstanceDisplayLegacy : public CharacterInstanceDisplay {
public:
    // Logs "CharacterInstance has not been set" and does nothing without an owner.
    void Init() override;
    // The asset name, else the same + "_travail", else + "_casual".
    void ShowLayer(std::string expression) override;
    void HideAllLayers() override;
    // Name order; by the second "_" part for Expression, the third for Outfit. Names lacking
    // the part come first, ties go by the whole name, so the order is strict.
    std::vector<std::string> GetLayersSorted(DisplayLayerSortingOrder sortingOrder) override;
    void NextLayer(DisplayLayerSortingOrder sortingOrder) override;
    void PreviousLayer(DisplayLayerSortingOrder sortingOrder) override;

    // The strict order GetLayersSorted uses.
    static bool LayerNameLess(const std::string& a, const std::string& b,
                              DisplayLayerSortingOrder sortingOrder);

    const std::map<std::string, engine::Ref<engine::GameObject>>& Layers() const { return _layersDict; }
    engine::GameObject* CurrentLayer() const { return _activeLayer.get(); }
    // The first of the three names present in the map; empty when none is.
    std::string GetLayerNameCorrected(const std::string& expression) const;

    std::map<std::string, engine::Ref<engine::GameObject>> _layersDict;
    bool _hasLayersDict = false;
    std::vector<std::string> _assetsLayerNames;
    engine::Ref<engine::GameObject> _activeLayer;
    int _explorerIndex = -1;

private:
    void Step(DisplayLayerSortingOrder sortingOrder, int direction);
};
