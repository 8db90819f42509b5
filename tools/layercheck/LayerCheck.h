#pragma once
// The layer order of the source tree, and a check of every quoted include against it.
// Layers, bottom up: engine <- platform <- the game folders <- scenes <- app; the local game
// server sits on the engine alone; tests and benchmarks sit on top of everything.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace layercheck {

struct Violation {
    std::string file;  // relative to the root
    int line = 0;
    std::string include;  // as written
    std::string message;
};

// The layer a root-relative path lies in ("engine", "game", "gameserver", ...); empty when none.
std::string LayerOf(std::string_view path);

// Whether code of the first layer may include a header of the second.
bool MayInclude(std::string_view from, std::string_view to);

// The includes of one file (its text given) that break the order. `file` is root-relative.
std::vector<Violation> CheckFile(const std::filesystem::path& root, const std::filesystem::path& file,
                                 std::string_view text);

// Every C++ source and header in the layer folders below the root.
std::vector<Violation> CheckTree(const std::filesystem::path& root);

std::string Describe(const Violation& v);

}  // namespace layercheck
