// quendal-layercheck ROOT: lists every include that breaks the layer order, and fails when any
// does; an include against the game folders' order is listed as a warning and does not fail.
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
    size_t errors = 0;
    for (const auto& v : found) {
        std::cerr << layercheck::Describe(v) << "\n";
        if (!v.warning) ++errors;
    }
    if (errors > 0) {
        std::cerr << "layercheck: " << errors << " include(s) against the layer order\n";
        return 1;
    }
    return 0;
}
