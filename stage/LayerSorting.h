#pragma once
// The stage's sorting layers, and putting one on a whole object tree.
#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class LayerSorting {
public:
    static constexpr const char* LayerBg = "BG";
    static constexpr const char* LayerBgFx = "BG_FX";
    static constexpr const char* LayerCh = "CH";
    static constexpr const char* LayerChFx = "CH_FX";
    static constexpr const char* LayerFg = "FG";
    static constexpr const char* LayerFgFx = "FG_FX";

    // Every descendant's renderer goes to the layer `name` (keeping its order); then `go`'s own
    // renderer, when it has one, goes to `name` at order `depth`.
    static void ChangeLayer(engine::GameObject* go, const std::string& name, int depth);
    // The renderer of each child, in order, goes to the layer `name`, and so on down the tree.
    static void ChangeLayersRecursively(engine::Transform* trans, const std::string& name);
};
