// quendal-layercheck ROOT: lists every include that breaks the layer order; fails when any does.
#include <iostream>

#include "tools/layercheck/LayerCheck.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quendal-layercheck ROOT\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    if (!std::filesystem::is_directory(root / "engine")) {
        std::cerr << "layercheck: " << root << " is not the source tree (no engine/ folder)\n";
        return 2;
    }
    const auto found = layercheck::CheckTree(root);
    for (const auto& v : found) std::cerr << layercheck::Describe(v) << "\n";
    if (!found.empty()) {
        std::cerr << "layercheck: " << found.size() << " include(s) against the layer order\n";
        return 1;
    }
    return 0;
}
