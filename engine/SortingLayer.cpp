/*
 * Keeps one table of layer names and turns a name into its distance from "Default".
 */
#include "engine/SortingLayer.h"

#include <algorithm>

#include "engine/RunReset.h"

namespace engine {

namespace {
// Built on first use, so it is ready even during static initialisation.
std::vector<std::string>& Table() {
    static std::vector<std::string> table{"Default"};
    return table;
}
}  // namespace

void SortingLayer::SetLayers(std::vector<std::string> names) {
    // The lookup below relies on "Default" being present, so a missing one is put first.
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
    Table() = std::move(names);
}

const std::vector<std::string>& SortingLayer::layers() {
    return Table();
}

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    const auto& t = Table();
    auto def = std::find(t.begin(), t.end(), "Default");
    auto it = std::find(t.begin(), t.end(), name);
    if (it == t.end()) it = def;
    // With the table Back, Default, Front, Back gives 0 - 1 = -1 and Front gives 2 - 1 = 1.
    return static_cast<int>(it - t.begin()) - static_cast<int>(def - t.begin());
}

void SortingLayer::ResetForTests() {
    Table() = {"Default"};
}

}  // namespace engine

namespace {
const engine::RunReset runReset("engine::SortingLayer", engine::ResetStage::Engine,
                                &engine::SortingLayer::ResetForTests);
}  // namespace
