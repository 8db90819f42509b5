// The drawing order of the built scenes against the kit's layer table: every canvas draws at a
// layer of its scene, each layer is one builder's, and screens of one scene (any of which may be
// up together) share an order only where the table allows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RealScenesFixture.h"
#include "engine/Canvas.h"
#include "scenes/Layers.h"

using engine::GameObject;
using scenes::kit::Layer;

namespace {

// A canvas that sets a drawing order: a scene's root canvas, or one drawn apart below it.
struct DrawnCanvas {
    std::string name;
    int order;
    const GameObject* root;
};

void CollectDrawnApart(GameObject* go, const GameObject* root, std::vector<DrawnCanvas>& out) {
    for (engine::Transform* child : go->transform()->children()) {
        GameObject* g = child->gameObject();
        if (auto* canvas = g->GetComponent<engine::Canvas>(); canvas && canvas->overrideSorting)
            out.push_back({g->name(), canvas->sortingOrder, root});
        CollectDrawnApart(g, root, out);
    }
}

std::vector<DrawnCanvas> DrawnCanvases() {
    std::vector<DrawnCanvas> out;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) {
            if (auto* canvas = root->GetComponent<engine::Canvas>())
                out.push_back({root->name(), canvas->sortingOrder, root});
            CollectDrawnApart(root, root, out);
        }
    return out;
}

bool MayShare(Layer a, Layer b) {
    return std::any_of(scenes::kit::kSharedLayers.begin(), scenes::kit::kSharedLayers.end(),
                       [&](const scenes::kit::SharedLayer& s) {
                           return (s.first == a && s.second == b) || (s.first == b && s.second == a);
                       });
}

// The faults of the loaded scene's drawing order, one a line.
std::string LayerFaults(unsigned scene) {
    // The scene's layers by order. The ad network's player is drawn only while an ad plays.
    std::map<int, std::vector<Layer>> layers;
    for (const scenes::kit::LayerEntry& e : scenes::kit::kLayers)
        if ((e.scenes & scene) && e.layer != Layer::AdNetwork) layers[e.order].push_back(e.layer);
    // What draws at each order: the canvases under one root draw one builder's layer in parts
    // (the energy header and its early-bird button).
    std::map<int, std::set<const GameObject*>> groups;
    std::map<int, std::string> names;
    std::ostringstream faults;
    for (const DrawnCanvas& c : DrawnCanvases()) {
        if (!layers.count(c.order))
            faults << c.name << " draws at " << c.order << ", no layer of its scene\n";
        if (groups[c.order].insert(c.root).second) names[c.order] += " " + c.name;
    }
    for (const auto& [order, atOrder] : layers) {
        const size_t drawn = groups[order].size();
        if (drawn != atOrder.size())
            faults << order << ": " << atOrder.size() << " layer(s) in the table, " << drawn
                   << " drawn:" << names[order] << "\n";
        for (size_t i = 0; i < atOrder.size(); ++i)
            for (size_t j = i + 1; j < atOrder.size(); ++j)
                if (!MayShare(atOrder[i], atOrder[j]))
                    faults << order << ": layers " << static_cast<int>(atOrder[i]) << " and "
                           << static_cast<int>(atOrder[j]) << " share it (drawn by" << names[order]
                           << "), which the table does not allow\n";
    }
    return faults.str();
}

}  // namespace

namespace suites {
class DrawingLayers : public RealScenes {};

TEST_F(DrawingLayers, EachSceneDrawsItsLayersOneBuilderEachSharingOnlyWhereTheTableAllows) {
    LoadHome();
    EXPECT_EQ(LayerFaults(scenes::kit::kInHome), "") << "home scene";
    LoadStory();
    EXPECT_EQ(LayerFaults(scenes::kit::kInStory), "") << "story scene";
}
}  // namespace suites
