#pragma once
// The named sorting layers of a project, drawn in table order: a renderer on a later layer
// draws over one on an earlier layer, whatever their orders within a layer. The table is a
// project setting (the scenes set it); it starts as "Default" alone. A name not in the table
// sorts as "Default".
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayer {
public:
    static void SetLayers(std::vector<std::string> names);
    static const std::vector<std::string>& layers();
    // Position of the layer in drawing order, relative to "Default" (which is 0).
    static int GetLayerValueFromName(std::string_view name);
    static void ResetForTests();
};

}  // namespace engine
